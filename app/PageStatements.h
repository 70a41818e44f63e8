// PageStatements: the statements and the filter text behind the main window's pages: the
// quick name filter of the perfume list, the brand and the sales firms of a perfume, and the
// perfumes of a supplier. Each takes the key as the engine's decimal text of an integer; a key
// that is not such a text gives an empty statement, so that no statement is ever built from
// anything but a number.
// Usage: brand->SQL = {brandStatement("17")}; qrySelect->SetFilter(quickFilterText(typed));
#pragma once

#include <string>
#include <string_view>

namespace qel::app {

// "" for a text that trims (codes 0 to 32) to nothing, else "Name = '<text, quotes doubled>*'".
std::string quickFilterText(std::string_view typed);

std::string brandStatement(std::string_view perfumeId);
std::string salesStatement(std::string_view perfumeId);
std::string supplierPerfumesStatement(std::string_view supplierId);

} // namespace qel::app
