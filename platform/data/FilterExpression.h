// FilterExpression: a dataset filter ("Name = 'Ab*'", "(Kind = 'EDT') and not Price > '20'")
// parsed once and then tested against each record.
// Grammar: or-terms of and-terms of [not] factors; a factor is a comparison
//   <field> <op> <constant>   op: = <> < > <= >=,  constant: '...' with '' for a quote, or a number
// or a parenthesised expression. Field names are bare words, [bracketed] or "double-quoted".
// A constant ending in * with = (or <>) is a prefix test unless partial compare is off.
// Numeric fields compare as numbers when the constant reads as a number; otherwise text compares
// byte-wise on UTF-8, or without regard to case when asked (foCaseInsensitive).
// Usage:
//   auto f = FilterExpression::parse("Name = 'Ab*'");
//   f.bind([&](std::string_view name) { return fieldIndexOf(name); });   // -1 for unknown
//   bool pass = f.matches([&](int field) { return FilterOperand{text(field), isNull(field), isNum(field)}; }, ci);
//   if (auto t = f.cellTest(isNum, ci)) { for (row...) if (t->matches(cell(row, t->field()))) keep(row); }
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qel::data {

// A malformed or unbindable filter; the message names the filter text and what is wrong.
class EFilterError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One field's value at the record being tested.
struct FilterOperand
{
    std::string_view text; // UTF-8 text of the value, empty for null; read only while the comparison runs
    bool isNull = false; // the field holds no value
    bool isNumeric = false; // the field is a number type (compares numerically with a numeric constant)
};

// A filter that is one comparison of a text field with a constant, taken out of its expression
// to test one cell after another in a tight loop; it gives the answers matches() gives for the
// same options. Made by FilterExpression::cellTest.
class FilterCellTest
{
public:
    int field() const { return m_field; }
    // Tests a cell's text (empty for null).
    bool matches(std::string_view text) const;
    // Writes to out the rows of [first, last) of rows (of the row numbers themselves when rows
    // is null) whose cell in cells passes (a null data() reads as empty); returns how many.
    std::size_t select(std::span<const std::string_view> cells,
                       const int* rows,
                       std::size_t first,
                       std::size_t last,
                       int* out) const;
    // Whether every text this test passes is also passed by wider, so that a pass over the
    // records wider let through finds every record this test lets through.
    bool narrows(const FilterCellTest& wider) const;

private:
    friend class FilterExpression;
    enum class Mode {
        FoldedAscii, // = or <> without regard to case, all-ASCII constant kept in small letters
        Text // any other text comparison
    };

    Mode m_mode = Mode::Text;
    int m_op = 0; // FilterExpression::Op
    int m_field = -1;
    std::string m_constant; // without the prefix mark; in small letters for FoldedAscii
    bool m_prefix = false; // a trailing-* prefix test
    bool m_caseInsensitive = false;
};

class FilterExpression
{
public:
    FilterExpression() = default; // the empty filter: every record passes

    // Parses text; blank text gives the empty filter. Throws EFilterError naming the text.
    static FilterExpression parse(const std::string& text);

    bool empty() const { return m_nodes.empty(); }
    const std::string& text() const { return m_text; }

    // Field names in the order they appear (as written, without brackets or quotes).
    std::vector<std::string> fieldNames() const;

    // Resolves every field name to a position; fieldIndex returns -1 for an unknown name.
    // Throws EFilterError naming the field and the filter text when a name is unknown.
    void bind(const std::function<int(std::string_view)>& fieldIndex);

    // Tests one record. Must be bound first (throws std::logic_error otherwise).
    // value(field) gives the field's value at that record. caseInsensitive compares text without
    // regard to case (ASCII and Latin-1 letters); partialCompare enables the trailing-* prefix test.
    bool matches(const std::function<FilterOperand(int field)>& value,
                 bool caseInsensitive,
                 bool partialCompare = true) const;

    // The filter as a single cell test when it is one comparison compared as text (a number
    // constant against a numeric field compares as numbers and gives none); nullopt otherwise.
    // Must be bound first. isNumeric(field) tells whether the bound field holds numbers.
    std::optional<FilterCellTest>
    cellTest(const std::function<bool(int field)>& isNumeric, bool caseInsensitive, bool partialCompare = true) const;

    enum class Op { Eq, Ne, Lt, Gt, Le, Ge };
    enum class Kind { Compare, And, Or, Not };

    // Parsed tree as a flat array; the root is the last node. Left/right index earlier nodes.
    struct Node
    {
        Kind kind = Kind::Compare;
        Op op = Op::Eq;
        int left = -1; // And/Or/Not: first operand
        int right = -1; // And/Or: second operand
        std::string field; // Compare: field name as written
        int fieldIndex = -1; // Compare: bound position
        std::string constant; // Compare: constant text, quotes undone, trailing * kept
        std::string foldedConstant; // Compare: constant in small letters, when it is all ASCII
        bool constantIsAscii = false;
        bool constantIsNumber = false;
        double number = 0; // Compare: constant as number when constantIsNumber
    };

private:
    bool eval(int node, const std::function<FilterOperand(int)>& value, bool ci, bool partial) const;

    std::string m_text;
    std::vector<Node> m_nodes;
    bool m_bound = false;
};

} // namespace qel::data
