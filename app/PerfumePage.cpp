// PerfumePage: the perfume page's handlers of TMainForm: the quick name filter of the list and
// following the list's current perfume (the perfume table and the brand and sales queries).
#include "app/TMainForm.h"

#include "app/PageStatements.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/ui/TEdit.h"

namespace qel::app {

namespace {

// Close, one statement line, open; an empty statement (no valid key) leaves the query closed.
void rerun(data::TQuery* query, const std::string& statement)
{
    query->Close();
    query->SQL().Clear();
    if (statement.empty()) {
        return;
    }
    query->SQL().Add(statement);
    query->Open();
}

} // namespace

void TMainForm::SearchFieldChange(QObject*)
{
    // Every setting of the filter text moves the list to its first passing record.
    qrySelect->SetFilter(quickFilterText(SearchField->Text().toStdString()));
}

void TMainForm::qrySelectAfterScroll(data::TDataSet*)
{
    if (qrySelect->FieldCount() == 0) {
        return;
    }
    const std::string id = qrySelect->Fields(0)->AsString();
    if (id.empty()) {
        return;
    }
    // By name, never by ID: equal names (ignoring case) land on the lowest ID.
    TableMaterial->FindNearest({ qrySelect->FieldByName("Name")->AsString() });
    rerun(qryBrand, brandStatement(id));
    rerun(qrySales, salesStatement(id));
}

} // namespace qel::app
