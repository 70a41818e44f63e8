// CatalogueWriter: the four catalogue tables from in-memory records.
#include "tools/support/CatalogueWriter.h"

#include "app/catalogue/CatalogueSchema.h"
#include "platform/paradox/AsciiCase.h"

namespace qel::tools {

using qel::paradox::FieldType;
using qel::paradox::TableLayout;
using qel::paradox::Value;

namespace {

// Turns the in-memory records into rows of typed values and writes one Paradox table per record
// kind. The small helpers build the values, and the write lambda picks name, layout and password
// for each table and collects the results. Rows carry no column names, so their order must match
// the table's layout.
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

std::vector<qel::paradox::WrittenTable>
writeCatalogue(const std::filesystem::path& directory, const CatalogueData& data, const CatalogueFiles& files)
{
    std::vector<qel::paradox::WrittenTable> written;
    auto write = [&](const std::string& name, const std::vector<std::vector<Value>>& records) {
        // The name chosen here serves both for looking up the layout and for the file on disk.
        const std::string fileName = files.lowerCaseNames ? qel::paradox::lowerAscii(name) : name;
        TableLayout layout = catalogue::catalogueTableLayout(fileName);
        layout.password = files.password;
        // The sort order number and its name are replaced together, so that they agree. The layout
        // is a local made anew for each table.
        if (files.asciiOrder) {
            layout.sortOrder = 0;
            layout.sortOrderName = "ascii";
        }
        written.push_back(qel::paradox::writeTable(directory / fileName, layout, records));
    };

    std::vector<std::vector<Value>> records;
    // The same vector serves all the tables in turn; clear() empties it before the next one is
    // filled.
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

    // Without synonyms no SYNON.DB is written and the result has three entries instead of four. An
    // empty synonym list with the option on still writes the table.
    if (files.withSynonyms) {
        records.clear();
        for (const auto& s : data.synonyms) {
            records.push_back({ longValue(s.materialId), longValue(s.pos), alpha(s.name), alpha(s.sf) });
        }
        write("SYNON.DB", records);
    }
    return written;
}

} // namespace qel::tools
