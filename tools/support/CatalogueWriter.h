// CatalogueWriter: writes a CatalogueData as the four password-protected Paradox tables of the
// catalogue (app/catalogue/CatalogueSchema), each keyed on its leading fields with its primary
// index (.PX) and memo file. Empty texts are stored as null, as the format stores them anyway.
// Secondary indexes are not written here: they are added to the closed tables afterwards
// (app/catalogue/CatalogueIndexes).
// Usage: writeCatalogue("/tmp/cat", data, {.password = "amber5"});
//        writeCatalogue(dir, data, {.password = "amber5", .lowerCaseNames = true, .withSynonyms = false});
#pragma once

#include "platform/paradox/write/TableWriter.h"
#include "tools/support/CatalogueData.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qel::tools {

struct CatalogueFiles
{
    std::string password; // empty: tables unprotected
    bool lowerCaseNames = false; // material.db etc. in place of MATERIAL.DB
    bool withSynonyms = true; // false: no SYNON.DB at all
    // Tables that sort text by its bytes ("ascii") in place of the catalogue's international
    // order; for tests that want a byte-wise reference order.
    bool asciiOrder = false;
};

// Writes the tables into `directory` (which must exist), replacing files of the same name.
// Throws qel::paradox::ParadoxError naming the table at fault (duplicate key, text too long...).
std::vector<qel::paradox::WrittenTable>
writeCatalogue(const std::filesystem::path& directory, const CatalogueData& data, const CatalogueFiles& files = {});

} // namespace qel::tools
