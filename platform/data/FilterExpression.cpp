// FilterExpression: recursive-descent parser over a small token list, and the record test.
// Nodes are kept in a flat vector so that the expression copies cheaply and binds in place.
#include "platform/data/FilterExpression.h"

#include "platform/paradox/AsciiCase.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace qel::data {

namespace {

// Turns filter text into a tree of comparisons and tests records or single cells against it. The
// text is cut into tokens, and the parser stores each operand node before the node that uses it,
// so the last node is the root from which matches starts. A filter with nodes must go through bind
// before matches can run, since the tests ask for values by field position and not by name.
// Whole-record tests and cell tests both prepare their constant in textComparison, which keeps
// their answers the same for the same options.
enum class Tok { Name, String, Number, Op, LParen, RParen, And, Or, Not, End };

// The quoting is already gone from text, so a quoted constant and a bare field name with the same
// letters differ by kind alone.
struct Token
{
    Tok kind;
    std::string text; // Name: field name; String/Number: constant; Op: operator
    std::size_t pos; // offset in the filter text, for messages
};

// Deep nesting would exhaust the stack; no real filter comes near this.
constexpr int maxDepth = 200;

// Callers rely on this throwing: the code after each check goes on as if the token were good.
[[noreturn]] void fail(const std::string& text, const std::string& what, std::size_t pos)
{
    // Offsets are kept from 0 and shown from 1, so a fault at the first character reads "position
    // 1".
    throw EFilterError("Invalid filter \"" + text + "\": " + what + " at position " + std::to_string(pos + 1));
}

bool isNameChar(unsigned char c)
{
    // Bytes from 0x80 up are let in so that UTF-8 letters can stand in a bare name. The argument
    // is unsigned because std::isalnum is undefined for negative values.
    return std::isalnum(c) || c == '_' || c == '.' || c == '#' || c == '$' || c >= 0x80;
}

// Reads a whole string as a decimal number ("12", "-3.5", " 4 " is not one).
bool parseNumber(std::string_view s, double& out)
{
    if (s.empty()) {
        return false;
    }
    const char* first = s.data();
    // std::from_chars takes a leading minus but rejects a plus, so the plus is stepped over here.
    if (*first == '+') {
        ++first;
    }
    auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), out);
    // Success alone is not enough: "12x" parses as 12 and stops at the x, so the end pointer must
    // also have reached the end of the text.
    return ec == std::errc() && ptr == s.data() + s.size();
}

// Goes through the text once, choosing the token kind by its first character. Each branch moves i
// past what it consumed, and start keeps the token's first offset for messages.
std::vector<Token> tokenize(const std::string& text)
{
    std::vector<Token> out;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        if (c == '\'') {
            std::string value;
            ++i;
            for (;;) {
                if (i >= n) {
                    fail(text, "unterminated constant", start);
                }
                if (text[i] == '\'') {
                    // Two quotes in a row stand for one quote and do not end the constant: 'it''s'
                    // gives it's.
                    if (i + 1 < n && text[i + 1] == '\'') {
                        value += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            out.push_back({ Tok::String, std::move(value), start });
        } else if (c == '[' || c == '"') {
            const char close = c == '[' ? ']' : '"';
            // Names have no escape for their closing mark; the first one found ends the name.
            const std::size_t end = text.find(close, i + 1);
            if (end == std::string::npos) {
                fail(text, "unterminated field name", start);
            }
            std::string name = text.substr(i + 1, end - i - 1);
            if (name.empty()) {
                fail(text, "empty field name", start);
            }
            out.push_back({ Tok::Name, std::move(name), start });
            i = end + 1;
        } else if (c == '(') {
            out.push_back({ Tok::LParen, "(", start });
            ++i;
        } else if (c == ')') {
            out.push_back({ Tok::RParen, ")", start });
            ++i;
        } else if (c == '=' || c == '<' || c == '>') {
            std::string op(1, static_cast<char>(c));
            // The longest operator is taken first, so "<=" is one token. "==" is also read as one
            // token, and parseFactor then rejects it as unknown.
            if (i + 1 < n && (text[i + 1] == '=' || (c == '<' && text[i + 1] == '>'))) {
                op += text[i + 1];
            }
            // The length is used before op is moved into the token; after the move it could no
            // longer be relied on.
            i += op.size();
            out.push_back({ Tok::Op, std::move(op), start });
        } else if (std::isdigit(c)
                   || ((c == '-' || c == '+') && i + 1 < n && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
            // This branch is tested before the one for names, whose characters include digits, so
            // a field name that begins with a digit has to be bracketed or quoted. The first
            // character, a digit or a sign, is already accepted here.
            ++i;
            // Any run of digits and dots is collected, even "1.2.3"; parseFactor later refuses it
            // as malformed.
            while (i < n && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) {
                ++i;
            }
            out.push_back({ Tok::Number, text.substr(start, i - start), start });
        } else if (isNameChar(c)) {
            while (i < n && isNameChar(static_cast<unsigned char>(text[i]))) {
                ++i;
            }
            std::string word = text.substr(start, i - start);
            Tok kind = Tok::Name;
            // Only bare words become keywords. A field called And can still be named as [And],
            // because the bracket branch emits a name without this check.
            if (paradox::equalsNoCase(word, "and")) {
                kind = Tok::And;
            } else if (paradox::equalsNoCase(word, "or")) {
                kind = Tok::Or;
            } else if (paradox::equalsNoCase(word, "not")) {
                kind = Tok::Not;
            }
            out.push_back({ kind, std::move(word), start });
        } else {
            fail(text, std::string("unexpected character '") + static_cast<char>(c) + "'", start);
        }
    }
    // The closing End token lets the parser peek after any other token without testing for the end
    // of the list, and gives messages about a cut-off filter a position.
    out.push_back({ Tok::End, "", n });
    return out;
}

// Recursive descent with one method per level of binding: parseOr calls parseAnd, that calls
// parseNot, and that calls parseFactor. Each returns the index of the node that stands for what it
// read.
class Parser
{
public:
    Parser(const std::string& text, std::vector<FilterExpression::Node>& nodes)
        : m_text(text)
        , m_tokens(tokenize(text))
        , m_nodes(nodes)
    {
    }

    void run()
    {
        // The grammar can stop before the text does, as in "A = 1 B = 2", so whatever is left over
        // must be reported and not dropped.
        parseOr(0);
        if (peek().kind != Tok::End) {
            fail(m_text, "unexpected '" + peek().text + "'", peek().pos);
        }
    }

private:
    const Token& peek() const { return m_tokens[m_pos]; }
    // Must not be called once End has been taken. parseFactor, the one place that can take End,
    // throws when it does.
    const Token& take() { return m_tokens[m_pos++]; }

    int add(FilterExpression::Node node)
    {
        m_nodes.push_back(std::move(node));
        // The index is that of the node just added. Since operands are added before the node that
        // joins them, left and right point backwards and the root comes last.
        return static_cast<int>(m_nodes.size()) - 1;
    }

    int parseOr(int depth)
    {
        // Or binds loosest. "A = 1 or B = 2 and C = 3" gives nodes 0, 1 and 2 for the comparisons,
        // 3 for the And of 1 and 2, and 4 for the Or of 0 and 3.
        int left = parseAnd(depth);
        while (peek().kind == Tok::Or) {
            take();
            const int right = parseAnd(depth);
            FilterExpression::Node node;
            node.kind = FilterExpression::Kind::Or;
            node.left = left;
            node.right = right;
            left = add(std::move(node));
        }
        return left;
    }

    int parseAnd(int depth)
    {
        int left = parseNot(depth);
        while (peek().kind == Tok::And) {
            take();
            const int right = parseNot(depth);
            FilterExpression::Node node;
            node.kind = FilterExpression::Kind::And;
            node.left = left;
            node.right = right;
            // The joined node becomes the left operand of the next one, so a chain groups from the
            // left.
            left = add(std::move(node));
        }
        return left;
    }

    int parseNot(int depth)
    {
        // Both ways of nesting, a parenthesis and a not, come through here with depth raised by
        // one, so this single check bounds them. Depth 200 is accepted and 201 is refused.
        if (depth > maxDepth) {
            fail(m_text, "nested too deeply", peek().pos);
        }
        if (peek().kind == Tok::Not) {
            take();
            FilterExpression::Node node;
            node.kind = FilterExpression::Kind::Not;
            // Not takes the next factor alone: "not A = 1 and B = 2" is the And of a negated A and
            // a plain B.
            node.left = parseNot(depth + 1);
            return add(std::move(node));
        }
        return parseFactor(depth);
    }

    int parseFactor(int depth)
    {
        // The reference stays valid while later tokens are taken, because the token list does not
        // change after construction.
        const Token& t = take();
        if (t.kind == Tok::LParen) {
            const int inner = parseOr(depth + 1);
            if (peek().kind != Tok::RParen) {
                fail(m_text, "missing ')'", peek().pos);
            }
            take();
            // Parentheses leave no node of their own; they shape the tree through the order in
            // which nodes are added.
            return inner;
        }
        if (t.kind != Tok::Name) {
            fail(m_text,
                 t.kind == Tok::End ? std::string("expression expected")
                                    : "field name expected before '" + t.text + "'",
                 t.pos);
        }
        FilterExpression::Node node;
        node.field = t.text;
        const Token& op = take();
        if (op.kind != Tok::Op) {
            fail(m_text, "comparison operator expected after " + t.text, op.pos);
        }
        using Op = FilterExpression::Op;
        static const std::pair<const char*, Op> ops[] = { { "=", Op::Eq }, { "<>", Op::Ne }, { "<", Op::Lt },
                                                          { ">", Op::Gt }, { "<=", Op::Le }, { ">=", Op::Ge } };
        bool known = false;
        for (const auto& [name, value] : ops) {
            if (op.text == name) {
                node.op = value;
                known = true;
            }
        }
        if (!known) {
            fail(m_text, "unknown operator '" + op.text + "'", op.pos);
        }
        const Token& constant = take();
        if (constant.kind != Tok::String && constant.kind != Tok::Number) {
            fail(m_text, "constant expected after " + op.text, constant.pos);
        }
        // An unquoted number must parse in full. A quoted constant that is no number is fine and
        // stays text.
        if (constant.kind == Tok::Number && !parseNumber(constant.text, node.number)) {
            fail(m_text, "malformed number '" + constant.text + "'", constant.pos);
        }
        node.constant = constant.text;
        // Quoted constants are tried as numbers too, so Price > '20' compares numerically when the
        // field is numeric.
        node.constantIsNumber = parseNumber(node.constant, node.number);
        node.constantIsAscii = std::all_of(
            node.constant.begin(), node.constant.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (node.constantIsAscii) {
            // Folding once here spares the test of each record from folding the constant again.
            node.foldedConstant = paradox::lowerAscii(node.constant);
        }
        return add(std::move(node));
    }

    // Held by reference like the node list, so both must outlive the parser; parse meets this by
    // running it as a temporary.
    const std::string& m_text;
    std::vector<Token> m_tokens;
    std::vector<FilterExpression::Node>& m_nodes;
    std::size_t m_pos = 0;
};

// Decodes one UTF-8 code point at s[i]; malformed bytes come through as themselves.
char32_t nextCodePoint(std::string_view s, std::size_t& i)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // A lead byte at the very end has nothing to join with and is returned alone, which also keeps
    // the next read inside the text.
    if (c < 0x80 || i + 1 >= s.size()) {
        ++i;
        return c;
    }
    const unsigned char d = static_cast<unsigned char>(s[i + 1]);
    if ((c & 0xE0) == 0xC0 && (d & 0xC0) == 0x80) {
        i += 2;
        // The bytes C3 84 give 3 << 6 | 4 = 0xC4, which foldCase turns into 0xE4.
        return (char32_t(c & 0x1F) << 6) | (d & 0x3F);
    }
    if ((c & 0xF0) == 0xE0 && i + 2 < s.size() && (d & 0xC0) == 0x80
        && (static_cast<unsigned char>(s[i + 2]) & 0xC0) == 0x80) {
        const char32_t cp = (char32_t(c & 0x0F) << 12) | (char32_t(d & 0x3F) << 6) | (s[i + 2] & 0x3F);
        i += 3;
        return cp;
    }
    // Four-byte sequences land here too and come through byte by byte. At least one byte is
    // consumed in any case, so the loop in compareText ends.
    ++i;
    return c;
}

// Lower case of ASCII and Latin-1 letters; others unchanged.
char32_t foldCase(char32_t c)
{
    if (c >= 'A' && c <= 'Z') {
        return c + 32;
    }
    // In this range capitals lie 32 below their small letters; 0xD7 is the multiplication sign and
    // has no small form.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
        return c + 32;
    }
    return c;
}

// Three-way text comparison; prefixOnly stops when b runs out (a starts with b gives 0).
int compareText(std::string_view a, std::string_view b, bool ci, bool prefixOnly)
{
    if (!ci) {
        if (prefixOnly) {
            // The result tells only match from mismatch, not order. That is enough because
            // textComparison sets the prefix flag for = and <> alone.
            return a.substr(0, std::min(a.size(), b.size())).compare(b) == 0 && a.size() >= b.size() ? 0 : 1;
        }
        const int r = a.compare(b);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        char32_t x;
        char32_t y;
        if (ca < 0x80 && cb < 0x80) {
            // ASCII on both sides, the common case: no decoding needed.
            x = foldCase(ca);
            y = foldCase(cb);
            ++i;
            ++j;
        } else {
            // Either side may be ASCII here; the decoder returns such a byte unchanged, and each
            // index advances by its own character's length.
            x = foldCase(nextCodePoint(a, i));
            y = foldCase(nextCodePoint(b, j));
        }
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    if (j == b.size()) {
        // b is used up: a is equal, or longer. With prefixOnly the longer text still counts as a
        // match, so "Abc" against "ab" gives 0.
        return (i == a.size() || prefixOnly) ? 0 : 1;
    }
    // a ran out first and is a proper beginning of b, so it sorts before it.
    return -1;
}

// Equality of text with an all-ASCII constant already in small letters, without regard to case.
// A non-ASCII character never folds to an ASCII one, so bytes can be compared one by one.
bool equalsFoldedAscii(std::string_view text, std::string_view folded, bool prefixOnly)
{
    if (text.size() < folded.size() || (!prefixOnly && text.size() != folded.size())) {
        return false;
    }
    for (std::size_t i = 0; i < folded.size(); ++i) {
        if (paradox::lowerAscii(text[i]) != folded[i]) {
            return false;
        }
    }
    return true;
}

// cmp is the sign of the record's value against the constant, in that order; swapping them would
// reverse the four ordering operators.
bool applyOp(FilterExpression::Op op, int cmp)
{
    using Op = FilterExpression::Op;
    switch (op) {
    case Op::Eq:
        return cmp == 0;
    case Op::Ne:
        return cmp != 0;
    case Op::Lt:
        return cmp < 0;
    case Op::Gt:
        return cmp > 0;
    case Op::Le:
        return cmp <= 0;
    case Op::Ge:
        return cmp >= 0;
    }
    return false;
}

// How one comparison node compares text under the given options.
struct TextComparison
{
    bool foldedAscii; // = or <> without regard to case, against the constant in small letters
    bool prefix; // a trailing-* prefix test
    std::string_view constant; // the constant to compare with, without the prefix mark
};

// Shared by eval and cellTest. For = 'Ab*' without regard to case it gives the folded constant
// "ab" with both flags set. The view points into the node, so it must not outlive it.
TextComparison textComparison(const FilterExpression::Node& n, bool ci, bool partial)
{
    using Op = FilterExpression::Op;
    const bool equality = n.op == Op::Eq || n.op == Op::Ne;
    // With < or > the star is an ordinary character. The constant '*' leaves an empty prefix,
    // which matches any text, blank ones included.
    const bool prefix = partial && equality && !n.constant.empty() && n.constant.back() == '*';
    const bool foldedAscii = equality && ci && n.constantIsAscii;
    std::string_view constant = foldedAscii ? n.foldedConstant : n.constant;
    if (prefix) {
        constant.remove_suffix(1);
    }
    return { foldedAscii, prefix, constant };
}

// Tests a text against a comparison as textComparison prepared it.
bool compareCell(bool foldedAscii,
                 FilterExpression::Op op,
                 std::string_view text,
                 std::string_view constant,
                 bool ci,
                 bool prefix)
{
    if (foldedAscii) {
        // Only = and <> arrive here, so anything that is not = wants the opposite answer.
        return equalsFoldedAscii(text, constant, prefix) == (op == FilterExpression::Op::Eq);
    }
    return applyOp(op, compareText(text, constant, ci, prefix));
}

} // namespace

FilterExpression FilterExpression::parse(const std::string& text)
{
    FilterExpression f;
    f.m_text = text;
    if (std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); })) {
        // A blank filter has no names to resolve, so it counts as bound at once.
        f.m_bound = true;
        return f;
    }
    Parser(f.m_text, f.m_nodes).run();
    return f;
}

std::vector<std::string> FilterExpression::fieldNames() const
{
    // A field used in two comparisons is listed twice.
    std::vector<std::string> names;
    for (const Node& n : m_nodes) {
        if (n.kind == Kind::Compare) {
            names.push_back(n.field);
        }
    }
    return names;
}

void FilterExpression::bind(const std::function<int(std::string_view)>& fieldIndex)
{
    for (Node& n : m_nodes) {
        if (n.kind == Kind::Compare) {
            const int index = fieldIndex(n.field);
            if (index < 0) {
                throw EFilterError("Invalid filter \"" + m_text + "\": field '" + n.field + "' not found");
            }
            n.fieldIndex = index;
        }
    }
    // Set after the loop, so a first bind that throws on an unknown name leaves the filter unbound
    // and matches refuses it.
    m_bound = true;
}

bool FilterExpression::matches(const std::function<FilterOperand(int field)>& value,
                               bool caseInsensitive,
                               bool partialCompare) const
{
    if (m_nodes.empty()) {
        return true;
    }
    if (!m_bound) {
        throw std::logic_error("Filter \"" + m_text + "\" tested before its fields were bound");
    }
    // The root is the last node, as the parser leaves it.
    return eval(static_cast<int>(m_nodes.size()) - 1, value, caseInsensitive, partialCompare);
}

bool FilterExpression::eval(int index, const std::function<FilterOperand(int)>& value, bool ci, bool partial) const
{
    const Node& n = m_nodes[static_cast<std::size_t>(index)];
    switch (n.kind) {
    case Kind::And:
        // The right side is evaluated only if the left has not decided the result, so value may
        // not be called for every field.
        return eval(n.left, value, ci, partial) && eval(n.right, value, ci, partial);
    case Kind::Or:
        return eval(n.left, value, ci, partial) || eval(n.right, value, ci, partial);
    case Kind::Not:
        return !eval(n.left, value, ci, partial);
    case Kind::Compare:
        break;
    }
    const FilterOperand v = value(n.fieldIndex);
    if (v.isNumeric && n.constantIsNumber) {
        double x = 0;
        // As a result a blank Price passes Price < 5, and also <= and <>, but fails =, > and >=.
        if (v.isNull || !parseNumber(v.text, x)) {
            // A blank number sorts before every number.
            return applyOp(n.op, -1);
        }
        return applyOp(n.op, x < n.number ? -1 : (x > n.number ? 1 : 0));
    }
    // Null text reads as empty text, so "Name = ''" picks the blank names.
    const std::string_view text = v.isNull ? std::string_view() : std::string_view(v.text);
    const TextComparison c = textComparison(n, ci, partial);
    return compareCell(c.foldedAscii, n.op, text, c.constant, ci, c.prefix);
}

std::optional<FilterCellTest> FilterExpression::cellTest(const std::function<bool(int field)>& isNumeric,
                                                         bool caseInsensitive,
                                                         bool partialCompare) const
{
    // A lone node is bound to be a comparison, since And, Or and Not add their operands first. The
    // empty filter gives no cell test either.
    if (m_nodes.size() != 1) {
        return std::nullopt;
    }
    if (!m_bound) {
        throw std::logic_error("Filter \"" + m_text + "\" compiled before its fields were bound");
    }
    const Node& n = m_nodes.front();
    // Such a pair compares by value, where '20' and '20.0' are equal, and a cell test knows only
    // text.
    if (n.constantIsNumber && isNumeric(n.fieldIndex)) {
        return std::nullopt;
    }
    const TextComparison c = textComparison(n, caseInsensitive, partialCompare);
    FilterCellTest test;
    test.m_mode = c.foldedAscii ? FilterCellTest::Mode::FoldedAscii : FilterCellTest::Mode::Text;
    test.m_op = static_cast<int>(n.op);
    test.m_field = n.fieldIndex;
    // Copied out of the node, so the test can outlive the expression it came from.
    test.m_constant = std::string(c.constant);
    test.m_prefix = c.prefix;
    test.m_caseInsensitive = caseInsensitive;
    return test;
}

bool FilterCellTest::matches(std::string_view text) const
{
    return compareCell(m_mode == Mode::FoldedAscii,
                       static_cast<FilterExpression::Op>(m_op),
                       text,
                       m_constant,
                       m_caseInsensitive,
                       m_prefix);
}

// Keeps the order of the rows it reads. At most last - first rows are written, so out needs room
// for that many.
std::size_t FilterCellTest::select(std::span<const std::string_view> cells,
                                   const int* rows,
                                   std::size_t first,
                                   std::size_t last,
                                   int* out) const
{
    // One loop per kind of comparison, each with its test inlined.
    std::size_t n = 0;
    const auto run = [&](auto passes) {
        for (std::size_t i = first; i < last; ++i) {
            const int row = rows ? rows[i] : static_cast<int>(i);
            if (passes(cells[static_cast<std::size_t>(row)])) {
                out[n++] = row;
            }
        }
    };
    if (m_mode == Mode::FoldedAscii) {
        // The operator is read once before the loop, and the shared comparison is skipped because
        // only = and <> use this mode.
        const bool eq = static_cast<FilterExpression::Op>(m_op) == FilterExpression::Op::Eq;
        run([&](std::string_view text) { return equalsFoldedAscii(text, m_constant, m_prefix) == eq; });
    } else {
        run([&](std::string_view text) { return matches(text); });
    }
    return n;
}

bool FilterCellTest::narrows(const FilterCellTest& wider) const
{
    // A text that starts with (or is) this constant starts with wider's, when wider's constant
    // starts this one and both compare bytes the same way: byte for byte, or ASCII letters folded.
    // Other comparisons (code points folded, orderings) are not narrowed.
    const auto eq = static_cast<int>(FilterExpression::Op::Eq);
    const bool bytewise = m_mode == Mode::FoldedAscii || !m_caseInsensitive;
    // "Abc*" narrows "Ab*", but not the other way round. The wider test must be a prefix test;
    // this one may be an exact match, since a text equal to "Abc" also starts with "Ab".
    return bytewise && m_field == wider.m_field && m_mode == wider.m_mode
        && m_caseInsensitive == wider.m_caseInsensitive && m_op == eq && wider.m_op == eq && wider.m_prefix
        && std::string_view(m_constant).starts_with(wider.m_constant);
}

} // namespace qel::data
