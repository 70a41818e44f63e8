// TSearchClass: the holder of the perfume list's query run. RunQuery builds the statement
// (all records, or the search dialog's criteria), runs it on the main window's qrySelect, and
// when nothing qualifies shows a warning and runs the all-records statement once more; the list
// then shows its name column and record count. The one instance, SearchClass, is made when the
// catalogue opens. SelectByCriteria and SelectAllPerfumes are the search button's two runs.
// Usage: SearchClass->RunQuery(true);
#pragma once

namespace qel::app {

class TSearchClass
{
public:
    // Engine errors propagate to the caller.
    void RunQuery(bool AllRecords);
};

// The warning of an empty result: two lines joined by a carriage return alone.
inline constexpr const char* NoRecordsWarning
    = "There are no records with the specified criteria.\rRestore to all records.";

extern TSearchClass* SearchClass;

void SelectByCriteria();
void SelectAllPerfumes();

} // namespace qel::app
