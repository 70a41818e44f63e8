// The order behind index orders, over records of tables we write: nulls first, numbers by
// value across the numeric types, logical false first, text under the table's collation
// (byte order for ascii, the language order otherwise, folded for case-insensitive indexes),
// descending indexes reversed, equal keys by record number.
#include "platform/paradox/index/IndexOrder.h"

#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/read/ParadoxTable.h"
#include "platform/paradox/write/TableWriter.h"

#include "tests/paradox/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace qel::paradox;
using qel::paradox::testing::TempDir;

namespace {

// Accented names, written out once.
const std::string ete = "\xC3\xA9t\xC3\xA9"; // été
// In UTF-8 the second byte is 0x89 here, 0x91 in Nandu and 0xA9 in ete, which gives their order
// when plain bytes are compared.
const std::string Ete = "\xC3\x89t\xC3\xA9"; // Été
// The literal is split because "a" is a hex digit: written in one piece, the escape would run on
// into the letter and no longer mean the byte 0x91.
const std::string Nandu = "\xC3\x91"
                          "andu"; // Ñandu

// A null pointer stands for a null field, so the name list can hold a null among its plain
// strings.
Value text(const char* s)
{
    return s ? Value(FieldType::Alpha, std::string(s)) : Value();
}

Value integer(FieldType type, std::int64_t v)
{
    return Value(type, v);
}

// A keyed table (ID, Name, Size, Price, Flag) in the given sort order.
std::shared_ptr<const ParadoxTable> writeSample(const TempDir& dir,
                                                std::uint8_t sortOrder,
                                                const std::string& sortOrderName,
                                                const std::vector<std::vector<Value>>& records)
{
    // Tests refer to these fields by position: 0 ID, 1 Name, 2 Size, 3 Price, 4 Flag. Moving a
    // field here changes what their indexes cover.
    TableLayout layout;
    layout.fields = { { "ID", FieldType::Long, 4 },
                      { "Name", FieldType::Alpha, 20 },
                      { "Size", FieldType::Short, 2 },
                      { "Price", FieldType::Money, 8 },
                      { "Flag", FieldType::Logical, 1 } };
    layout.keyFieldCount = 1;
    layout.sortOrder = sortOrder;
    layout.sortOrderName = sortOrderName;
    // The file is named after the sort order, so two samples with different orders can live in one
    // directory.
    const auto file = dir.path() / (sortOrderName + ".db");
    writeTable(file, layout, records);
    return ParadoxTable::open(file, "");
}

std::vector<std::vector<Value>> sampleRecords()
{
    // The names hold pairs that differ only in case (rose/Rose), only in accent (Nandu with and
    // without the tilde) or in both, one null, and "_x", whose place shows how case is folded.
    const char* names[] = { "rose",      "Rose", ete.c_str(), "ETE",         nullptr, "Zeste",
                            Ete.c_str(), "abc",  "ab",        Nandu.c_str(), "Nandu", "_x" };
    std::vector<std::vector<Value>> out;
    for (std::int64_t i = 0; i < std::int64_t(std::size(names)); ++i) {
        // Records 4 and 9 have no size. Two nulls are needed to see that nulls tie with one
        // another and leave the decision to the next field.
        const bool noSize = i % 5 == 4;
        // IDs rise with the position, so record number i holds ID i + 1 and tests can address
        // records by their place in the list. Sizes run from -1 to 2, prices are 2.5, 1.5 or 0.5,
        // and the flag is true on even records. The repeats produce the ties.
        out.push_back({ integer(FieldType::Long, i + 1),
                        text(names[i]),
                        noSize ? Value() : integer(FieldType::Short, (i * 7) % 4 - 1),
                        Value(FieldType::Money, 2.5 - double(i % 3)),
                        Value(FieldType::Logical, i % 2 == 0) });
    }
    return out;
}

std::vector<std::string> namesInOrder(const ParadoxTable& t, const IndexDefinition& def)
{
    std::vector<std::string> out;
    for (std::size_t r : indexOrder(t, def)) {
        // A null is printed as a marker of its own, so it can't be mistaken for an empty text in
        // the expected lists.
        out.push_back(t.isNull(r, 1) ? "<null>" : t.text(r, 1));
    }
    return out;
}

// The definition is filled in by hand without a table header, so a test can also ask for a field
// that does not exist.
IndexDefinition indexOn(std::vector<int> fields, bool caseInsensitive, bool descending)
{
    IndexDefinition def;
    def.name = "ix";
    def.kind = IndexDefinition::Group;
    def.fields = std::move(fields);
    def.caseInsensitive = caseInsensitive;
    def.descending = descending;
    return def;
}

TEST(IndexOrder, TextFollowsTheTablesSortOrder)
{
    TempDir dir("qel-order");
    const auto ascii = writeSample(dir, 0, "ascii", sampleRecords());
    const auto intl = writeSample(dir, 0x62, "ANSIINTL", sampleRecords());
    const struct
    {
        const char* what;
        // Only a reference is held here. The shared pointers above keep both tables alive while
        // the cases run.
        const ParadoxTable& table;
        bool caseInsensitive;
        // For ascii, capitals come before "_" (0x5F) and small letters after it, while names
        // starting with the byte 0xC3 come last. In the folded case "_x" moves ahead of "ab",
        // which shows that folding goes to small letters: folded to capitals, it would follow
        // "Zeste".
        std::vector<std::string> expected;
    } cases[] = {
        { "ascii, capitals count: bytes of UTF-8",
          *ascii,
          false,
          { "<null>", "ETE", "Nandu", "Rose", "Zeste", "_x", "ab", "abc", "rose", Ete, Nandu, ete } },
        { "ascii, case-insensitive: folded bytes, equal keys by record",
          *ascii,
          true,
          { "<null>", "_x", "ab", "abc", "ETE", "Nandu", "rose", "Rose", "Zeste", ete, Ete, Nandu } },
        { "language order, capitals count: letters, then accents, then capitals first",
          *intl,
          false,
          { "<null>", "_x", "ab", "abc", "ETE", Ete, ete, "Nandu", Nandu, "Rose", "rose", "Zeste" } },
        { "language order, case-insensitive: letters, then accents, equal keys by record",
          *intl,
          true,
          { "<null>", "_x", "ab", "abc", "ETE", ete, Ete, "Nandu", Nandu, "rose", "Rose", "Zeste" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(namesInOrder(c.table, indexOn({ 1 }, c.caseInsensitive, false)), c.expected);
        auto reversed = namesInOrder(c.table, indexOn({ 1 }, c.caseInsensitive, true));
        std::reverse(reversed.begin(), reversed.end());
        // Ties keep record order in both directions. Descending with case folded still lists
        // "rose" (0) before "Rose" (1), so the reversed list has them swapped and would not match.
        if (!c.caseInsensitive) { // all keys differ: descending is the exact reverse
            EXPECT_EQ(reversed, c.expected);
        }
    }
}

TEST(IndexOrder, NumbersNullsAndLogicalCompareByValue)
{
    TempDir dir("qel-order");
    const auto t = writeSample(dir, 0, "ascii", sampleRecords());
    const struct
    {
        std::vector<int> fields;
        bool descending;
    } cases[] = { { { 2 }, false }, { { 3, 0 }, false }, { { 4, 2 }, false }, { { 2, 3 }, true } };
    // Each case recomputes the order of neighbouring rows from the plain field values,
    // independently of the comparator. Neighbours are enough, since the order carries over from
    // pair to pair.
    for (const auto& c : cases) {
        // Case folding has no effect here because none of the cases includes the text field.
        const IndexDefinition def = indexOn(c.fields, true, c.descending);
        const auto rows = indexOrder(*t, def);
        // All records must appear, including those with a null in an indexed field.
        ASSERT_EQ(rows.size(), t->recordCount());
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const std::size_t a = rows[i - 1];
            const std::size_t b = rows[i];
            // The first field that differs decides, in the index's direction.
            int c0 = 0;
            for (int f : c.fields) {
                const Value x = t->value(a, f);
                const Value y = t->value(b, f);
                // A null against a value decides at once, with the null lower. Two nulls leave c0
                // at 0 and the next field is tried.
                if (x.isNull() != y.isNull()) {
                    c0 = x.isNull() ? -1 : 1;
                } else if (!x.isNull()) {
                    // Logical, integer and money values are all turned into doubles, with true as
                    // 1 and false as 0. The sample's numbers are small enough to convert exactly.
                    const double dx = x.isBool() ? x.toBool() : (x.isInt() ? double(x.toInt()) : x.toDouble());
                    const double dy = y.isBool() ? y.toBool() : (y.isInt() ? double(y.toInt()) : y.toDouble());
                    c0 = dx < dy ? -1 : (dy < dx ? 1 : 0);
                }
                if (c0 != 0) {
                    break;
                }
            }
            // Negating the result also moves nulls to the end in a descending index. Records 4 and
            // 9 both lack a size, so the price decides: 9 with 2.5 comes before 4 with 1.5.
            if (c.descending) {
                c0 = -c0;
            }
            // The record number breaks ties upwards even in descending indexes. On Flag and Size,
            // records 0 and 8 both hold true and -1, so 0 comes first. A row listed twice in
            // succession would fail too, because a < b is strict.
            EXPECT_TRUE(c0 < 0 || (c0 == 0 && a < b)) << "rows " << a << " and " << b;
        }
    }
}

TEST(IndexOrder, ComparatorChecksAGivenOrder)
{
    TempDir dir("qel-order");
    const auto t = writeSample(dir, 0x62, "ANSIINTL", sampleRecords());
    // With the ID as second field no two keys are equal, so there is exactly one right order and a
    // swap of two rows must break it.
    const IndexDefinition def = indexOn({ 1, 0 }, true, false);
    const IndexComparator less(*t, def);
    auto rows = indexOrder(*t, def);
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), less));
    EXPECT_EQ(less.compare(0, 1), -1) << "rose (1) before Rose (2) on Name;ID";
    // Positions 3 and 4 hold "abc" and "ETE", which differ in their letters and not just in case.
    std::swap(rows[3], rows[4]);
    EXPECT_FALSE(std::is_sorted(rows.begin(), rows.end(), less));

    // The table has fields 0 to 4. Position 7 must be refused when the comparator is built, before
    // any records are compared.
    EXPECT_THROW(IndexComparator(*t, indexOn({ 7 }, false, false)), ParadoxError);
}

TEST(IndexOrder, FieldsOfRecordsAsTheIndexComparesThem)
{
    TempDir dir("qel-order");
    const auto t = writeSample(dir, 0x62, "ANSIINTL", sampleRecords());
    // The collation is passed in directly here, while the comparator tests leave it to the table
    // and the definition.
    const TextCollation ci { .languageOrder = true, .caseInsensitive = true };
    // Record 4 has neither a name nor a size, so it shows that text and number fields give the
    // same kind for null.
    EXPECT_EQ(indexField(*t, 4, 1, ci).kind, IndexField::Kind::Null);
    EXPECT_EQ(indexField(*t, 4, 2, ci).kind, IndexField::Kind::Null);
    EXPECT_EQ(indexField(*t, 0, 1, ci), indexField(*t, 1, 1, ci)) << "rose and Rose";
    // The default collation keeps case apart, so the same two records are no longer equal.
    EXPECT_NE(indexField(*t, 0, 1, {}), indexField(*t, 1, 1, {}));
    const IndexField price = indexField(*t, 1, 3, ci);
    EXPECT_EQ(price.kind, IndexField::Kind::Number);
    // Record 1 has the price 2.5 - 1 = 1.5.
    EXPECT_DOUBLE_EQ(price.number, 1.5);
    EXPECT_DOUBLE_EQ(indexField(*t, 0, 4, ci).number, 1.0) << "logical true";
    // Record 11 holds "_x", the lowest of the sample's texts in this order, so a null that
    // precedes it precedes them all.
    EXPECT_LT(compareIndexFields(indexField(*t, 4, 1, ci), indexField(*t, 11, 1, ci)), 0) << "null first";
}

} // namespace
