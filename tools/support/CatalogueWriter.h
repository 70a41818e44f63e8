// CatalogueWriter: writes a CatalogueData as the four password-protected Paradox tables of the
// catalogue, each keyed on its leading fields with its primary index (.PX) and memo file:
//   MATERIAL.DB  ID long (key), Name A60, Type A40, Odour memo, Creat1 A40, Desin1 A40,
//                Glasw1 A40, Composition memo, literature memo, MaterialID A12
//   SUPPLIER.DB  ID long (key), Name A60, Address A60, City A40, Country A40, Phone A30
//   MATSUPP.DB   MaterialID long, SupplierID long (key of both), SupplierType A1
//   SYNON.DB     MaterialID long, Pos short (key of both), Name A74, SF A74
// Secondary indexes are not written here: they are added to the closed tables afterwards.
// Usage: writeCatalogue("/tmp/cat", data, "amber5");
#pragma once

#include "platform/paradox/write/TableWriter.h"
#include "tools/support/CatalogueData.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qel::tools {

// The table definition of one catalogue table by file name ("MATERIAL.DB", ...), no password.
qel::paradox::TableLayout catalogueTableLayout(const std::string& fileName);

// The file names of the four tables, in the order they are written.
const std::vector<std::string>& catalogueTableNames();

// Writes the four tables into `directory` (which must exist), replacing files of the same name.
// Throws qel::paradox::ParadoxError naming the table at fault (duplicate key, text too long...).
std::vector<qel::paradox::WrittenTable>
writeCatalogue(const std::filesystem::path& directory, const CatalogueData& data, const std::string& password);

} // namespace qel::tools
