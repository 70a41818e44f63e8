// ParadoxVirtualTableData: column caches and the declared schema of one table for the SQL module.
#include "platform/data/ParadoxVirtualTableData.h"

#include "platform/data/ParadoxVirtualTableCollation.h"
#include "platform/paradox/ParallelFor.h"
#include "platform/paradox/read/ParadoxTable.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <exception>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace qel::data {

using paradox::FieldType;

struct ParadoxVirtualTableData::TextColumn
{
    std::string buffer; // every row's text, one after the other
    // End of row r's text in buffer, with NullMark set when the row holds no value: one array,
    // so that reading a cell out of row order touches one place.
    std::vector<std::uint64_t> ends;
    static constexpr std::uint64_t NullMark = std::uint64_t { 1 } << 63;
};

struct ParadoxVirtualTableData::IntegerLookup
{
    std::vector<std::pair<std::int64_t, std::uint32_t>> entries; // (value, row), sorted; nulls left out
    std::vector<std::uint32_t> rows; // rows of entries, same order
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

std::string quoteIdentifier(std::string_view name)
{
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    return out + "\"";
}

// The ascii sort order is byte order; every other Paradox order is a language order, which the
// intl collation approximates. Old headers name no order: their order byte 0 is ascii.
bool isAsciiOrder(const paradox::TableHeader& header)
{
    std::string lower;
    for (char c : header.sortOrderName) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (lower.empty()) {
        return header.sortOrder == 0;
    }
    return lower.rfind("ascii", 0) == 0;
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
    m_binaryText = isAsciiOrder(table->header());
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

std::unique_ptr<ParadoxVirtualTableData::TextColumn>
ParadoxVirtualTableData::decodeColumn(const paradox::ParadoxTable& table, int column) const
{
    const auto field = static_cast<std::size_t>(column);
    const bool alpha = table.fields()[field].type == FieldType::Alpha;
    auto col = std::make_unique<TextColumn>();
    col->ends.reserve(m_rowCount);
    for (std::size_t r = 0; r < m_rowCount; ++r) {
        const bool null = table.isNull(r, field);
        if (!null && alpha) {
            col->buffer += table.text(r, field);
        } else if (!null) {
            // Memo and the other text kinds: take the decoded text without another copy.
            const paradox::Value v = table.value(r, field);
            col->buffer += v.isText() ? v.toText() : v.toDisplayString();
        }
        col->ends.push_back(col->buffer.size() | (null ? TextColumn::NullMark : 0));
    }
    col->buffer.shrink_to_fit();
    return col;
}

const ParadoxVirtualTableData::TextColumn& ParadoxVirtualTableData::textColumn(const paradox::ParadoxTable& table,
                                                                               int column)
{
    auto& slot = m_text[static_cast<std::size_t>(column)];
    if (!slot) {
        slot = decodeColumn(table, column);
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
                decoded[k] = decodeColumn(table, missing[k]);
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

bool ParadoxVirtualTableData::text(const paradox::ParadoxTable& table,
                                   std::size_t row,
                                   int column,
                                   std::string_view& out)
{
    const TextColumn& col = textColumn(table, column);
    const std::uint64_t end = col.ends[row];
    if (end & TextColumn::NullMark) {
        return false;
    }
    const std::uint64_t begin = row == 0 ? 0 : col.ends[row - 1] & ~TextColumn::NullMark;
    out = std::string_view(col.buffer.data() + begin, end - begin);
    return true;
}

void ParadoxVirtualTableData::textBuffers(std::vector<std::string_view>& out) const
{
    for (const auto& col : m_text) {
        if (col && !col->buffer.empty()) {
            out.emplace_back(col->buffer);
        }
    }
}

void ParadoxVirtualTableData::prefetchRow(std::size_t row) const
{
    for (const auto& col : m_text) {
        if (col) {
            __builtin_prefetch(col->ends.data() + row);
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
    std::vector<Item> items(m_rowCount);
    const OrderTerm first = terms.empty() ? OrderTerm {} : terms.front();
    const bool firstIsText = !terms.empty() && kind(first.column) == Kind::Text;
    for (std::size_t r = 0; r < m_rowCount; ++r) {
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
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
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

std::span<const std::uint32_t>
ParadoxVirtualTableData::rowsWithInteger(const paradox::ParadoxTable& table, int column, std::int64_t value)
{
    auto& slot = m_lookups[static_cast<std::size_t>(column)];
    if (!slot) {
        auto lookup = std::make_unique<IntegerLookup>();
        lookup->entries.reserve(m_rowCount);
        for (std::size_t r = 0; r < m_rowCount; ++r) {
            if (!table.isNull(r, static_cast<std::size_t>(column))) {
                lookup->entries.emplace_back(table.integer(r, static_cast<std::size_t>(column)),
                                             static_cast<std::uint32_t>(r));
            }
        }
        std::sort(lookup->entries.begin(), lookup->entries.end());
        lookup->rows.reserve(lookup->entries.size());
        for (const auto& e : lookup->entries) {
            lookup->rows.push_back(e.second);
        }
        slot = std::move(lookup);
    }
    const auto& entries = slot->entries;
    const auto lo = std::lower_bound(entries.begin(), entries.end(), std::make_pair(value, std::uint32_t { 0 }));
    const auto hi = std::upper_bound(
        entries.begin(), entries.end(), std::make_pair(value, std::numeric_limits<std::uint32_t>::max()));
    return std::span<const std::uint32_t>(slot->rows)
        .subspan(static_cast<std::size_t>(lo - entries.begin()), static_cast<std::size_t>(hi - lo));
}

} // namespace qel::data
