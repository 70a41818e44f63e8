// LocalSqlResult: the rows of one local SQL statement, in one of two forms.
// Collected: read out of SQLite once and kept column by column, one view of text per cell. A
// longer text cell that SQLite hands on unchanged from a column cache of a table of the
// statement (ParadoxVirtualTableData) is kept as a view into that cache, which the result
// holds; every other value is copied into the result's own storage.
// Over records: every column of one table, the result holding only which record each row is;
// a cell is read from the table when asked for, so that columns nobody shows (long memos) are
// never decoded. The columns the statement itself read (its conditions and order) are laid out
// in the result's order at once, since filters and the grid read those for every row.
// Every value reads as the UTF-8 text SQLite gives for it (whole numbers in decimal), or as
// null; each column keeps its declared type (the source column's, when the result column is a
// plain column reference) and the storage class of its first non-null value.
// Usage: auto r = sql.query("SELECT * FROM Material"); std::string s; use(r.view(row, 1, s));
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace qel::paradox {
class ParadoxTable;
}

namespace qel::data {

class ParadoxVirtualTableData;

struct LocalSqlColumn
{
    std::string name; // as SQLite names the result column ("ID", "Brand_Sales")
    std::string declaredType; // the source column's declared type; empty for an expression
    int valueType = 0; // SQLite storage class of the first non-null value; 0 when all null
    std::vector<std::string_view> cells; // row r's text, a null data() for NULL; empty when read per cell
};

class LocalSqlResult
{
public:
    using Sources = std::vector<std::shared_ptr<const ParadoxVirtualTableData>>;

    // The records a result over one table's records shows, and what reads them.
    struct RecordRows
    {
        std::shared_ptr<const ParadoxVirtualTableData> data; // the table's column caches
        std::shared_ptr<const paradox::ParadoxTable> table; // held while the result lives
        std::vector<std::uint32_t> rows; // row r of the result is record rows[r]
    };

    LocalSqlResult() = default;

    // Steps stmt to its end, reading every row; sources are the tables the statement may read,
    // whose column caches cells may point into. Throws EDatabaseError with SQLite's message when
    // a step fails; label names the statement in that message.
    static LocalSqlResult collect(sqlite3_stmt* stmt, const std::string& label, Sources sources = {});

    // A result over every column of records.table, named and typed as stmt's result columns
    // (a prepared "SELECT *" of that table), with the columns marked in laidOut (bit c: column
    // c; bit 63: every column past it) laid out at once. Text and whole-number columns only.
    static LocalSqlResult overRecords(sqlite3_stmt* stmt, RecordRows records, std::uint64_t laidOut);

    int columnCount() const { return static_cast<int>(m_columns.size()); }
    std::size_t rowCount() const { return m_rows; }
    const LocalSqlColumn& column(int index) const { return m_columns.at(static_cast<std::size_t>(index)); }

    // row < rowCount(), column < columnCount().
    bool isNull(std::size_t row, int column) const;
    // The cell's text, empty for NULL; it stays valid while the result lives and scratch is
    // unchanged (scratch holds it when it has no place of its own).
    std::string_view view(std::size_t row, int column, std::string& scratch) const;
    std::string text(std::size_t row, int column) const;

    // Whether the rows are records read per cell (overRecords); cells kept as views into the
    // tables' column caches, and cells copied; for tests and benchmarks.
    bool overRecords() const { return m_records != nullptr; }
    std::size_t sharedCells() const { return m_store.shared; }
    std::size_t copiedCells() const { return m_store.copied; }

private:
    // Storage of copied cells: chunks of ChunkSize, and a chunk of its own for a large cell.
    struct CellStore
    {
        std::vector<std::unique_ptr<char[]>> chunks;
        std::vector<std::unique_ptr<char[]>> large;
        std::size_t chunkUsed = 0; // bytes used of the last chunk
        std::size_t copied = 0;
        std::size_t shared = 0;
        std::string_view store(const char* text, std::size_t size);
        void adopt(CellStore&& other);
    };
    std::string_view store(const char* text, std::size_t size) { return m_store.store(text, size); }
    // The cell read from its record (results over records).
    std::string_view recordCell(std::size_t row, int column, std::string& scratch) const;
    void layOut(int column);

    std::vector<LocalSqlColumn> m_columns;
    std::size_t m_rows = 0;
    Sources m_sources; // hold the column caches that cells point into
    std::shared_ptr<const RecordRows> m_records; // results over records
    CellStore m_store;
};

} // namespace qel::data
