// CatalogueIndexes: the build list of the catalogue's indexes and its addition loop.
#include "app/catalogue/CatalogueIndexes.h"

namespace qel::catalogue {

const std::array<IndexBuildStep, 9>& indexBuildList()
{
    // "CASOrder" is built on the integer key ID although its label reads "MaterialID".
    static constexpr std::array<IndexBuildStep, 9> list { {
        { "supplier.db", "Primary", "primary", "ID", true },
        { "supplier.db", "Name", "supname", "Name", false },
        { "synon.db", "Primary", "primary", "MaterialID;Pos", true },
        { "synon.db", "Material Link", "linkmaterial", "MaterialID;Pos;SF", false },
        { "matsupp.db", "Primary", "primary", "MaterialID;SupplierID", true },
        { "matsupp.db", "Supplier Link", "supplierlink", "SupplierID;MaterialID", false },
        { "material.db", "Primary", "primary", "ID", true },
        { "material.db", "MaterialID", "CASOrder", "ID", false },
        { "material.db", "Name", "nameorder", "Name;ID", false },
    } };
    return list;
}

data::TIndexOptions indexOptions(const IndexBuildStep& step)
{
    return { step.primary ? data::TIndexOption::ixPrimary : data::TIndexOption::ixCaseInsensitive };
}

void addCatalogueIndexes(const std::filesystem::path& dir)
{
    data::TTable table;
    table.SetDatabaseName(dir.string());
    for (const IndexBuildStep& step : indexBuildList()) {
        table.SetTableName(step.table);
        table.AddIndex(step.name, step.fields, indexOptions(step));
    }
}

} // namespace qel::catalogue
