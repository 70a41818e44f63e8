// QuickFilterTest: the pass a filter of one text comparison takes (the comparison tested cell by
// cell, each setting that narrows the last one tested only on the rows that one let through, long
// lists split across threads) gives exactly the rows of the general evaluator: over awkward texts
// (accents in both cases, '*' and quotes inside, blanks, nulls, bytes that are not UTF-8), with
// and without regard to case and partial compare, on datasets that hand out views or copies,
// and on a query over a real catalogue.
#include "platform/data/FilterExpression.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TQuery.h"
#include "platform/paradox/AsciiCase.h"
#include "tests/data/support/CatalogueFixture.h"
#include "tests/data/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace qel::data;
using namespace qel::data::testing;

namespace {

using Cell = std::optional<std::string>; // nullopt for null

// Field 0 is the text field Name, field 1 the numeric field ID.
int fieldIndex(std::string_view name)
{
    if (qel::paradox::equalsNoCase(name, "Name")) {
        return 0;
    }
    return qel::paradox::equalsNoCase(name, "ID") ? 1 : -1;
}

bool isNumeric(int field)
{
    return field == 1;
}

FilterExpression bound(const std::string& text)
{
    FilterExpression f = FilterExpression::parse(text);
    f.bind(fieldIndex);
    return f;
}

// The general evaluator's answer for a record whose field `field` holds cell.
bool generalMatch(const FilterExpression& f, int field, const Cell& cell, bool ci, bool partial)
{
    return f.matches(
        [&](int) {
            return FilterOperand { cell ? std::string_view(*cell) : std::string_view(), !cell, isNumeric(field) };
        },
        ci,
        partial);
}

const std::vector<Cell> awkwardTexts = {
    std::nullopt, "",      "m",     "M",         "ma", "Mary", "mARy", "mar", "MAR",   "Mär",
    "mä",         "émile", "Émile", "ÉMILE",     "éc", "a*bc", "a*b",  "a",   "l'eau", "L'EAU bleue",
    "'''x",       "Ro*",   "Rose",  "Rose d'Or", "12", "12.0", "9",    "-3",
    "m\xff\xfe", // not UTF-8
    "\xc3", // a sequence cut short
    "ß",          "SS",    "Z",     "zz",        " m", "m ",
};

// Comparisons of one field: the quick filter's shapes and the others a filter may hold.
const std::vector<std::string> singleComparisons = {
    "Name = 'm*'",   "Name = 'M*'", "Name = 'ma*'",   "Name = 'mar'",  "Name = 'MAR'",     "Name = 'mar*'",
    "Name = 'é*'",   "Name = 'É*'", "Name = 'ÉMILE'", "Name = 'éc*'",  "Name = 'mä*'",     "Name = 'ß*'",
    "Name = ''",     "Name = '*'",  "Name = '**'",    "Name <> 'ma*'", "Name <> ''",       "Name <> 'É*'",
    "Name = 'a*b*'", "Name = 'a*'", "Name = 'a*b'",   "Name = 'Ro**'", "Name = 'l''eau*'", "Name = '''''''*'",
    "Name = ' m*'",  "Name < 'm'",  "Name >= 'Ma'",   "Name > 'é'",    "Name <= 'ÉMILE'",  "Name < 'ma*'",
    "Name = 12",     "Name > 9",    "[name] = 'MA*'", "ID = 'a*'",     "ID > '9'",         "ID = '12*'",
    "ID = 12",       "ID > 9",      "ID <> -3",
};

TEST(QuickFilterCellTest, AgreesWithTheGeneralEvaluator)
{
    for (const std::string& text : singleComparisons) {
        const FilterExpression f = bound(text);
        const int field = fieldIndex(f.fieldNames().front());
        // A constant that reads as a number, quoted or not, compares numerically with ID.
        const bool numberCompare = text == "ID > '9'" || text == "ID = 12" || text == "ID > 9" || text == "ID <> -3";
        for (const bool ci : { false, true }) {
            for (const bool partial : { true, false }) {
                const std::optional<FilterCellTest> test = f.cellTest(isNumeric, ci, partial);
                if (numberCompare) {
                    EXPECT_FALSE(test) << text; // numbers compare as numbers: left to the evaluator
                    continue;
                }
                ASSERT_TRUE(test) << text;
                EXPECT_EQ(test->field(), field) << text;
                for (const Cell& cell : awkwardTexts) {
                    EXPECT_EQ(test->matches(cell ? *cell : std::string()), generalMatch(f, field, cell, ci, partial))
                        << text << " on '" << cell.value_or("<null>") << "' ci=" << ci << " partial=" << partial;
                }
            }
        }
    }
}

TEST(QuickFilterCellTest, OnlySingleTextComparisonsAreTakenOut)
{
    for (const char* text : { "ID = 12",
                              "ID >= -1.5",
                              "Name = 'a*' and Name = 'ab*'",
                              "Name = 'a*' or ID = 1",
                              "not Name = 'a*'",
                              "(Name = 'a*') and not (Name = 'ab*')",
                              "" }) {
        EXPECT_FALSE(bound(text).cellTest(isNumeric, true)) << text;
    }
    // Parentheses around one comparison change nothing.
    EXPECT_TRUE(bound("(Name = 'a*')").cellTest(isNumeric, true));
    EXPECT_THROW((void)FilterExpression::parse("Name = 'a*'").cellTest(isNumeric, true), std::logic_error);
}

TEST(QuickFilterCellTest, NarrowsOnlyWhereEveryPassingTextPassesTheWiderTest)
{
    // Whatever pair claims to narrow, no text passes the narrower test and fails the wider one.
    for (const bool ci : { false, true }) {
        for (const bool partial : { true, false }) {
            for (const std::string& wideText : singleComparisons) {
                const auto wide = bound(wideText).cellTest(isNumeric, ci, partial);
                for (const std::string& narrowText : singleComparisons) {
                    const auto narrow = bound(narrowText).cellTest(isNumeric, ci, partial);
                    if (!wide || !narrow || !narrow->narrows(*wide)) {
                        continue;
                    }
                    for (const Cell& cell : awkwardTexts) {
                        const std::string s = cell.value_or("");
                        EXPECT_TRUE(!narrow->matches(s) || wide->matches(s))
                            << narrowText << " narrows " << wideText << " but not on '" << s << "' ci=" << ci;
                    }
                }
            }
        }
    }
    struct Pair
    {
        const char* wide;
        const char* narrow;
        bool ci;
        bool narrows;
    };
    const Pair pairs[] = {
        { "Name = 'm*'", "Name = 'ma*'", true, true }, // the next letter typed
        { "Name = 'm*'", "Name = 'MA*'", true, true },
        { "Name = 'ma*'", "Name = 'MAR'", true, true },
        { "Name = 'm*'", "Name = 'ma*'", false, true },
        { "Name = 'm*'", "Name = 'm*'", true, true },
        { "Name = '*'", "Name = 'a*b*'", true, true },
        { "Name = 'm*'", "Name = 'mä*'", false, true },
        { "Name = 'm*'", "ID = 'm*'", true, false }, // another field
        { "Name = 'ma*'", "Name = 'm*'", true, false }, // a letter taken back
        { "Name = 'm*'", "Name = 'MA*'", false, false },
        { "Name = 'm*'", "Name = 'mä*'", true, false }, // code points folded: not narrowed
        { "Name = 'é*'", "Name = 'éc*'", true, false },
        { "Name = 'mar'", "Name = 'mar*'", true, false }, // whole value, not a prefix
        { "Name <> 'm*'", "Name <> 'ma*'", true, false },
        { "Name < 'm'", "Name < 'ma'", true, false },
    };
    for (const Pair& p : pairs) {
        const auto wide = bound(p.wide).cellTest(isNumeric, p.ci);
        const auto narrow = bound(p.narrow).cellTest(isNumeric, p.ci);
        ASSERT_TRUE(wide && narrow);
        EXPECT_EQ(narrow->narrows(*wide), p.narrows) << p.wide << " -> " << p.narrow << " ci=" << p.ci;
    }
    // Without partial compare no test is a prefix test, so none narrows a different one.
    const auto wide = bound("Name = 'm*'").cellTest(isNumeric, true, false);
    const auto narrow = bound("Name = 'm*a'").cellTest(isNumeric, true, false);
    EXPECT_FALSE(narrow->narrows(*wide));
}

// How a dataset hands out its cells.
enum class Cells {
    Column, // the Name column whole, and views of single cells
    Views, // views of single cells only
    Copies // copies into the scratch text, as a table does
};

// A dataset over rows held in memory: Name (text) and ID (the row's number at the time the rows
// were given). Filters read a null cell as empty text whatever text the dataset gives for it.
class MemoryDataSet : public TDataSet
{
public:
    MemoryDataSet(std::vector<Cell> names, Cells cells)
        : m_names(std::move(names))
        , m_cells(cells)
    {
        renumber();
    }

    // New rows while open, as a master move or a range gives a table.
    void replaceRows(std::vector<Cell> names)
    {
        m_names = std::move(names);
        renumber();
        rebuildVisibleRows(std::nullopt);
    }

    const std::vector<Cell>& names() const { return m_names; }

protected:
    void doOpen() override
    {
        std::vector<std::unique_ptr<TField>> fields;
        fields.push_back(std::make_unique<TField>(this, 0, "Name", TFieldType::String, 60));
        fields.push_back(std::make_unique<TField>(this, 1, "ID", TFieldType::Integer, 0));
        setFields(std::move(fields));
    }
    void doClose() override { }
    int baseRowCount() const override { return static_cast<int>(m_names.size()); }
    std::string baseCellText(int row, int field) const override { return std::string(cell(row, field)); }
    bool baseCellIsNull(int row, int field) const override
    {
        return field == 0 && !m_names[static_cast<std::size_t>(row)];
    }
    std::string_view baseCellView(int row, int field, std::string& scratch) const override
    {
        return m_cells == Cells::Copies ? TDataSet::baseCellView(row, field, scratch) : cell(row, field);
    }
    std::span<const std::string_view> baseColumnCells(int field) const override
    {
        if (m_cells != Cells::Column || field != 0) {
            return {};
        }
        return m_column;
    }

private:
    std::string_view cell(int row, int field) const
    {
        const auto r = static_cast<std::size_t>(row);
        if (field == 0) {
            // A null cell here carries a text, which filters must not see.
            return m_names[r] ? std::string_view(*m_names[r]) : std::string_view("m null");
        }
        return m_ids[r];
    }
    void renumber()
    {
        m_ids.clear();
        m_column.clear();
        for (std::size_t r = 0; r < m_names.size(); ++r) {
            m_ids.push_back(std::to_string(r));
            m_column.push_back(m_names[r] ? std::string_view(*m_names[r]) : std::string_view());
        }
    }

    std::vector<Cell> m_names;
    std::vector<std::string> m_ids;
    std::vector<std::string_view> m_column;
    Cells m_cells;
};

// count names built from awkward starts and random tails (longer than a short string's own
// storage now and then), with nulls and blanks among them.
std::vector<Cell> awkwardNames(std::size_t count, unsigned seed)
{
    static const char* const starts[] = { "m",  "M",  "ma", "Ma", "MA", "mar", "Mär", "mé", "Mé", "é",  "É",
                                          "éc", "ÉC", "a*", "a",  "l'", "L'E", "'''", " m", "ß",  "Ro", "" };
    std::mt19937 rng(seed);
    std::vector<Cell> names;
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (rng() % 53 == 0) {
            names.emplace_back(std::nullopt);
            continue;
        }
        std::string name = starts[rng() % std::size(starts)];
        const std::size_t tail = rng() % 4 == 0 ? 20 + rng() % 20 : rng() % 4;
        for (std::size_t k = 0; k < tail; ++k) {
            name += "abemrRM*' "[rng() % 10];
        }
        names.emplace_back(std::move(name));
    }
    return names;
}

// The settings as letters are typed, taken back and changed, and other shapes in between.
const std::vector<std::string> typedSettings = {
    "Name = 'm*'",   "Name = 'ma*'",   "Name = 'mar*'",
    "Name = 'mar'",  "Name = 'ma*'",   "Name = 'mé*'",
    "Name = 'M*'",   "Name = 'mb*'",   "",
    "Name = 'é*'",   "Name = 'éc*'",   "Name = 'a*'",
    "Name = 'a**'",  "Name = 'a*b*'",  "Name <> 'm*'",
    "Name <> 'ma*'", "Name = ''",      "Name = '*'",
    "Name = 'l''*'", "Name = 'L''E*'", "Name = ' m*'",
    "Name = 'Ro*'",  "ID > 5000",      "Name = 'm*'",
    "Name = 'ma*'",  "ID = '1*'",      "ID = '12*'",
    "Name < 'mar'",  "Name = 'mar*'",  "",
};

// Types every setting under each set of options and checks the rows, the current record and
// the after-scroll events against the general evaluator run over the rows.
using Options = std::vector<TFilterOption>;
const std::vector<Options> everyOptions
    = { Options { TFilterOption::foCaseInsensitive },
        Options {},
        Options { TFilterOption::foCaseInsensitive, TFilterOption::foNoPartialCompare } };

void checkTypedSettings(MemoryDataSet& ds, const std::vector<Options>& optionSets = everyOptions)
{
    int scrolls = 0;
    ds.AfterScroll = [&](TDataSet*) { ++scrolls; };
    ds.SetFiltered(true);
    ds.Open();
    std::vector<std::string> ids;
    for (std::size_t r = 0; r < ds.names().size(); ++r) {
        ids.push_back(std::to_string(r));
    }
    for (const Options& options : optionSets) {
        ds.SetFilterOptions(options);
        const bool partial
            = std::find(options.begin(), options.end(), TFilterOption::foNoPartialCompare) == options.end();
        for (const std::string& setting : typedSettings) {
            const int before = scrolls;
            ds.SetFilter(setting);
            const FilterExpression f = bound(setting);
            std::vector<int> expected;
            for (std::size_t r = 0; r < ds.names().size(); ++r) {
                const std::string& id = ids[r];
                const bool passes = f.matches(
                    [&](int field) {
                        const Cell& name = ds.names()[r];
                        return field == 0 ? FilterOperand { name ? std::string_view(*name) : "", !name, false }
                                          : FilterOperand { id, false, true };
                    },
                    ds.FilterCaseInsensitive(),
                    partial);
                if (passes) {
                    expected.push_back(static_cast<int>(r));
                }
            }
            std::vector<int> got;
            for (int row = 0; row < ds.RecordCount(); ++row) {
                got.push_back(std::stoi(ds.CellText(row, 1)));
            }
            ASSERT_EQ(got, expected) << setting << " options " << options.size();
            EXPECT_EQ(scrolls, before + 1) << setting; // every setting raises the event once
            EXPECT_EQ(ds.RecNo(), expected.empty() ? -1 : 0) << setting;
            EXPECT_EQ(ds.Eof(), expected.empty()) << setting;
        }
    }
}

TEST(QuickFilterPass, LongListOnSeveralThreadsGivesTheEvaluatorsRows)
{
    // Long enough for the pass to be split across threads.
    MemoryDataSet ds(awkwardNames(280000, 1), Cells::Column);
    checkTypedSettings(ds, { Options { TFilterOption::foCaseInsensitive }, Options {} });
}

TEST(QuickFilterPass, CopiedCellsGiveTheEvaluatorsRows)
{
    // Every cell read comes in its own scratch text, as from a table.
    MemoryDataSet ds(awkwardNames(20000, 2), Cells::Copies);
    checkTypedSettings(ds);
}

TEST(QuickFilterPass, CellViewsGiveTheEvaluatorsRows)
{
    MemoryDataSet ds(awkwardNames(20000, 3), Cells::Views);
    checkTypedSettings(ds);
}

TEST(QuickFilterPass, NewRowsAreNotNarrowedToTheOldOnesRows)
{
    std::vector<Cell> names(2500, Cell("Marc"));
    names.resize(5000, Cell("zz"));
    MemoryDataSet ds(names, Cells::Column);
    ds.SetFiltered(true);
    ds.SetFilterOptions({ TFilterOption::foCaseInsensitive });
    ds.Open();
    ds.SetFilter("Name = 'm*'");
    ASSERT_EQ(ds.RecordCount(), 2500);
    // The rows change under the same filter (a master moved, a range was set; as many rows as
    // before), and then a letter is typed: the narrower setting must look at the new rows, not
    // at the rows that passed before.
    names.assign(2500, Cell("zz"));
    for (const Cell& name : { Cell("Mary"), Cell("MARGOT"), Cell(), Cell("mb") }) {
        names.push_back(name);
    }
    names.resize(5000, Cell("zz"));
    ds.replaceRows(names);
    EXPECT_EQ(ds.RecordCount(), 3);
    ds.SetFilter("Name = 'mar*'");
    ASSERT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.CellText(0, 0), "Mary");
    EXPECT_EQ(ds.CellText(1, 0), "MARGOT");
    // Closed and opened again, the dataset filters afresh as well.
    ds.Close();
    ds.Open();
    ds.SetFilter("Name = 'marg*'");
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.CellText(0, 0), "MARGOT");
}

TEST(QuickFilterPass, PerfumeListOfARealCatalogue)
{
    // Cells through the table file, its text columns and the statement's result: Name is one
    // the statement orders by, Type one it does not read.
    const char* const names[] = { "Mary", "mARy",    "MARGOT", "Mär",         "mé",     "Émile",     "émile", "éclat",
                                  "a*bc", "a*b",     "l'eau",  "L'EAU bleue", "'''x",   "Rose d'Or", "",      "m",
                                  " m",   "Ma Rose", "ß",      "MARIE-ROSE",  "zz top", "m*",        "M*A" };
    const std::size_t count = std::size(names);
    CatalogueData data;
    for (std::size_t i = 0; i < count; ++i) {
        data.perfumes.push_back(
            { static_cast<std::int32_t>(i + 1), names[i], names[(i + 5) % count], "", "", "", "", "", "", "" });
    }
    data.suppliers = { { 1, "Maison", "", "", "", "" } };
    TempDir dir;
    CatalogueOptions o;
    o.withSynonyms = false;
    writeCatalogue(dir.path(), data, o);
    TDatabase db;
    db.SetDatabaseName("QUICKFILTER");
    db.Params() = { "Path=" + dir.path().string() };
    TQuery q;
    q.SetDatabaseName("QUICKFILTER");
    q.SQL().Add("SELECT * FROM Material ORDER BY Name");
    q.Open();
    const auto indexOf = [&](std::string_view n) {
        const TField* field = q.FindField(std::string(n));
        return field ? field->Index() : -1;
    };
    // Every row's cells as the unfiltered query gives them.
    std::vector<std::vector<Cell>> rows;
    for (int r = 0; r < q.RecordCount(); ++r) {
        std::vector<Cell> cells;
        for (int field = 0; field < q.FieldCount(); ++field) {
            cells.push_back(q.CellIsNull(r, field) ? Cell() : Cell(q.CellText(r, field)));
        }
        rows.push_back(std::move(cells));
    }
    ASSERT_EQ(rows.size(), count);
    const int idField = indexOf("ID");
    q.SetFiltered(true);
    for (const bool ci : { true, false }) {
        q.SetFilterOptions(ci ? std::vector { TFilterOption::foCaseInsensitive } : std::vector<TFilterOption> {});
        for (const char* setting :
             { "Name = 'm*'", "Name = 'ma*'", "Name = 'mar*'", "Name = 'm*'",   "Name = 'é*'",
               "Name = 'É*'", "Name = 'éc*'", "Name = 'a*b*'", "Name = 'l''*'", "Name = ''",
               "Name <> ''",  "Name = 'm'",   "Name = 'm**'",  "Name = ' m*'",  "Name >= 'M'",
               "Type = 'm*'", "Type = 'ma*'", "Type = 'É*'",   "Type = ''",     "Type <> 'm*'" }) {
            q.SetFilter(setting);
            FilterExpression f = FilterExpression::parse(setting);
            f.bind(indexOf);
            std::vector<std::string> expected;
            for (const std::vector<Cell>& cells : rows) {
                const bool pass = f.matches(
                    [&](int field) {
                        const Cell& cell = cells[static_cast<std::size_t>(field)];
                        return FilterOperand { cell ? std::string_view(*cell) : std::string_view(), !cell, false };
                    },
                    ci);
                if (pass) {
                    expected.push_back(*cells[static_cast<std::size_t>(idField)]);
                }
            }
            std::vector<std::string> got;
            for (int r = 0; r < q.RecordCount(); ++r) {
                got.push_back(q.CellText(r, idField));
            }
            EXPECT_EQ(got, expected) << setting << " ci=" << ci;
        }
    }
}

} // namespace
