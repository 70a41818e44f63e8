// Tests of the catalogue's one definition: the tables written from its schemas read back with
// the fields, types and keys the program relies on, and the build list holds the nine indexes
// in the rebuild's order with the labels the rebuild window shows.
#include "app/catalogue/CatalogueIndexes.h"
#include "app/catalogue/CatalogueSchema.h"
#include "platform/paradox/read/ParadoxTable.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace qel::catalogue;
using qel::paradox::FieldType;
using qel::paradox::ParadoxTable;
namespace fs = std::filesystem;

namespace {

struct TableShape
{
    const char* file;
    std::vector<const char*> leading; // the first fields, in order: the key, then fixed positions
    // The key consists of the first keyFields fields of the table, so this number is to be read
    // together with the order in leading.
    int keyFields;
    std::vector<const char*> integers; // read as 32-bit signed integers
    std::vector<const char*> texts; // read only as text (plain or memo)
    std::map<std::string, int> textWidths; // the widths the program depends on
};

// The tables stand in the order catalogueTableNames() must return, because the names written in
// this order are compared with its result. Only SYNON.DB has fixed text widths.
const std::vector<TableShape> shapes = {
    { "MATERIAL.DB",
      { "ID", "Name" },
      1,
      { "ID" },
      { "Name", "Type", "Odour", "Creat1", "Desin1", "Glasw1", "Composition", "literature" },
      {} },
    { "SUPPLIER.DB", { "ID" }, 1, { "ID" }, { "Name", "Address", "City", "Country", "Phone" }, {} },
    { "MATSUPP.DB", { "MaterialID", "SupplierID" }, 2, { "MaterialID", "SupplierID" }, { "SupplierType" }, {} },
    { "SYNON.DB",
      { "MaterialID", "Pos" },
      2,
      { "MaterialID", "Pos" },
      { "Name", "SF" },
      { { "Name", 74 }, { "SF", 74 } } },
};

// Either kind of memo is as good as a plain text field here, since the shape asks only that the
// field can be read as text.
bool isText(FieldType t)
{
    return t == FieldType::Alpha || t == FieldType::Memo || t == FieldType::FormattedMemo;
}

TEST(CatalogueSchema, TablesWrittenFromItReadBackInTheCatalogueShape)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<std::string> written;
    for (const TableShape& shape : shapes) {
        // Adds the table's name to each failure inside the loop, since the checks are the same for
        // all tables.
        SCOPED_TRACE(shape.file);
        const fs::path file = fs::path(dir.path().toStdString()) / shape.file;
        // The layout goes through a real file, so the checks below see what a reader finds in the
        // header and not the layout object itself.
        qel::paradox::writeTable(file, catalogueTableLayout(shape.file), {});
        written.push_back(shape.file);
        const auto header = ParadoxTable::readHeader(file);
        EXPECT_EQ(header.keyFieldCount, shape.keyFields);
        // Guards the indexing in the loop below; a shorter field list ends the test here instead
        // of being read past its end.
        ASSERT_GE(header.fields.size(), shape.leading.size());
        for (std::size_t i = 0; i < shape.leading.size(); ++i) {
            EXPECT_EQ(header.fields[i].name, shape.leading[i]) << "field " << i;
        }
        // Looks a field up by its exact name, case included, and gives null if there is none. The
        // pointer leads into header.fields, so it is valid only while this pass's header lives.
        auto field = [&](const std::string& name) -> const qel::paradox::FieldDef* {
            for (const auto& f : header.fields) {
                if (f.name == name) {
                    return &f;
                }
            }
            return nullptr;
        };
        for (const char* name : shape.integers) {
            const auto* f = field(name);
            // ASSERT and not EXPECT, because the next line dereferences the pointer.
            ASSERT_NE(f, nullptr) << name;
            EXPECT_EQ(f->type, FieldType::Long) << name;
        }
        for (const char* name : shape.texts) {
            const auto* f = field(name);
            ASSERT_NE(f, nullptr) << name;
            EXPECT_TRUE(isText(f->type)) << name;
        }
        // A field with a required width must be Alpha; a memo, which isText would accept, fails
        // here.
        for (const auto& [name, width] : shape.textWidths) {
            const auto* f = field(name);
            ASSERT_NE(f, nullptr) << name;
            EXPECT_EQ(f->type, FieldType::Alpha) << name;
            EXPECT_EQ(f->size, width) << name;
        }
    }
    // The vectors are compared element by element, so a missing table, an extra one and a changed
    // order each fail.
    EXPECT_EQ(catalogueTableNames(), written);
    // MATERIAL.DB also holds the reference printed on the perfume sheet.
    const auto material = ParadoxTable::readHeader(fs::path(dir.path().toStdString()) / "MATERIAL.DB");
    // The nine fields named in the shape and MaterialID make ten. MaterialID has to be the last,
    // so a new field cannot simply be appended.
    EXPECT_EQ(material.fields.size(), 10u);
    EXPECT_EQ(material.fields.back().name, "MaterialID");
}

// A spelling in another case selects the same schema, whereas a near miss must throw and not give
// an empty layout.
TEST(CatalogueSchema, NamesMatchWithoutRegardToCaseAndOthersAreRefused)
{
    auto fieldNames = [](const std::string& file) {
        std::vector<std::string> names;
        for (const auto& f : catalogueTableLayout(file).fields) {
            names.push_back(f.name);
        }
        return names;
    };
    for (const auto& [given, canonical] : std::vector<std::pair<const char*, const char*>> {
             { "material.db", "MATERIAL.DB" }, { "Material.Db", "MATERIAL.DB" }, { "synon.DB", "SYNON.DB" } }) {
        EXPECT_EQ(fieldNames(given), fieldNames(canonical)) << given;
        // The layout keeps the name as it was asked for: "material.db" yields the fields of
        // MATERIAL.DB but stays "material.db".
        EXPECT_EQ(catalogueTableLayout(given).tableName, given);
    }
    // The match covers the whole name, so a missing extension or an added suffix is refused.
    for (const char* name : { "OTHER.DB", "MATERIAL", "MATERIAL.DB.bak", "" }) {
        EXPECT_THROW(catalogueTableLayout(name), std::invalid_argument) << name;
    }
}

// A comparable and printable copy of the five build step properties checked here. The member order
// matters, since both lists below fill it by position.
struct Step
{
    std::string table, label, name, fields;
    bool primary;
    // Compares all five members, which is what lets the two vectors be compared directly.
    bool operator==(const Step&) const = default;
};

void PrintTo(const Step& s, std::ostream* os)
{
    *os << s.table << " " << s.label << " " << s.name << " " << s.fields << (s.primary ? " primary" : "");
}

TEST(CatalogueIndexes, BuildListIsTheNineIndexesInRebuildOrder)
{
    // Each table has its primary index built first and its secondary ones after it, and
    // material.db comes last. Label and index name differ on purpose: the window shows
    // "MaterialID" for the index CASOrder, which is on the field ID.
    const std::vector<Step> expected = {
        { "supplier.db", "Primary", "primary", "ID", true },
        { "supplier.db", "Name", "supname", "Name", false },
        { "synon.db", "Primary", "primary", "MaterialID;Pos", true },
        { "synon.db", "Material Link", "linkmaterial", "MaterialID;Pos;SF", false },
        { "matsupp.db", "Primary", "primary", "MaterialID;SupplierID", true },
        { "matsupp.db", "Supplier Link", "supplierlink", "SupplierID;MaterialID", false },
        { "material.db", "Primary", "primary", "ID", true },
        { "material.db", "MaterialID", "CASOrder", "ID", false },
        { "material.db", "Name", "nameorder", "Name;ID", false },
    };
    std::vector<Step> actual;
    for (const IndexBuildStep& s : indexBuildList()) {
        actual.push_back({ s.table, s.label, s.name, s.fields, s.primary });
    }
    EXPECT_EQ(actual, expected);
}

} // namespace
