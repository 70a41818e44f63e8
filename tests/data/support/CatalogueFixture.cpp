// CatalogueFixture: fixture catalogues written with the table writer.
#include "tests/data/support/CatalogueFixture.h"

#include "platform/data/TTable.h"
#include "platform/paradox/write/TableWriter.h"

#include <QCryptographicHash>

#include <fstream>
#include <iterator>

namespace qel::data::testing {

namespace fs = std::filesystem;
using paradox::FieldLayout;
using paradox::FieldType;
using paradox::TableLayout;
using paradox::Value;

namespace {

Value longValue(std::int32_t v)
{
    return Value(FieldType::Long, std::int64_t { v });
}

Value textValue(FieldType type, const std::string& s)
{
    if (s.empty()) {
        return Value(type, std::monostate {});
    }
    return Value(type, s);
}

std::string fileName(const std::string& base, const CatalogueOptions& o)
{
    if (o.upperCaseNames) {
        return base + ".DB";
    }
    std::string lower = base;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower + ".db";
}

std::string lowerAscii(std::string s)
{
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

} // namespace

void writeCatalogue(const fs::path& dir, const CatalogueData& data, const CatalogueOptions& options)
{
    TableLayout material;
    material.fields = { { "ID", FieldType::Long, 4 },          { "Name", FieldType::Alpha, 60 },
                        { "Type", FieldType::Alpha, 30 },      { "Odour", FieldType::Memo, 40 },
                        { "Creat1", FieldType::Alpha, 40 },    { "Desin1", FieldType::Alpha, 40 },
                        { "Glasw1", FieldType::Alpha, 40 },    { "Composition", FieldType::Memo, 40 },
                        { "literature", FieldType::Memo, 40 }, { "MaterialID", FieldType::Alpha, 12 } };
    material.keyFieldCount = 1;
    material.password = options.password;
    std::vector<std::vector<Value>> rows;
    for (const auto& m : data.perfumes) {
        rows.push_back({ longValue(m.id),
                         textValue(FieldType::Alpha, m.name),
                         textValue(FieldType::Alpha, m.type),
                         textValue(FieldType::Memo, m.odour),
                         textValue(FieldType::Alpha, m.creator),
                         textValue(FieldType::Alpha, m.designer),
                         textValue(FieldType::Alpha, m.glassware),
                         textValue(FieldType::Memo, m.composition),
                         textValue(FieldType::Memo, m.literature),
                         textValue(FieldType::Alpha, m.materialCode) });
    }
    paradox::writeTable(dir / fileName("MATERIAL", options), material, rows);

    TableLayout supplier;
    supplier.fields
        = { { "ID", FieldType::Long, 4 },     { "Name", FieldType::Alpha, 60 },    { "Address", FieldType::Alpha, 60 },
            { "City", FieldType::Alpha, 40 }, { "Country", FieldType::Alpha, 40 }, { "Phone", FieldType::Alpha, 30 } };
    supplier.keyFieldCount = 1;
    supplier.password = options.password;
    rows.clear();
    for (const auto& s : data.suppliers) {
        rows.push_back({ longValue(s.id),
                         textValue(FieldType::Alpha, s.name),
                         textValue(FieldType::Alpha, s.address),
                         textValue(FieldType::Alpha, s.city),
                         textValue(FieldType::Alpha, s.country),
                         textValue(FieldType::Alpha, s.phone) });
    }
    paradox::writeTable(dir / fileName("SUPPLIER", options), supplier, rows);

    TableLayout matsupp;
    matsupp.fields = { { "MaterialID", FieldType::Long, 4 },
                       { "SupplierID", FieldType::Long, 4 },
                       { "SupplierType", FieldType::Alpha, 1 } };
    matsupp.keyFieldCount = 2;
    matsupp.password = options.password;
    rows.clear();
    for (const auto& l : data.links) {
        rows.push_back(
            { longValue(l.materialId), longValue(l.supplierId), textValue(FieldType::Alpha, l.supplierType) });
    }
    paradox::writeTable(dir / fileName("MATSUPP", options), matsupp, rows);

    if (options.withSynonyms) {
        TableLayout synon;
        synon.fields = { { "MaterialID", FieldType::Long, 4 },
                         { "Pos", FieldType::Long, 4 },
                         { "Name", FieldType::Alpha, 74 },
                         { "SF", FieldType::Alpha, 74 } };
        synon.keyFieldCount = 2;
        synon.password = options.password;
        rows.clear();
        for (const auto& s : data.synonyms) {
            rows.push_back({ longValue(s.materialId),
                             longValue(s.pos),
                             textValue(FieldType::Alpha, s.name),
                             textValue(FieldType::Alpha, s.sf) });
        }
        paradox::writeTable(dir / fileName("SYNON", options), synon, rows);
    }
}

CatalogueData smallCatalogue()
{
    CatalogueData d;
    d.perfumes = {
        { 1,
          "Zephyr Blanc",
          "eau de toilette",
          "green and airy",
          "Ines Varo",
          "Odile Marr",
          "Verrerie Sud",
          "bergamot, vetiver",
          "Notes, 1998",
          "QP-00001" },
        { 2, "L'Heure Verte", "eau de parfum", "galbanum", "Ines Varo", "", "", "galbanum, iris", "", "QP-00002" },
        { 3, "ambre nuit", "extrait", "warm amber", "Paul Serre", "", "", "labdanum", "", "QP-00003" },
        { 4, "\xC3\x89t\xC3\xA9 Dor\xC3\xA9", "cologne", "citrus", "", "", "", "", "", "QP-00004" },
        { 5, "Brume", "eau de toilette", "", "", "", "", "", "", "QP-00005" },
        { 6, "Cuir Fum\xC3\xA9", "eau de parfum", "smoky leather", "", "", "", "birch tar", "", "QP-00006" },
        { 7, "Ambre Nuit", "eau de parfum", "amber, lighter", "Paul Serre", "", "", "labdanum", "", "QP-00007" },
    };
    // Primary order (by ID) differs from name order on purpose.
    d.suppliers = {
        { 11, "Abc Maison", "1 rue Haute", "Lyon", "France", "04 11" },
        { 12, "Acacia Verre", "2 Quay", "Leeds", "England", "0113" },
        { 13, "abe Essences", "3 Via Nova", "Parma", "Italy", "0521" },
        { 14, "Aaron Flacons", "4 Strasse", "Kiel", "Germany", "0431" },
    };
    d.links = {
        { 1, 11, "B" }, { 1, 12, "S" }, { 1, 13, "S" }, { 2, 14, "B" }, { 3, 11, "S" },
        { 3, 12, "B" }, { 4, 13, "B" }, { 5, 99, "S" }, { 7, 12, "S" },
    };
    d.synonyms = {
        { 1, 1, "Zephyr", "ZB" },
        { 1, 2, "Blanc Zephyr", "BZ" },
        { 3, 1, "Nuit d'Ambre", "NA" },
    };
    return d;
}

const std::vector<IndexStep>& catalogueIndexSteps()
{
    static const std::vector<IndexStep> steps = {
        { "supplier.db", "primary", "ID", true },
        { "supplier.db", "supname", "Name", false },
        { "synon.db", "primary", "MaterialID;Pos", true },
        { "synon.db", "linkmaterial", "MaterialID;Pos;SF", false },
        { "matsupp.db", "primary", "MaterialID;SupplierID", true },
        { "matsupp.db", "supplierlink", "SupplierID;MaterialID", false },
        { "material.db", "primary", "ID", true },
        { "material.db", "CASOrder", "ID", false },
        { "material.db", "nameorder", "Name;ID", false },
    };
    return steps;
}

void addCatalogueIndexes(const fs::path& dir)
{
    TTable table;
    table.SetDatabaseName(dir.string());
    for (const auto& step : catalogueIndexSteps()) {
        table.SetTableName(step.table);
        table.AddIndex(step.name,
                       step.fields,
                       step.primary ? TIndexOptions { TIndexOption::ixPrimary }
                                    : TIndexOptions { TIndexOption::ixCaseInsensitive });
    }
}

const std::vector<std::string>& indexedCatalogueExtensions()
{
    static const std::vector<std::string> extensions = { ".db", ".mb", ".px", ".xg0", ".xg1", ".yg0", ".yg1" };
    return extensions;
}

std::map<std::string, std::string> fingerprintFiles(const fs::path& dir, const std::vector<std::string>& extensions)
{
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string ext = lowerAscii(entry.path().extension().string());
        bool wanted = false;
        for (const auto& e : extensions) {
            wanted = wanted || lowerAscii(e) == ext;
        }
        if (!wanted || !entry.is_regular_file()) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        out[entry.path().filename().string()]
            = QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
                  .toHex()
                  .toStdString();
    }
    return out;
}

} // namespace qel::data::testing
