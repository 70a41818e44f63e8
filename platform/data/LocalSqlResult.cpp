// LocalSqlResult: reading a statement's rows out of SQLite.
#include "platform/data/LocalSqlResult.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/EngineErrors.h"
#include "platform/data/ParadoxVirtualTable.h"
#include "platform/data/ParadoxVirtualTableData.h"
#include "platform/paradox/ParallelFor.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <iterator>

namespace qel::data {

namespace {

// Copied cells go into chunks of this size; a larger cell gets a chunk of its own.
constexpr std::size_t ChunkSize = 1 << 20;

// Rows worth a thread of their own when a column is laid out.
constexpr std::size_t RowsPerPiece = 8192;

// Texts up to this size are copied even when they could be viewed where the table holds them:
// short cells (names, types) then lie together in the result's order, which is the order a
// filter pass and the grid read them in, and the copy costs little memory.
constexpr std::size_t ShortText = 48;

// A non-null pointer for empty texts, which must still read as not null.
constexpr char Empty[1] = "";

// The column caches of the statement's tables, found again whenever one more is decoded.
class CacheRanges
{
public:
    explicit CacheRanges(const LocalSqlResult::Sources& sources)
        : m_sources(sources)
    {
    }

    // Whether [text, text + size) lies inside one of the caches.
    bool contains(const char* text, std::size_t size)
    {
        if (find(text, size)) {
            return true;
        }
        std::size_t decoded = 0;
        for (const auto& s : m_sources) {
            decoded += s->decodedTextColumns();
        }
        if (decoded == m_decoded) {
            return false;
        }
        m_decoded = decoded;
        m_ranges.clear();
        for (const auto& s : m_sources) {
            s->textBuffers(m_ranges);
        }
        return find(text, size);
    }

private:
    bool find(const char* text, std::size_t size)
    {
        const std::less<const char*> before;
        for (std::size_t k = 0; k < m_ranges.size(); ++k) {
            const std::size_t i = (m_last + k) % m_ranges.size();
            const std::string_view r = m_ranges[i];
            if (!before(text, r.data()) && !before(r.data() + r.size(), text)
                && size <= static_cast<std::size_t>(r.data() + r.size() - text)) {
                m_last = i;
                return true;
            }
        }
        return false;
    }

    const LocalSqlResult::Sources& m_sources;
    std::vector<std::string_view> m_ranges;
    std::size_t m_decoded = 0;
    std::size_t m_last = 0;
};

// The first n result columns of stmt with their names and declared types, without cells.
std::vector<LocalSqlColumn> namedColumns(sqlite3_stmt* stmt, int n)
{
    std::vector<LocalSqlColumn> columns(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c) {
        LocalSqlColumn& col = columns[static_cast<std::size_t>(c)];
        const char* name = sqlite3_column_name(stmt, c);
        col.name = name ? name : "";
        const char* decl = sqlite3_column_decltype(stmt, c);
        col.declaredType = decl ? decl : "";
    }
    return columns;
}

} // namespace

std::string_view LocalSqlResult::CellStore::store(const char* text, std::size_t size)
{
    ++copied;
    if (size == 0) {
        return std::string_view(Empty, 0);
    }
    if (size > ChunkSize / 4) {
        large.push_back(std::make_unique_for_overwrite<char[]>(size));
        std::memcpy(large.back().get(), text, size);
        return std::string_view(large.back().get(), size);
    }
    if (chunks.empty() || chunkUsed + size > ChunkSize) {
        chunks.push_back(std::make_unique_for_overwrite<char[]>(ChunkSize));
        chunkUsed = 0;
    }
    char* at = chunks.back().get() + chunkUsed;
    std::memcpy(at, text, size);
    chunkUsed += size;
    return std::string_view(at, size);
}

void LocalSqlResult::CellStore::adopt(CellStore&& other)
{
    if (!other.chunks.empty()) {
        chunkUsed = other.chunkUsed; // the other's last chunk is the one being filled now
    }
    std::move(other.chunks.begin(), other.chunks.end(), std::back_inserter(chunks));
    std::move(other.large.begin(), other.large.end(), std::back_inserter(large));
    copied += other.copied;
    shared += other.shared;
    other = CellStore {};
}

LocalSqlResult LocalSqlResult::collect(sqlite3_stmt* stmt, const std::string& label, Sources sources)
{
    LocalSqlResult r;
    r.m_sources = std::move(sources);
    CacheRanges caches(r.m_sources);
    const int n = sqlite3_column_count(stmt);
    r.m_columns = namedColumns(stmt, n);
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
                col.cells.emplace_back();
                continue;
            }
            if (col.valueType == 0) {
                col.valueType = type;
            }
            if (type == SQLITE_TEXT) {
                // The bytes as they are, without the terminating zero sqlite3_column_text would
                // add (by copying) to a cell that comes straight from a column cache.
                const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, c));
                const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(stmt, c));
                if (text && bytes > ShortText && caches.contains(text, bytes)) {
                    col.cells.emplace_back(text, bytes);
                    ++r.m_store.shared;
                } else {
                    col.cells.push_back(r.store(text, text ? bytes : 0));
                }
                continue;
            }
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            const int bytes = sqlite3_column_bytes(stmt, c);
            col.cells.push_back(r.store(text, text ? static_cast<std::size_t>(bytes) : 0));
        }
        ++r.m_rows;
    }
    return r;
}

LocalSqlResult LocalSqlResult::overRecords(sqlite3_stmt* stmt, RecordRows records, std::uint64_t laidOut)
{
    LocalSqlResult r;
    r.m_rows = records.rows.size();
    const ParadoxVirtualTableData& data = *records.data;
    const paradox::ParadoxTable& table = *records.table;
    r.m_records = std::make_shared<const RecordRows>(std::move(records));
    const int n = data.columnCount();
    r.m_columns = namedColumns(stmt, n);
    for (int c = 0; c < n; ++c) {
        LocalSqlColumn& col = r.m_columns[static_cast<std::size_t>(c)];
        // The storage class SQLite would have given the column's first value that is not null.
        const auto& rows = r.m_records->rows;
        const bool hasValue
            = std::any_of(rows.begin(), rows.end(), [&](std::uint32_t row) { return !data.isNull(table, row, c); });
        if (hasValue) {
            col.valueType = data.kind(c) == ParadoxVirtualTableData::Kind::Integer ? SQLITE_INTEGER : SQLITE_TEXT;
        }
    }
    for (int c = 0; c < n; ++c) {
        if (((laidOut >> std::min(c, 63)) & 1U) != 0) {
            r.layOut(c);
        }
    }
    return r;
}

std::string_view LocalSqlResult::recordCell(std::size_t row, int column, std::string& scratch) const
{
    const RecordRows& records = *m_records;
    const std::size_t record = records.rows[row];
    if (records.data->kind(column) == ParadoxVirtualTableData::Kind::Integer) {
        if (records.data->isNull(*records.table, record, column)) {
            return {};
        }
        char digits[24];
        const auto end
            = std::to_chars(digits, digits + sizeof digits, records.data->integer(*records.table, record, column)).ptr;
        scratch.assign(digits, end);
        return scratch;
    }
    std::string_view text;
    try {
        if (!records.data->cellText(*records.table, record, column, scratch, text)) {
            return {};
        }
    } catch (const std::exception& e) {
        throw databaseError(e); // a memo read only now, in a damaged block
    }
    return text;
}

void LocalSqlResult::layOut(int column)
{
    LocalSqlColumn& col = m_columns[static_cast<std::size_t>(column)];
    col.cells.resize(m_rows);
    // Pieces of rows are laid out side by side, each copying into a store of its own.
    const std::size_t pieces = paradox::piecesFor(m_rows, RowsPerPiece);
    std::vector<CellStore> stores(pieces);
    paradox::parallelPieces(m_rows, pieces, [&](std::size_t piece, std::size_t begin, std::size_t end) {
        CellStore& cells = stores[piece];
        std::string scratch;
        for (std::size_t row = begin; row < end; ++row) {
            const std::string_view cell = recordCell(row, column, scratch);
            if (!cell.data()) {
                continue;
            }
            if (cell.data() == scratch.data() || cell.size() <= ShortText) {
                // Decoded cells need a place of their own; short ones are copied so that a pass
                // over the column reads them one after the other.
                col.cells[row] = cells.store(cell.data(), cell.size());
            } else {
                col.cells[row] = cell;
                ++cells.shared;
            }
        }
    });
    for (CellStore& cells : stores) {
        m_store.adopt(std::move(cells));
    }
}

bool LocalSqlResult::isNull(std::size_t row, int column) const
{
    const LocalSqlColumn& col = m_columns[static_cast<std::size_t>(column)];
    if (!col.cells.empty() || !m_records) {
        return col.cells[row].data() == nullptr;
    }
    return m_records->data->isNull(*m_records->table, m_records->rows[row], column);
}

std::string_view LocalSqlResult::view(std::size_t row, int column, std::string& scratch) const
{
    const LocalSqlColumn& col = m_columns[static_cast<std::size_t>(column)];
    const std::string_view v = !col.cells.empty() || !m_records ? col.cells[row] : recordCell(row, column, scratch);
    return v.data() ? v : std::string_view();
}

std::string LocalSqlResult::text(std::size_t row, int column) const
{
    std::string scratch;
    return std::string(view(row, column, scratch));
}

} // namespace qel::data
