// TQuery: a dataset over the result of one local SQL statement of a database. Open runs the
// statement (the lines of SQL joined by newlines) and keeps every row of the result in memory;
// the result is read-only. Filter, Filtered and FilterOptions work as on every dataset, and the
// filter text stays with the query across Close, a new statement and Open.
// Fields are named after the result columns (a repeated name gets "_1", "_2", ...) and typed
// after the source column when the column is a plain column of a table, otherwise after the
// first value.
// Usage:
//   TQuery q; q.SetDatabaseName("QEL");
//   q.Close(); q.SQL().Clear(); q.SQL().Add("SELECT * FROM Material ORDER BY Name"); q.Open();
//   std::string id = q.Fields(0)->AsString();
#pragma once

#include "platform/data/LocalSqlResult.h"
#include "platform/data/TDataSet.h"

#include <QPointer>

#include <string>
#include <vector>

namespace qel::data {

class TDatabase;

class TQuery : public TDataSet
{
    Q_OBJECT
public:
    // The statement as a list of lines. Changing it closes the query, since the rows it holds
    // would no longer answer the statement.
    class TSQLLines
    {
    public:
        explicit TSQLLines(TQuery& owner)
            : m_owner(owner)
        {
        }
        void Clear();
        void Add(const std::string& line);
        int Count() const { return static_cast<int>(m_lines.size()); }
        const std::string& operator[](int index) const { return m_lines.at(static_cast<std::size_t>(index)); }
        // The lines joined by newlines.
        std::string Text() const;
        void SetText(const std::string& text); // one line per newline-separated segment

    private:
        TQuery& m_owner;
        std::vector<std::string> m_lines;
    };

    explicit TQuery(QObject* parent = nullptr);
    ~TQuery() override;

    // The connection's name ("QEL") or a directory path. Settable only while closed.
    const std::string& DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const std::string& name);

    TSQLLines& SQL() { return m_sql; }
    const TSQLLines& SQL() const { return m_sql; }

protected:
    // Runs the statement through the database's local SQL; throws EDatabaseError naming the
    // query and carrying the engine's message.
    void doOpen() override;
    void doClose() override;
    int baseRowCount() const override;
    std::string baseCellText(int baseRow, int field) const override;
    std::string_view baseCellView(int baseRow, int field, std::string& scratch) const override;
    bool baseCellIsNull(int baseRow, int field) const override;
    // The column's cells where the result holds them laid out.
    std::span<const std::string_view> baseColumnCells(int field) const override { return m_result.column(field).cells; }

private:
    std::string m_databaseName;
    TSQLLines m_sql;
    LocalSqlResult m_result;
    QPointer<TDatabase> m_database; // while open
};

} // namespace qel::data
