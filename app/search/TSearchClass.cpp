// TSearchClass: running the perfume list's statement with the fall-back to all records.
#include "app/search/TSearchClass.h"

#include "app/TMainForm.h"
#include "app/search/CriteriaStatement.h"
#include "app/search/TSearchWindow.h"
#include "platform/data/TQuery.h"
#include "platform/ui/MessageBoxes.h"

namespace qel::app {

TSearchClass* SearchClass = nullptr;

namespace {

// The filter text is left alone: a quick-filter prefix narrows the new result too.
void runStatement(data::TQuery* query, const std::string& statement)
{
    query->Close();
    query->SQL().Clear();
    query->SQL().Add(statement);
    query->Open();
}

} // namespace

void TSearchClass::RunQuery(bool AllRecords)
{
    data::TQuery* query = MainForm->qrySelect;
    const std::string statement
        = AllRecords ? std::string(AllRecordsStatement) : criteriaStatement(SearchWindow->Criteria());
    runStatement(query, statement);
    if (query->RecordCount() == 0) {
        ui::MessageBoxes::MessageDlg(NoRecordsWarning, ui::TMsgDlgType::mtWarning, 0);
        runStatement(query, AllRecordsStatement);
    }
    MainForm->ConfigurePerfumeGrid();
}

void SelectByCriteria()
{
    SearchClass->RunQuery(false);
}

void SelectAllPerfumes()
{
    SearchClass->RunQuery(true);
}

} // namespace qel::app
