// CatalogueIndexes: the nine indexes of the catalogue in the order they are built (each table's
// primary index before its secondary ones), with the label the index rebuild shows for each,
// and the loop that adds them all to the closed tables of a directory.
// Usage:
//   for (const IndexBuildStep& step : indexBuildList()) table.AddIndex(step.name, step.fields, indexOptions(step));
//   addCatalogueIndexes(dir);   // the session already holds the tables' password
#pragma once

#include "platform/data/TTable.h"

#include <array>
#include <filesystem>

namespace qel::catalogue {

struct IndexBuildStep
{
    const char* table; // as named to the table and shown while it is built: "supplier.db"
    const char* label; // shown while the index is added: "Supplier Link"
    const char* name; // "supplierlink"
    const char* fields; // ";"-separated: "SupplierID;MaterialID"
    bool primary; // the table's key; otherwise a case-insensitive secondary index
};

const std::array<IndexBuildStep, 9>& indexBuildList();

// ixPrimary for a primary step, ixCaseInsensitive for the others.
data::TIndexOptions indexOptions(const IndexBuildStep& step);

// Adds the nine indexes to the tables in dir through TTable::AddIndex, in build order; the
// engine's errors (EDatabaseError naming the table) propagate. The primary ones replace any
// .PX written with the tables.
void addCatalogueIndexes(const std::filesystem::path& dir);

} // namespace qel::catalogue
