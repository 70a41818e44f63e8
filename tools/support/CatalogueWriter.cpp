// CatalogueWriter: the four catalogue tables from in-memory records.
#include "tools/support/CatalogueWriter.h"

#include "platform/paradox/ParadoxError.h"

#include <stdexcept>

namespace qel::tools {

using qel::paradox::FieldType;
using qel::paradox::TableLayout;
using qel::paradox::Value;

namespace {

Value longValue(std::int32_t v)
{
    return Value(FieldType::Long, std::int64_t { v });
}

// Empty text is stored as null, as the format stores it anyway.
Value text(FieldType type, const std::string& s)
{
    return s.empty() ? Value() : Value(type, s);
}

Value alpha(const std::string& s)
{
    return text(FieldType::Alpha, s);
}

Value memo(const std::string& s)
{
    return text(FieldType::Memo, s);
}

} // namespace

const std::vector<std::string>& catalogueTableNames()
{
    static const std::vector<std::string> names = { "MATERIAL.DB", "SUPPLIER.DB", "MATSUPP.DB", "SYNON.DB" };
    return names;
}

TableLayout catalogueTableLayout(const std::string& fileName)
{
    TableLayout layout;
    layout.tableName = fileName;
    // The Windows international order: names sort without regard to case and accents, so the
    // perfume list reads "ambre nuit, Ambre Nuit, Brume, ..., Été Doré" rather than capitals first.
    layout.sortOrder = 0x62;
    layout.sortOrderName = "ANSIINTL";
    if (fileName == "MATERIAL.DB") {
        layout.fields = { { "ID", FieldType::Long, 4 },          { "Name", FieldType::Alpha, 60 },
                          { "Type", FieldType::Alpha, 40 },      { "Odour", FieldType::Memo, 40 },
                          { "Creat1", FieldType::Alpha, 40 },    { "Desin1", FieldType::Alpha, 40 },
                          { "Glasw1", FieldType::Alpha, 40 },    { "Composition", FieldType::Memo, 40 },
                          { "literature", FieldType::Memo, 40 }, { "MaterialID", FieldType::Alpha, 12 } };
        layout.keyFieldCount = 1;
    } else if (fileName == "SUPPLIER.DB") {
        layout.fields = { { "ID", FieldType::Long, 4 },        { "Name", FieldType::Alpha, 60 },
                          { "Address", FieldType::Alpha, 60 }, { "City", FieldType::Alpha, 40 },
                          { "Country", FieldType::Alpha, 40 }, { "Phone", FieldType::Alpha, 30 } };
        layout.keyFieldCount = 1;
    } else if (fileName == "MATSUPP.DB") {
        layout.fields = { { "MaterialID", FieldType::Long, 4 },
                          { "SupplierID", FieldType::Long, 4 },
                          { "SupplierType", FieldType::Alpha, 1 } };
        layout.keyFieldCount = 2;
    } else if (fileName == "SYNON.DB") {
        layout.fields = { { "MaterialID", FieldType::Long, 4 },
                          { "Pos", FieldType::Short, 2 },
                          { "Name", FieldType::Alpha, 74 },
                          { "SF", FieldType::Alpha, 74 } };
        layout.keyFieldCount = 2;
    } else {
        throw std::invalid_argument("not a catalogue table: " + fileName);
    }
    return layout;
}

std::vector<qel::paradox::WrittenTable>
writeCatalogue(const std::filesystem::path& directory, const CatalogueData& data, const std::string& password)
{
    std::vector<qel::paradox::WrittenTable> written;
    auto write = [&](const std::string& name, const std::vector<std::vector<Value>>& records) {
        TableLayout layout = catalogueTableLayout(name);
        layout.password = password;
        written.push_back(qel::paradox::writeTable(directory / name, layout, records));
    };

    std::vector<std::vector<Value>> records;
    records.reserve(data.perfumes.size());
    for (const auto& p : data.perfumes) {
        records.push_back({ longValue(p.id),
                            alpha(p.name),
                            alpha(p.type),
                            memo(p.odour),
                            alpha(p.creator),
                            alpha(p.designer),
                            alpha(p.glassware),
                            memo(p.composition),
                            memo(p.literature),
                            alpha(p.materialCode) });
    }
    write("MATERIAL.DB", records);

    records.clear();
    for (const auto& s : data.suppliers) {
        records.push_back(
            { longValue(s.id), alpha(s.name), alpha(s.address), alpha(s.city), alpha(s.country), alpha(s.phone) });
    }
    write("SUPPLIER.DB", records);

    records.clear();
    for (const auto& l : data.links) {
        records.push_back({ longValue(l.materialId), longValue(l.supplierId), alpha(l.supplierType) });
    }
    write("MATSUPP.DB", records);

    records.clear();
    for (const auto& s : data.synonyms) {
        records.push_back(
            { longValue(s.materialId), Value(FieldType::Short, std::int64_t { s.pos }), alpha(s.name), alpha(s.sf) });
    }
    write("SYNON.DB", records);
    return written;
}

} // namespace qel::tools
