// RecordNavigation: the toolbar's record moves. MoveRecord hands a move word ("first",
// "prior", "next", "last") to MovePerfume on the perfume page or MoveSupplier on the supplier
// page, which make that move on the perfume list or the supplier list; any other word,
// also one differing only in case, moves nothing.
// Usage: MoveRecord("next");
#pragma once

#include <string>

namespace qel::data {
class TDataSet;
}

namespace qel::app {

void MoveRecord(const std::string& word);
void MovePerfume(const std::string& word);
void MoveSupplier(const std::string& word);
// The move of a word on any dataset; false when the word is none of the four.
bool moveDataSet(data::TDataSet& dataSet, const std::string& word);

} // namespace qel::app
