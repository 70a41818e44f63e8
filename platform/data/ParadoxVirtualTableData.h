// ParadoxVirtualTableData: one Paradox table's records as the SQL module reads them.
// Text columns are decoded once, on first use, into one buffer per column so that the module
// can hand SQLite pointers that stay valid for the life of this object; integer columns get a
// sorted (value, row) lookup on first use for equality searches.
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
    std::vector<std::uint8_t> blob(const paradox::ParadoxTable& table, std::size_t row, int column) const;

    // Decodes, side by side on a few threads, the text columns named in columns that are not
    // decoded yet (bit c: column c; bit 63: also every column past it, as SQLite's colUsed
    // marks them). A statement reading a whole large table would otherwise decode its columns
    // one after the other on first use. Throws what decoding throws.
    void prepareTextColumns(const paradox::ParadoxTable& table, std::uint64_t columns);

    // Rows whose integer column equals value, ascending. Integer columns only.
    std::span<const std::uint32_t> rowsWithInteger(const paradox::ParadoxTable& table, int column, std::int64_t value);

    // Name of the collation registered for the "intl" family of sort orders.
    static constexpr const char* IntlCollation = "paradox_intl";

private:
    struct TextColumn;
    struct IntegerLookup;
    const TextColumn& textColumn(const paradox::ParadoxTable& table, int column);
    std::unique_ptr<TextColumn> decodeColumn(const paradox::ParadoxTable& table, int column) const;

    std::string m_name;
    std::weak_ptr<const paradox::ParadoxTable> m_table;
    std::size_t m_rowCount = 0;
    std::string m_schema;
    std::vector<Kind> m_kinds;
    std::vector<std::unique_ptr<TextColumn>> m_text; // per column, built on first use
    std::vector<std::unique_ptr<IntegerLookup>> m_lookups; // per column, built on first use
    bool m_binaryText = true; // text columns use SQLite's byte order (ascii sort order)
};

} // namespace qel::data
