// ParadoxVirtualTableData: column caches and the declared schema of one table for the SQL module.
#include "platform/data/ParadoxVirtualTableData.h"

#include "platform/data/ParadoxVirtualTableCollation.h"
#include "platform/data/SqlIdentifier.h"
#include "platform/paradox/ByteBuffer.h"
#include "platform/paradox/ParallelFor.h"
#include "platform/paradox/ParallelSort.h"
#include "platform/paradox/collate/Collation.h"
#include "platform/paradox/read/ParadoxTable.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace qel::data {

using paradox::FieldType;

struct ParadoxVirtualTableData::TextColumn
{
    // Row r's UTF-8 text, a null data() when the row holds no value. Text stored in ASCII is
    // read where the table holds it; only text that needs decoding has a copy in a buffer.
    std::vector<std::string_view> cells;
    std::vector<std::string> buffers; // the decoded cells, one after the other, per piece of rows
    std::vector<std::shared_ptr<const paradox::ByteBuffer>> storage; // keeps the table's bytes that cells point into
    std::vector<std::string_view> ranges; // where cells may point: the buffers and the table's bytes
};

namespace {

// Whole-number fields (2 or 4 bytes) are stored big-endian with the top bit inverted, so their
// bytes read as an unsigned number order the records like their values, and a blank field (all
// bytes zero) reads 0, below every value.
std::uint32_t storedKey(const std::uint8_t* p, unsigned size)
{
    std::uint32_t key = 0;
    for (unsigned i = 0; i < size; ++i) {
        key = (key << 8) | p[i];
    }
    return key;
}

// The keys of one field of a table's records.
class StoredKeys
{
public:
    StoredKeys(const paradox::ParadoxTable& table, const paradox::FieldDef& f)
        : m_records(table.recordStarts())
        , m_offset(f.offset)
        , m_size(f.storedSize)
    {
    }
    std::size_t size() const { return m_records.size(); }
    // Asks the processor to fetch the row's key, for a pass that knows which row comes later.
    void prefetch(std::size_t row) const { __builtin_prefetch(m_records[row] + m_offset); }
    std::uint32_t operator[](std::size_t row) const
    {
        const std::uint8_t* p = m_records[row] + m_offset;
        if (m_size == 4) {
            std::uint32_t word;
            std::memcpy(&word, p, sizeof word);
            return std::endian::native == std::endian::little ? __builtin_bswap32(word) : word;
        }
        return storedKey(p, m_size);
    }

private:
    std::span<const std::uint8_t* const> m_records;
    std::size_t m_offset;
    unsigned m_size;
};

// The stored key of a value, or 0 when no record of the field can hold it: out of the field's
// range, or the one value whose bytes are those of a blank field.
std::uint32_t storedKeyOf(std::int64_t value, unsigned size)
{
    const unsigned bits = size * 8;
    const std::int64_t half = std::int64_t { 1 } << (bits - 1);
    if (value < -half || value >= half) {
        return 0;
    }
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(value + half));
}

// Whether the keys never decrease from one record to the next. A keyed table holds its records
// in key order, so for its first field this is the rule; it is checked all the same, in one pass
// (threads of its own start too slowly to make this pass, bound by memory, any faster).
bool keysInFileOrder(const StoredKeys& keys)
{
    // Records wider than a cache line each cost a fetch from memory: ask for them well ahead.
    constexpr std::size_t Ahead = 32;
    std::uint32_t previous = 0;
    for (std::size_t r = 0; r < keys.size(); ++r) {
        if (r + Ahead < keys.size()) {
            keys.prefetch(r + Ahead);
        }
        const std::uint32_t key = keys[r];
        if (key < previous) {
            return false;
        }
        previous = key;
    }
    return true;
}

// The rows of the records with a value, grouped by key in ascending order, rows ascending within
// a key. Keys of link tables lie close together (ids), so the rows are counted into their places
// and a key's group is found by its position; keys spread too far for that are sorted, and a
// key's group is found by binary search.
class KeyGroups
{
public:
    explicit KeyGroups(const StoredKeys& stored);
    std::span<const std::uint32_t> rowsWith(std::uint32_t key) const;

private:
    std::vector<std::uint32_t> m_rows;
    std::uint32_t m_lowest = 0; // counted: the key of the first group
    std::vector<std::uint32_t> m_starts; // counted: group k's rows are m_rows[m_starts[k], m_starts[k + 1])
    std::vector<std::uint32_t> m_keys; // sorted: the key of each of m_rows
};

KeyGroups::KeyGroups(const StoredKeys& stored)
{
    const std::size_t count = stored.size();
    std::vector<std::uint32_t> all(count);
    std::uint32_t lowest = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t highest = 0;
    std::size_t withValue = 0;
    for (std::size_t r = 0; r < count; ++r) {
        all[r] = stored[r];
        if (all[r] != 0) {
            lowest = std::min(lowest, all[r]);
            highest = std::max(highest, all[r]);
            ++withValue;
        }
    }
    if (withValue == 0) {
        return;
    }
    m_rows.resize(withValue);
    const std::uint64_t span = std::uint64_t { highest } - lowest + 1;
    if (span <= 4 * std::uint64_t { withValue } + 4096) {
        m_lowest = lowest;
        m_starts.assign(static_cast<std::size_t>(span) + 1, 0);
        for (const std::uint32_t key : all) {
            if (key != 0) {
                ++m_starts[key - lowest + 1];
            }
        }
        for (std::size_t k = 1; k < m_starts.size(); ++k) {
            m_starts[k] += m_starts[k - 1];
        }
        std::vector<std::uint32_t> next(m_starts.begin(), m_starts.end() - 1);
        for (std::size_t r = 0; r < count; ++r) {
            if (all[r] != 0) {
                m_rows[next[all[r] - lowest]++] = static_cast<std::uint32_t>(r);
            }
        }
        return;
    }
    std::size_t n = 0;
    for (std::size_t r = 0; r < count; ++r) {
        if (all[r] != 0) {
            m_rows[n++] = static_cast<std::uint32_t>(r);
        }
    }
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](std::uint32_t a, std::uint32_t b) { return all[a] < all[b]; });
    m_keys.resize(withValue);
    for (std::size_t i = 0; i < withValue; ++i) {
        m_keys[i] = all[m_rows[i]];
    }
}

std::span<const std::uint32_t> KeyGroups::rowsWith(std::uint32_t key) const
{
    const std::span<const std::uint32_t> rows(m_rows);
    if (!m_starts.empty()) {
        if (key < m_lowest || key - m_lowest + 1 >= m_starts.size()) {
            return {};
        }
        const std::size_t k = key - m_lowest;
        return rows.subspan(m_starts[k], m_starts[k + 1] - m_starts[k]);
    }
    const auto [lo, hi] = std::equal_range(m_keys.begin(), m_keys.end(), key);
    return rows.subspan(static_cast<std::size_t>(lo - m_keys.begin()), static_cast<std::size_t>(hi - lo));
}

} // namespace

// How the equality searches of one integer column find their rows, by the column's stored keys.
struct ParadoxVirtualTableData::IntegerLookup
{
    bool inFileOrder = false; // keys never decrease from row to row: search the records themselves
    std::optional<KeyGroups> groups; // otherwise
};

namespace {

ParadoxVirtualTableData::Kind kindOf(FieldType type)
{
    using Kind = ParadoxVirtualTableData::Kind;
    switch (type) {
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
        return Kind::Integer;
    case FieldType::Number:
    case FieldType::Money:
    case FieldType::Bcd:
        return Kind::Real;
    case FieldType::Blob:
    case FieldType::Ole:
    case FieldType::Graphic:
    case FieldType::Bytes:
        return Kind::Blob;
    default:
        return Kind::Text;
    }
}

// Declared types are chosen for their SQLite affinity (CHAR/CLOB: text, INT: integer, FLOA:
// real, BLOB: none) and name the Paradox type first so that a query can type its fields.
std::string declaredType(const paradox::FieldDef& f)
{
    switch (f.type) {
    case FieldType::Alpha:
        return "CHAR(" + std::to_string(f.size) + ")";
    case FieldType::Memo:
    case FieldType::FormattedMemo:
        return "CLOB";
    case FieldType::Short:
        return "SMALLINT";
    case FieldType::Long:
        return "INTEGER";
    case FieldType::AutoInc:
        return "AUTOINC INTEGER";
    case FieldType::Number:
        return "FLOAT";
    case FieldType::Money:
        return "MONEY FLOAT";
    case FieldType::Bcd:
        return "BCD FLOAT";
    case FieldType::Date:
        return "DATE CHAR";
    case FieldType::Time:
        return "TIME CHAR";
    case FieldType::Timestamp:
        return "TIMESTAMP CHAR";
    case FieldType::Logical:
        return "LOGICAL CHAR";
    case FieldType::Bytes:
        return "BYTES BLOB";
    case FieldType::Blob:
    case FieldType::Ole:
    case FieldType::Graphic:
        return "BLOB";
    }
    return "BLOB";
}

} // namespace

ParadoxVirtualTableData::ParadoxVirtualTableData(std::string name,
                                                 const std::shared_ptr<const paradox::ParadoxTable>& table)
    : m_name(std::move(name))
    , m_table(table)
{
    if (!table) {
        throw std::invalid_argument("No table for " + m_name);
    }
    m_rowCount = table->recordCount();
    if (m_rowCount > std::numeric_limits<std::uint32_t>::max()) {
        throw std::runtime_error("Table " + m_name + " has too many records");
    }
    m_binaryText = !paradox::isLanguageOrder(table->header());
    m_schema = "CREATE TABLE x(";
    const auto& fields = table->fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            m_schema += ", ";
        }
        std::string fieldName = fields[i].name.empty() ? "Field" + std::to_string(i + 1) : fields[i].name;
        m_schema += quoteIdentifier(fieldName) + " " + declaredType(fields[i]);
        m_kinds.push_back(kindOf(fields[i].type));
        if (m_kinds.back() == Kind::Text && !m_binaryText) {
            m_schema += std::string(" COLLATE ") + IntlCollation;
        }
    }
    m_schema += ")";
    m_text.resize(fields.size());
    m_lookups.resize(fields.size());
}

ParadoxVirtualTableData::~ParadoxVirtualTableData() = default;

bool ParadoxVirtualTableData::isNull(const paradox::ParadoxTable& table, std::size_t row, int column) const
{
    return table.isNull(row, static_cast<std::size_t>(column));
}

std::int64_t ParadoxVirtualTableData::integer(const paradox::ParadoxTable& table, std::size_t row, int column) const
{
    return table.integer(row, static_cast<std::size_t>(column));
}

double ParadoxVirtualTableData::real(const paradox::ParadoxTable& table, std::size_t row, int column) const
{
    const paradox::Value v = table.value(row, static_cast<std::size_t>(column));
    if (v.isDouble()) {
        return v.toDouble();
    }
    if (v.isInt()) {
        return static_cast<double>(v.toInt());
    }
    if (v.isText()) {
        // BCD arrives as decimal text.
        double d = 0;
        const std::string& s = v.toText();
        std::from_chars(s.data(), s.data() + s.size(), d);
        return d;
    }
    return 0;
}

namespace {

// The number of bytes at or above 0x80.
std::size_t highBytes(std::span<const std::uint8_t> bytes)
{
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        count += static_cast<std::size_t>(std::popcount(word & 0x8080808080808080ULL));
    }
    for (; i < bytes.size(); ++i) {
        count += bytes[i] >> 7;
    }
    return count;
}

std::string_view asView(std::span<const std::uint8_t> bytes)
{
    return { reinterpret_cast<const char*>(bytes.data()), bytes.size() };
}

bool isTextType(FieldType type)
{
    return type == FieldType::Alpha || type == FieldType::Memo || type == FieldType::FormattedMemo;
}

// A cell's text decoded from the table's code page (dates and the like as displayed).
std::string decodedText(const paradox::ParadoxTable& table, std::size_t row, std::size_t field)
{
    return isTextType(table.fields()[field].type) ? table.text(row, field) : table.value(row, field).toDisplayString();
}

} // namespace

bool ParadoxVirtualTableData::readsStoredText(const paradox::ParadoxTable& table, int column) const
{
    return isTextType(table.fields()[static_cast<std::size_t>(column)].type) && table.storesAsciiAsIs();
}

bool ParadoxVirtualTableData::cellText(const paradox::ParadoxTable& table,
                                       std::size_t row,
                                       int column,
                                       std::string& scratch,
                                       std::string_view& out) const
{
    if (const auto& decoded = m_text[static_cast<std::size_t>(column)]) {
        const std::string_view cell = decoded->cells[row];
        out = cell;
        return cell.data() != nullptr;
    }
    const auto field = static_cast<std::size_t>(column);
    if (table.isNull(row, field)) {
        return false;
    }
    if (readsStoredText(table, column)) {
        const auto bytes = table.storedText(row, field);
        if (highBytes(bytes) == 0) {
            out = asView(bytes);
            return true;
        }
    }
    scratch = decodedText(table, row, field);
    out = scratch;
    return true;
}

void ParadoxVirtualTableData::decodeRows(const paradox::ParadoxTable& table,
                                         int column,
                                         std::size_t begin,
                                         std::size_t end,
                                         TextColumn& col,
                                         std::string& buffer) const
{
    const auto field = static_cast<std::size_t>(column);
    const bool stored = readsStoredText(table, column);
    std::vector<std::pair<std::size_t, std::size_t>> decoded; // (row, offset in buffer)
    std::size_t bound = 0; // of the decoded text: a byte above 0x7F gives at most three in UTF-8
    for (std::size_t r = begin; r < end; ++r) {
        if (table.isNull(r, field)) {
            continue;
        }
        if (stored) {
            const auto bytes = table.storedText(r, field);
            const std::size_t high = highBytes(bytes);
            if (high == 0) {
                col.cells[r] = asView(bytes);
                continue;
            }
            bound += bytes.size() + 2 * high;
        }
        decoded.emplace_back(r, 0);
    }
    // The buffer is sized once, so that it never holds twice its text while growing.
    buffer.reserve(stored ? bound : 0);
    for (auto& [r, offset] : decoded) {
        offset = buffer.size();
        buffer += decodedText(table, r, field);
    }
    if (buffer.capacity() > buffer.size() + buffer.size() / 4) {
        buffer.shrink_to_fit();
    }
    for (std::size_t k = 0; k < decoded.size(); ++k) {
        const auto [row, from] = decoded[k];
        const std::size_t to = k + 1 < decoded.size() ? decoded[k + 1].second : buffer.size();
        col.cells[row] = std::string_view(buffer.data() + from, to - from);
    }
}

std::unique_ptr<ParadoxVirtualTableData::TextColumn>
ParadoxVirtualTableData::decodeColumn(const paradox::ParadoxTable& table, int column, bool split) const
{
    auto col = std::make_unique<TextColumn>();
    col->cells.resize(m_rowCount);
    // Pieces of rows decode side by side, each into a buffer of its own.
    const std::size_t pieces = split ? paradox::piecesFor(m_rowCount, RowsPerSortRun) : 1;
    col->buffers.resize(pieces);
    paradox::parallelPieces(m_rowCount, pieces, [&](std::size_t piece, std::size_t begin, std::size_t end) {
        decodeRows(table, column, begin, end, *col, col->buffers[piece]);
    });
    if (readsStoredText(table, column)) {
        for (auto& owner : table.storage(static_cast<std::size_t>(column))) {
            col->ranges.push_back(asView(*owner));
            col->storage.push_back(std::move(owner));
        }
    }
    for (const std::string& buffer : col->buffers) {
        if (!buffer.empty()) {
            col->ranges.emplace_back(buffer);
        }
    }
    return col;
}

const ParadoxVirtualTableData::TextColumn& ParadoxVirtualTableData::textColumn(const paradox::ParadoxTable& table,
                                                                               int column)
{
    auto& slot = m_text[static_cast<std::size_t>(column)];
    if (!slot) {
        slot = decodeColumn(table, column, true);
        ++m_decodedText;
    }
    return *slot;
}

void ParadoxVirtualTableData::prepareTextColumns(const paradox::ParadoxTable& table, std::uint64_t columns)
{
    std::vector<int> missing;
    for (int c = 0; c < columnCount(); ++c) {
        const bool used = ((columns >> std::min(c, 63)) & 1U) != 0;
        if (used && kind(c) == Kind::Text && !m_text[static_cast<std::size_t>(c)]) {
            missing.push_back(c);
        }
    }
    if (missing.size() < 2) {
        return; // one column decodes on first use as well
    }
    std::vector<std::unique_ptr<TextColumn>> decoded(missing.size());
    std::vector<std::exception_ptr> errors(missing.size());
    std::atomic<std::size_t> nextJob { 0 };
    // Each worker takes the next column still to do; the table is only read.
    const auto work = [&] {
        for (std::size_t k = nextJob++; k < missing.size(); k = nextJob++) {
            try {
                decoded[k] = decodeColumn(table, missing[k], false); // the columns share the threads
            } catch (...) {
                errors[k] = std::current_exception();
            }
        }
    };
    const std::size_t helpers = std::min<std::size_t>(paradox::workerThreads(), missing.size()) - 1;
    std::vector<std::thread> workers;
    try {
        for (std::size_t t = 0; t < helpers; ++t) {
            workers.emplace_back(work);
        }
    } catch (const std::system_error&) {
        // No more threads to be had: the ones started and this one do the rest.
    }
    work();
    for (auto& w : workers) {
        w.join();
    }
    for (std::size_t k = 0; k < missing.size(); ++k) {
        if (errors[k]) {
            std::rethrow_exception(errors[k]);
        }
    }
    for (std::size_t k = 0; k < missing.size(); ++k) {
        m_text[static_cast<std::size_t>(missing[k])] = std::move(decoded[k]);
        ++m_decodedText;
    }
}

void ParadoxVirtualTableData::checkMemoColumns(const paradox::ParadoxTable& table) const
{
    for (std::size_t field = 0; field < table.fields().size(); ++field) {
        const FieldType type = table.fields()[field].type;
        if (type == FieldType::Memo || type == FieldType::FormattedMemo) {
            paradox::parallelPieces(m_rowCount,
                                    paradox::piecesFor(m_rowCount, RowsPerSortRun),
                                    [&](std::size_t, std::size_t begin, std::size_t end) {
                                        for (std::size_t r = begin; r < end; ++r) {
                                            table.checkMemoReference(r, field);
                                        }
                                    });
        }
    }
}

bool ParadoxVirtualTableData::text(const paradox::ParadoxTable& table,
                                   std::size_t row,
                                   int column,
                                   std::string_view& out)
{
    const std::string_view cell = textColumn(table, column).cells[row];
    if (!cell.data()) {
        return false;
    }
    out = cell;
    return true;
}

void ParadoxVirtualTableData::textBuffers(std::vector<std::string_view>& out) const
{
    for (const auto& col : m_text) {
        if (col) {
            out.insert(out.end(), col->ranges.begin(), col->ranges.end());
        }
    }
}

void ParadoxVirtualTableData::prefetchRow(std::size_t row) const
{
    for (const auto& col : m_text) {
        if (col) {
            __builtin_prefetch(col->cells.data() + row);
        }
    }
}

bool ParadoxVirtualTableData::canOrderBy(int column) const
{
    return column >= 0 && column < columnCount() && (kind(column) == Kind::Text || kind(column) == Kind::Integer);
}

int ParadoxVirtualTableData::compareRows(const paradox::ParadoxTable& table,
                                         const OrderTerm& term,
                                         std::uint32_t a,
                                         std::uint32_t b)
{
    int c = 0;
    if (kind(term.column) == Kind::Text) {
        std::string_view x;
        std::string_view y;
        const bool hasX = text(table, a, term.column, x);
        const bool hasY = text(table, b, term.column, y);
        if (hasX != hasY) {
            c = hasX ? 1 : -1; // null first
        } else if (hasX) {
            c = m_binaryText ? x.compare(y) : compareIntl(x, y);
        }
    } else {
        const bool nullX = isNull(table, a, term.column);
        const bool nullY = isNull(table, b, term.column);
        if (nullX != nullY) {
            c = nullX ? -1 : 1;
        } else if (!nullX) {
            const std::int64_t x = integer(table, a, term.column);
            const std::int64_t y = integer(table, b, term.column);
            c = x < y ? -1 : (x > y ? 1 : 0);
        }
    }
    return term.descending ? -c : c;
}

std::span<const std::uint32_t> ParadoxVirtualTableData::sortedRows(const paradox::ParadoxTable& table,
                                                                   const std::vector<OrderTerm>& terms)
{
    for (const auto& [key, rows] : m_sorted) {
        if (key == terms) {
            return rows;
        }
    }
    for (const OrderTerm& t : terms) {
        if (!canOrderBy(t.column)) {
            throw std::invalid_argument("Table " + m_name + " cannot order by column " + std::to_string(t.column));
        }
    }
    // Items carry a number that orders like the first term's value wherever two numbers differ
    // (with nulls below everything), so that most comparisons stay in one flat array.
    struct Item
    {
        std::uint64_t prefix = 0;
        std::uint32_t row = 0;
        bool null = false;
    };
    // The terms' text columns are decoded here, so that the threads below only read them.
    for (const OrderTerm& t : terms) {
        if (kind(t.column) == Kind::Text) {
            (void)textColumn(table, t.column);
        }
    }
    std::vector<Item> items(m_rowCount);
    const OrderTerm first = terms.empty() ? OrderTerm {} : terms.front();
    const bool firstIsText = !terms.empty() && kind(first.column) == Kind::Text;
    paradox::parallelFor(m_rowCount, RowsPerSortRun, [&](std::size_t begin, std::size_t end) {
        for (std::size_t r = begin; r < end; ++r) {
            Item& item = items[r];
            item.row = static_cast<std::uint32_t>(r);
            if (terms.empty()) {
                continue;
            }
            if (firstIsText) {
                std::string_view v;
                item.null = !text(table, r, first.column, v);
                item.prefix = item.null ? 0 : (m_binaryText ? bytePrefix(v) : intlPrefix(v));
            } else {
                item.null = isNull(table, r, first.column);
                // Two's complement to an unsigned number of the same order.
                item.prefix = item.null
                    ? 0
                    : static_cast<std::uint64_t>(integer(table, r, first.column)) ^ (std::uint64_t { 1 } << 63);
            }
        }
    });
    // Ties go by row, so the order is the same however the sort is split across threads.
    paradox::parallelSort(items, RowsPerSortRun, [&](const Item& a, const Item& b) {
        std::size_t from = 0;
        if (!terms.empty()) {
            int c = 0;
            if (a.null != b.null) {
                c = a.null ? -1 : 1;
            } else if (a.prefix != b.prefix) {
                c = a.prefix < b.prefix ? -1 : 1;
            } else if (firstIsText && !a.null) {
                c = compareRows(table, OrderTerm { first.column, false }, a.row, b.row);
            }
            if (c != 0) {
                return first.descending ? c > 0 : c < 0;
            }
            from = 1;
        }
        for (std::size_t t = from; t < terms.size(); ++t) {
            const int c = compareRows(table, terms[t], a.row, b.row);
            if (c != 0) {
                return c < 0;
            }
        }
        return a.row < b.row;
    });
    std::vector<std::uint32_t> rows(m_rowCount);
    for (std::size_t i = 0; i < m_rowCount; ++i) {
        rows[i] = items[i].row;
    }
    m_sorted.emplace_back(terms, std::move(rows));
    return m_sorted.back().second;
}

std::vector<std::uint8_t>
ParadoxVirtualTableData::blob(const paradox::ParadoxTable& table, std::size_t row, int column) const
{
    const paradox::Value v = table.value(row, static_cast<std::size_t>(column));
    if (v.isBytes()) {
        return v.toBytes();
    }
    if (v.isText()) {
        return std::vector<std::uint8_t>(v.toText().begin(), v.toText().end());
    }
    return {};
}

ParadoxVirtualTableData::Rows
ParadoxVirtualTableData::rowsWithInteger(const paradox::ParadoxTable& table, int column, std::int64_t value)
{
    const paradox::FieldDef& f = table.fields().at(static_cast<std::size_t>(column));
    if (kind(column) != Kind::Integer || f.storedSize == 0 || f.storedSize > 4) {
        throw std::invalid_argument("Table " + m_name + " has no whole-number column " + std::to_string(column));
    }
    const StoredKeys stored(table, f);
    auto& slot = m_lookups[static_cast<std::size_t>(column)];
    if (!slot) {
        auto lookup = std::make_unique<IntegerLookup>();
        lookup->inFileOrder = keysInFileOrder(stored);
        if (!lookup->inFileOrder) {
            lookup->groups.emplace(stored);
        }
        slot = std::move(lookup);
    }
    Rows found;
    const std::uint32_t key = storedKeyOf(value, f.storedSize);
    if (key == 0) {
        return found;
    }
    if (slot->inFileOrder) {
        std::size_t lo = 0;
        std::size_t hi = m_rowCount;
        while (lo < hi) { // the first row whose key is not below key
            const std::size_t mid = lo + (hi - lo) / 2;
            if (stored[mid] < key) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        std::size_t end = lo;
        while (end < m_rowCount && stored[end] == key) {
            ++end;
        }
        found.first = lo;
        found.count = end - lo;
        return found;
    }
    found.isListed = true;
    found.listed = slot->groups->rowsWith(key);
    return found;
}

} // namespace qel::data
