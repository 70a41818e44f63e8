// CatalogueIndexes: the build list of the catalogue's indexes and its addition loop.
#include "tools/support/CatalogueIndexes.h"

#include "platform/data/TSession.h"
#include "platform/data/TTable.h"

namespace qel::tools {

namespace {

// Walks a fixed list and adds each entry to its table through a single TTable, which is pointed at
// one table after another. Each row holds the table, the index name, its fields separated by
// semicolons, and whether it is the primary one.
struct IndexAddition
{
    const char* table;
    const char* name;
    const char* fields;
    bool primary; // the table's key order; the others are case-insensitive secondary indexes
};

// Within each table the primary index comes first. The supplierlink row reverses the key of its
// table, so links can be found by supplier as well as by material.
constexpr IndexAddition CatalogueIndexes[] = {
    { "SUPPLIER.DB", "primary", "ID", true },
    { "SUPPLIER.DB", "supname", "Name", false },
    { "SYNON.DB", "primary", "MaterialID;Pos", true },
    { "SYNON.DB", "linkmaterial", "MaterialID;Pos;SF", false },
    { "MATSUPP.DB", "primary", "MaterialID;SupplierID", true },
    { "MATSUPP.DB", "supplierlink", "SupplierID;MaterialID", false },
    { "MATERIAL.DB", "primary", "ID", true },
    { "MATERIAL.DB", "CASOrder", "ID", false },
    { "MATERIAL.DB", "nameorder", "Name;ID", false },
};

} // namespace

void addCatalogueIndexes(const std::filesystem::path& directory, const std::string& password)
{
    // The password is given to the session before the first table is touched.
    data::Session().AddPassword(password);
    data::TTable table;
    table.SetDatabaseName(directory.string());
    for (const auto& index : CatalogueIndexes) {
        table.SetTableName(index.table);
        table.AddIndex(index.name,
                       index.fields,
                       index.primary ? data::TIndexOptions { data::TIndexOption::ixPrimary }
                                     : data::TIndexOptions { data::TIndexOption::ixCaseInsensitive });
    }
}

} // namespace qel::tools
