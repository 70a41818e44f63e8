// CatalogueSchema: the field lists and keys of the four catalogue tables.
#include "app/catalogue/CatalogueSchema.h"

#include "platform/data/FileNames.h"

#include <stdexcept>

namespace qel::catalogue {

using paradox::FieldType;
using paradox::TableLayout;

// Supplies the table definitions from which the catalogue's files are written. Each name in this
// list has a branch in catalogueTableLayout, which returns a new layout by value on each call, so
// a caller can add a password without affecting others. A further table needs both an entry here
// and a branch there.
const std::vector<std::string>& catalogueTableNames()
{
    static const std::vector<std::string> names = { "MATERIAL.DB", "SUPPLIER.DB", "MATSUPP.DB", "SYNON.DB" };
    return names;
}

// Sets the name and sort order first, as all four tables share them, then picks fields and key by
// name. The key is the first keyFieldCount fields, so the order of the fields matters.
TableLayout catalogueTableLayout(std::string_view fileName)
{
    TableLayout layout;
    layout.tableName = std::string(fileName);
    // The Windows international order: names sort without regard to case and accents, so the
    // perfume list reads "ambre nuit, Ambre Nuit, Brume, ..., Été Doré" rather than capitals first.
    layout.sortOrder = 0x62;
    layout.sortOrderName = "ANSIINTL";
    if (data::equalsNoCase(fileName, "MATERIAL.DB")) {
        // The MaterialID at the end of this list is text and not part of the key, unlike the long
        // MaterialID in MATSUPP.DB and SYNON.DB.
        layout.fields = { { "ID", FieldType::Long, 4 },          { "Name", FieldType::Alpha, 60 },
                          { "Type", FieldType::Alpha, 40 },      { "Odour", FieldType::Memo, 40 },
                          { "Creat1", FieldType::Alpha, 40 },    { "Desin1", FieldType::Alpha, 40 },
                          { "Glasw1", FieldType::Alpha, 40 },    { "Composition", FieldType::Memo, 40 },
                          { "literature", FieldType::Memo, 40 }, { "MaterialID", FieldType::Alpha, 12 } };
        layout.keyFieldCount = 1;
    } else if (data::equalsNoCase(fileName, "SUPPLIER.DB")) {
        layout.fields = { { "ID", FieldType::Long, 4 },        { "Name", FieldType::Alpha, 60 },
                          { "Address", FieldType::Alpha, 60 }, { "City", FieldType::Alpha, 40 },
                          { "Country", FieldType::Alpha, 40 }, { "Phone", FieldType::Alpha, 30 } };
        layout.keyFieldCount = 1;
    } else if (data::equalsNoCase(fileName, "MATSUPP.DB")) {
        layout.fields = { { "MaterialID", FieldType::Long, 4 },
                          { "SupplierID", FieldType::Long, 4 },
                          { "SupplierType", FieldType::Alpha, 1 } };
        // The key is the pair, so a material can have several suppliers and a supplier several
        // materials, while each pair occurs once.
        layout.keyFieldCount = 2;
    } else if (data::equalsNoCase(fileName, "SYNON.DB")) {
        layout.fields = { { "MaterialID", FieldType::Long, 4 },
                          { "Pos", FieldType::Long, 4 },
                          { "Name", FieldType::Alpha, 74 },
                          { "SF", FieldType::Alpha, 74 } };
        // Pos tells the rows of one material apart: (7, 1) and (7, 2) can both be present.
        layout.keyFieldCount = 2;
    } else {
        throw std::invalid_argument("not a catalogue table: " + std::string(fileName));
    }
    return layout;
}

} // namespace qel::catalogue
