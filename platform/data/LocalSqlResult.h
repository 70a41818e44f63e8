// LocalSqlResult: the rows of one local SQL statement, read out of SQLite once and kept column
// by column, one view of text per cell. A longer text cell that SQLite hands on unchanged from
// a column cache of a table of the statement (ParadoxVirtualTableData) is kept as a view into
// that cache, which the result holds; every other value is copied into the result's own storage.
// Every value reads as the UTF-8 text SQLite gives for it (whole numbers in decimal), or as
// null; each column keeps its declared type (the source column's, when the result column is a
// plain column reference) and the storage class of its first non-null value.
// Usage: auto r = sql.query("SELECT * FROM Material"); for (row...) use(r.text(row, 1));
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace qel::data {

class ParadoxVirtualTableData;

struct LocalSqlColumn
{
    std::string name; // as SQLite names the result column ("ID", "Brand_Sales")
    std::string declaredType; // the source column's declared type; empty for an expression
    int valueType = 0; // SQLite storage class of the first non-null value; 0 when all null
    std::vector<std::string_view> cells; // row r's text; a null data() for NULL
};

class LocalSqlResult
{
public:
    using Sources = std::vector<std::shared_ptr<const ParadoxVirtualTableData>>;

    LocalSqlResult() = default;

    // Steps stmt to its end, reading every row; sources are the tables the statement may read,
    // whose column caches cells may point into. Throws EDatabaseError with SQLite's message when
    // a step fails; label names the statement in that message.
    static LocalSqlResult collect(sqlite3_stmt* stmt, const std::string& label, Sources sources = {});

    int columnCount() const { return static_cast<int>(m_columns.size()); }
    std::size_t rowCount() const { return m_rows; }
    const LocalSqlColumn& column(int index) const { return m_columns.at(static_cast<std::size_t>(index)); }

    // row < rowCount(), column < columnCount(); text is empty for NULL.
    bool isNull(std::size_t row, int column) const
    {
        return m_columns[static_cast<std::size_t>(column)].cells[row].data() == nullptr;
    }
    std::string_view text(std::size_t row, int column) const
    {
        const std::string_view v = m_columns[static_cast<std::size_t>(column)].cells[row];
        return v.data() ? v : std::string_view();
    }

    // Cells kept as views into the tables' column caches, and cells copied; for tests and
    // benchmarks.
    std::size_t sharedCells() const { return m_sharedCells; }
    std::size_t copiedCells() const { return m_copiedCells; }

private:
    std::string_view store(const char* text, std::size_t size);

    std::vector<LocalSqlColumn> m_columns;
    std::size_t m_rows = 0;
    Sources m_sources; // hold the column caches that cells point into
    std::vector<std::unique_ptr<char[]>> m_chunks; // storage of copied cells, ChunkSize each
    std::vector<std::unique_ptr<char[]>> m_large; // copied cells too large for a chunk, one each
    std::size_t m_chunkUsed = 0; // bytes used of the last chunk
    std::size_t m_sharedCells = 0;
    std::size_t m_copiedCells = 0;
};

} // namespace qel::data
