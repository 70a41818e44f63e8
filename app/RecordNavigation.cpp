// RecordNavigation: move words to dataset moves, and the four toolbar buttons of TMainForm.
#include "app/RecordNavigation.h"

#include "app/TMainForm.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/ui/TTabbedNotebook.h"

namespace qel::app {

bool moveDataSet(data::TDataSet& dataSet, const std::string& word)
{
    if (word == "first") {
        dataSet.First();
    } else if (word == "prior") {
        dataSet.Prior();
    } else if (word == "next") {
        dataSet.Next();
    } else if (word == "last") {
        dataSet.Last();
    } else {
        // No move has been made at this point, so the dataset keeps its position.
        return false;
    }
    return true;
}

void MovePerfume(const std::string& word)
{
    // The result is dropped, so an unknown word passes silently.
    moveDataSet(*MainForm->qrySelect, word);
}

void MoveSupplier(const std::string& word)
{
    moveDataSet(*MainForm->TableSupplierName, word);
}

void MoveRecord(const std::string& word)
{
    // Page 0 is the perfume page; any other index goes to the supplier list. Each call reads the
    // index afresh, so the same button follows whichever page is showing.
    if (MainForm->MainTabNotebook->PageIndex() == 0) {
        MovePerfume(word);
    } else {
        MoveSupplier(word);
    }
}

void TMainForm::FirstButtonClick(QObject*)
{
    // The four button handlers differ only in their word, which must match moveDataSet's spelling
    // exactly.
    MoveRecord("first");
}

void TMainForm::PriorButtonClick(QObject*)
{
    MoveRecord("prior");
}

void TMainForm::NextButtonClick(QObject*)
{
    MoveRecord("next");
}

void TMainForm::LastButtonClick(QObject*)
{
    MoveRecord("last");
}

} // namespace qel::app
