// LocalSqlResult: copying a statement's rows out of SQLite.
#include "platform/data/LocalSqlResult.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/ParadoxVirtualTable.h"

#include <sqlite3.h>

namespace qel::data {

LocalSqlResult LocalSqlResult::collect(sqlite3_stmt* stmt, const std::string& label)
{
    LocalSqlResult r;
    const int n = sqlite3_column_count(stmt);
    r.m_columns.resize(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c) {
        LocalSqlColumn& col = r.m_columns[static_cast<std::size_t>(c)];
        const char* name = sqlite3_column_name(stmt, c);
        col.name = name ? name : "";
        const char* decl = sqlite3_column_decltype(stmt, c);
        col.declaredType = decl ? decl : "";
    }
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) {
            break;
        }
        if (rc != SQLITE_ROW) {
            throw EDatabaseError(takeModuleFailure().value_or(DbErrorKind::Sql),
                                 std::string(sqlite3_errmsg(sqlite3_db_handle(stmt))) + " in statement: " + label);
        }
        for (int c = 0; c < n; ++c) {
            LocalSqlColumn& col = r.m_columns[static_cast<std::size_t>(c)];
            const int type = sqlite3_column_type(stmt, c);
            if (type == SQLITE_NULL) {
                col.nulls.push_back(true);
            } else {
                if (col.valueType == 0) {
                    col.valueType = type;
                }
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                const int bytes = sqlite3_column_bytes(stmt, c);
                if (text) {
                    col.buffer.append(text, static_cast<std::size_t>(bytes));
                }
                col.nulls.push_back(false);
            }
            col.ends.push_back(col.buffer.size());
        }
        ++r.m_rows;
    }
    return r;
}

std::string_view LocalSqlResult::text(std::size_t row, int column) const
{
    const LocalSqlColumn& col = m_columns[static_cast<std::size_t>(column)];
    const std::size_t begin = row == 0 ? 0 : col.ends[row - 1];
    return std::string_view(col.buffer).substr(begin, col.ends[row] - begin);
}

} // namespace qel::data
