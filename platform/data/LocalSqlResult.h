// LocalSqlResult: the rows of one local SQL statement, copied out of SQLite once and kept
// column by column (one text buffer per column) so that large results stay compact.
// Every value is kept as the UTF-8 text SQLite gives for it (whole numbers in decimal), with
// its own null flag; each column keeps its declared type (the source column's, when the result
// column is a plain column reference) and the storage class of its first non-null value.
// Usage: auto r = sql.query("SELECT * FROM Material"); for (row...) use(r.text(row, 1));
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace qel::data {

struct LocalSqlColumn
{
    std::string name; // as SQLite names the result column ("ID", "Brand_Sales")
    std::string declaredType; // the source column's declared type; empty for an expression
    int valueType = 0; // SQLite storage class of the first non-null value; 0 when all null
    std::string buffer; // every row's text, one after the other
    std::vector<std::size_t> ends; // end of row r's text in buffer
    std::vector<bool> nulls; // row r is NULL
};

class LocalSqlResult
{
public:
    LocalSqlResult() = default;

    // Steps stmt to its end, copying every row. Throws EDatabaseError with SQLite's message
    // when a step fails; label names the statement in that message.
    static LocalSqlResult collect(sqlite3_stmt* stmt, const std::string& label);

    int columnCount() const { return static_cast<int>(m_columns.size()); }
    std::size_t rowCount() const { return m_rows; }
    const LocalSqlColumn& column(int index) const { return m_columns.at(static_cast<std::size_t>(index)); }

    // row < rowCount(), column < columnCount(); text is empty for NULL.
    bool isNull(std::size_t row, int column) const { return m_columns[static_cast<std::size_t>(column)].nulls[row]; }
    std::string_view text(std::size_t row, int column) const;

private:
    std::vector<LocalSqlColumn> m_columns;
    std::size_t m_rows = 0;
};

} // namespace qel::data
