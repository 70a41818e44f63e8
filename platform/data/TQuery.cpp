// TQuery: statement lines, running the statement on open, and the result's fields and cells.
#include "platform/data/TQuery.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/LocalSql.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TSession.h"
#include "platform/paradox/AsciiCase.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

namespace qel::data {

namespace {

// Field type and size of a result column: by the declared type of its source column (as the
// SQL module declares them), else by the storage class of its first value.
std::pair<TFieldType, int> fieldTypeOf(const LocalSqlColumn& column)
{
    const std::string decl = paradox::upperAscii(column.declaredType);
    // The type word ends at the first blank or parenthesis, so "CHAR(30)" gives "CHAR".
    const std::string word = decl.substr(0, decl.find_first_of(" ("));
    if (word == "CHAR" || word == "VARCHAR") {
        int size = 0;
        const auto open = decl.find('(');
        if (open != std::string::npos) {
            // Parsing stops at the closing parenthesis, giving 30 for "CHAR(30)". Without a
            // length, or with an unreadable one, size stays 0.
            std::from_chars(decl.data() + open + 1, decl.data() + decl.size(), size);
        }
        return { TFieldType::String, size };
    }
    static const std::pair<const char*, TFieldType> byWord[] = {
        { "CLOB", TFieldType::Memo },          { "TEXT", TFieldType::Memo },
        { "SMALLINT", TFieldType::SmallInt },  { "INTEGER", TFieldType::Integer },
        { "INT", TFieldType::Integer },        { "AUTOINC", TFieldType::AutoInc },
        { "FLOAT", TFieldType::Float },        { "REAL", TFieldType::Float },
        { "MONEY", TFieldType::Currency },     { "BCD", TFieldType::Bcd },
        { "DATE", TFieldType::Date },          { "TIME", TFieldType::Time },
        { "TIMESTAMP", TFieldType::DateTime }, { "LOGICAL", TFieldType::Boolean },
        { "BLOB", TFieldType::Blob },          { "BYTES", TFieldType::Bytes },
    };
    for (const auto& [name, type] : byWord) {
        if (word == name) {
            return { type, 0 };
        }
    }
    // Reached when the declared type is empty or not in the table above, as for a computed column.
    // Text and null values both fall to String.
    switch (column.valueType) {
    case SQLITE_INTEGER:
        return { TFieldType::Integer, 0 };
    case SQLITE_FLOAT:
        return { TFieldType::Float, 0 };
    case SQLITE_BLOB:
        return { TFieldType::Blob, 0 };
    default:
        return { TFieldType::String, 0 };
    }
}

} // namespace

void TQuery::TSQLLines::Clear()
{
    // Closes before the lines change, so if closing throws, the old statement is still in place.
    m_owner.Close();
    m_lines.clear();
}

void TQuery::TSQLLines::Add(const std::string& line)
{
    m_owner.Close();
    m_lines.push_back(line);
}

std::string TQuery::TSQLLines::Text() const
{
    std::string text;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (i > 0) {
            text += '\n';
        }
        text += m_lines[i];
    }
    return text;
}

// Splits at newlines and drops a carriage return before each. "a\r\nb\n" gives "a" and "b": the
// empty piece after the last newline is not kept, but blank lines in between are, so "a\n\nb"
// gives three lines.
void TQuery::TSQLLines::SetText(const std::string& text)
{
    m_owner.Close();
    m_lines.clear();
    std::size_t start = 0;
    // After a trailing newline start equals the size. substr accepts that position and returns an
    // empty string, which ends the loop through the branch for the last piece.
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (end == std::string::npos) {
            if (!line.empty()) {
                m_lines.push_back(std::move(line));
            }
            break;
        }
        m_lines.push_back(std::move(line));
        start = end + 1;
    }
}

TQuery::TQuery(QObject* parent)
    : TDataSet(parent)
    , m_sql(*this)
{
}

TQuery::~TQuery()
{
    // The base class cannot reach doClose once this part is gone.
    try {
        Close();
    } catch (...) {
    }
}

void TQuery::SetDatabaseName(const std::string& name)
{
    // An open query is attached to the database it was opened on, so the name can change only
    // after Close.
    if (Active()) {
        throw EDatabaseError(DbErrorKind::TableBusy, Name() + ": Cannot change the database of an open query");
    }
    m_databaseName = name;
}

void TQuery::doOpen()
{
    const std::string statement = m_sql.Text();
    // all_of is also true for an empty statement, so no lines and blank lines fail alike. The cast
    // is needed because isspace is undefined for negative char values, which bytes of UTF-8 text
    // can be.
    if (std::all_of(
            statement.begin(), statement.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); })) {
        throw EDatabaseError(DbErrorKind::Sql, Name() + ": No SQL statement available");
    }
    // For a directory path the session may create a temporary connection here, so it can still be
    // disconnected.
    TDatabase* db = Session().databaseFor(m_databaseName);
    if (!db->Connected()) {
        db->SetConnected(true);
    }
    try {
        m_result = LocalSql::of(*db).query(statement);
    } catch (const EDatabaseError& e) {
        // Rethrown with the same kind, so callers can still branch on it; only the query's name is
        // put in front of the message.
        throw EDatabaseError(e.kind(), Name().empty() ? std::string(e.what()) : Name() + ": " + e.what());
    }

    std::vector<std::unique_ptr<TField>> fields;
    std::set<std::string> used; // upper-case names already given
    for (int c = 0; c < m_result.columnCount(); ++c) {
        const LocalSqlColumn& col = m_result.column(c);
        std::string name = col.name;
        // Names are compared without regard to ASCII case, and suffixes are tried until one is
        // free. Columns Name, NAME and Name become Name, NAME_1 and Name_2; the third finds NAME_1
        // already taken.
        for (int n = 1; used.count(paradox::upperAscii(name)); ++n) {
            name = col.name + "_" + std::to_string(n);
        }
        used.insert(paradox::upperAscii(name));
        const auto [type, size] = fieldTypeOf(col);
        // The field's index is its column number in m_result, which the base cell methods use to
        // find the cell, so the two must stay in step.
        fields.push_back(std::make_unique<TField>(this, c, name, type, size));
    }
    setFields(std::move(fields));
    // Set only once the result and fields are complete, so doClose after a failed open of a closed
    // query has nothing to detach. Attaching lets a disconnect close this query.
    m_database = db;
    db->attachDataSet(this);
}

void TQuery::doClose()
{
    // The pointer is null when the open failed early or the database has been destroyed. Detaching
    // the last dataset of a temporary connection disconnects it, which also gives up its tables
    // and their locks.
    if (m_database) {
        m_database->detachDataSet(this);
    }
    m_database = nullptr;
    // Replacing the result with an empty one releases the rows, which would otherwise stay in
    // memory until the next open.
    m_result = LocalSqlResult();
}

int TQuery::baseRowCount() const
{
    return static_cast<int>(m_result.rowCount());
}

std::string TQuery::baseCellText(int baseRow, int field) const
{
    return m_result.text(static_cast<std::size_t>(baseRow), field);
}

std::string_view TQuery::baseCellView(int baseRow, int field, std::string& scratch) const
{
    // The result receives the caller's scratch string, so use the view only while both scratch and
    // the open result are unchanged.
    return m_result.view(static_cast<std::size_t>(baseRow), field, scratch);
}

bool TQuery::baseCellIsNull(int baseRow, int field) const
{
    return m_result.isNull(static_cast<std::size_t>(baseRow), field);
}

} // namespace qel::data
