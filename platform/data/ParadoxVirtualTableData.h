// ParadoxVirtualTableData: one Paradox table's records as the SQL module reads them.
// Text columns are read once, on first use, into one view per row that stays valid for the life
// of this object, so that the module can hand SQLite pointers to the text: text the table stores
// in ASCII is read where the table holds it (its stored bytes are kept for the column), other
// text is decoded into one buffer per column. A scan that reads only a few rows can instead take
// single cells (cellText) without decoding their columns. Equality searches on an integer column
// binary-search the records themselves when the column never decreases in file order (a keyed
// table's first field); other integer columns get a lookup of their rows grouped by value, built
// on first use.
// The table itself is held weakly: the database owns it, and when the database lets it go
// (disconnect) the owner of this object notices through expired() and builds a new one.
// Usage:
//   auto d = std::make_shared<ParadoxVirtualTableData>("Material", table);
//   std::string_view name = d->text(row, 1); auto rows = d->rowsWithInteger(0, 42);
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qel::paradox {
class ParadoxTable;
}

namespace qel::data {

class ParadoxVirtualTableData
{
public:
    // name: the table as the statement names it. table must not be null.
    ParadoxVirtualTableData(std::string name, const std::shared_ptr<const paradox::ParadoxTable>& table);
    ~ParadoxVirtualTableData();
    ParadoxVirtualTableData(const ParadoxVirtualTableData&) = delete;
    ParadoxVirtualTableData& operator=(const ParadoxVirtualTableData&) = delete;

    const std::string& name() const { return m_name; }
    // The table while the database still holds it; null once it has been let go.
    std::shared_ptr<const paradox::ParadoxTable> lock() const { return m_table.lock(); }
    bool expired() const { return m_table.expired(); }

    // The CREATE TABLE text the module declares: one column per field, in field order, with a
    // declared type naming the Paradox type and, for text, the collation of the table's sort order.
    const std::string& schema() const { return m_schema; }

    std::size_t rowCount() const { return m_rowCount; }
    int columnCount() const { return static_cast<int>(m_kinds.size()); }

    enum class Kind { Integer, Real, Text, Blob };
    Kind kind(int column) const { return m_kinds[static_cast<std::size_t>(column)]; }

    // Cell access; the caller holds lock() for the duration. row < rowCount().
    bool isNull(const paradox::ParadoxTable& table, std::size_t row, int column) const;
    std::int64_t integer(const paradox::ParadoxTable& table, std::size_t row, int column) const;
    double real(const paradox::ParadoxTable& table, std::size_t row, int column) const;
    // UTF-8 text into out; false for null. The view stays valid while this object lives.
    bool text(const paradox::ParadoxTable& table, std::size_t row, int column, std::string_view& out);
    // The same text and null of one cell without decoding its whole column: from the column's
    // cache once it is decoded, else the cell alone (text stored in ASCII read where the table
    // holds it, valid while the table lives; other text decoded into scratch). Text columns.
    bool cellText(const paradox::ParadoxTable& table,
                  std::size_t row,
                  int column,
                  std::string& scratch,
                  std::string_view& out) const;
    std::vector<std::uint8_t> blob(const paradox::ParadoxTable& table, std::size_t row, int column) const;

    // Asks the processor to fetch what reading the row's text cells needs, for a scan that
    // visits rows out of order and knows which comes next.
    void prefetchRow(std::size_t row) const;

    // Decodes, side by side on a few threads, the text columns named in columns that are not
    // decoded yet (bit c: column c; bit 63: also every column past it, as SQLite's colUsed
    // marks them). A statement reading a whole large table would otherwise decode its columns
    // one after the other on first use. Throws what decoding throws.
    void prepareTextColumns(const paradox::ParadoxTable& table, std::uint64_t columns);
    // Checks every memo value's place in the memo file without reading it, so that a statement
    // over a memo file that is missing or cut short fails at once, not when a cell is shown.
    // Throws ParadoxError.
    void checkMemoColumns(const paradox::ParadoxTable& table) const;

    // Rows a scan visits: the listed ones, or else the rows first .. first + count - 1.
    struct Rows
    {
        std::span<const std::uint32_t> listed;
        bool isListed = false;
        std::size_t first = 0;
        std::size_t count = 0;
        std::size_t size() const { return isListed ? listed.size() : count; }
        std::size_t operator[](std::size_t i) const { return isListed ? listed[i] : first + i; }
    };

    // Rows whose integer column equals value, ascending. Integer columns only.
    Rows rowsWithInteger(const paradox::ParadoxTable& table, int column, std::int64_t value);

    // One term of an ORDER BY the module delivers itself: a column and its direction.
    struct OrderTerm
    {
        int column = 0;
        bool descending = false;
        bool operator==(const OrderTerm&) const = default;
    };
    // Whether rows can be delivered in the order of this column under its declared collation
    // (text and whole-number columns).
    bool canOrderBy(int column) const;
    // Every row in the order of the terms as SQL orders them (nulls first when ascending, text
    // by the column's collation), ties in row order; sorted on first use and kept.
    std::span<const std::uint32_t> sortedRows(const paradox::ParadoxTable& table, const std::vector<OrderTerm>& terms);

    // Where the cells of the decoded columns lie (their buffers and the table's bytes they point
    // into), which never change while this object lives, and a count that grows whenever a
    // column is decoded.
    void textBuffers(std::vector<std::string_view>& out) const;
    std::size_t decodedTextColumns() const { return m_decodedText; }

    // The columns the latest scan of this table read (SQLite's colUsed, as in prepareTextColumns).
    void noteScanColumns(std::uint64_t columns) { m_scanColumns = columns; }
    std::uint64_t lastScanColumns() const { return m_scanColumns; }

    // Name of the collation registered for the "intl" family of sort orders.
    static constexpr const char* IntlCollation = "paradox_intl";

private:
    struct TextColumn;
    struct IntegerLookup;
    const TextColumn& textColumn(const paradox::ParadoxTable& table, int column);
    // split: decode pieces of rows side by side (when the column is decoded alone).
    std::unique_ptr<TextColumn> decodeColumn(const paradox::ParadoxTable& table, int column, bool split) const;
    void decodeRows(const paradox::ParadoxTable& table,
                    int column,
                    std::size_t begin,
                    std::size_t end,
                    TextColumn& col,
                    std::string& buffer) const;
    // Whether the column's text can be read where the table stores it (when it is ASCII).
    bool readsStoredText(const paradox::ParadoxTable& table, int column) const;
    // <0, 0, >0: row a against row b on one term, as SQL orders them.
    int compareRows(const paradox::ParadoxTable& table, const OrderTerm& term, std::uint32_t a, std::uint32_t b);

    // Rows worth a thread of their own when an order is sorted.
    static constexpr std::size_t RowsPerSortRun = 8192;

    std::string m_name;
    std::weak_ptr<const paradox::ParadoxTable> m_table;
    std::size_t m_rowCount = 0;
    std::string m_schema;
    std::vector<Kind> m_kinds;
    std::vector<std::unique_ptr<TextColumn>> m_text; // per column, built on first use
    std::vector<std::unique_ptr<IntegerLookup>> m_lookups; // per column, built on first use
    std::vector<std::pair<std::vector<OrderTerm>, std::vector<std::uint32_t>>> m_sorted; // orders built
    std::size_t m_decodedText = 0;
    std::uint64_t m_scanColumns = 0;
    bool m_binaryText = true; // text columns use SQLite's byte order (ascii sort order)
};

} // namespace qel::data
