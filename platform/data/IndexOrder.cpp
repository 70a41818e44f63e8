// IndexOrder: in-memory index orders and key comparison.
#include "platform/data/IndexOrder.h"

#include "platform/data/EDatabaseError.h"
#include "platform/paradox/ParallelFor.h"
#include "platform/paradox/ParallelSort.h"
#include "platform/paradox/collate/Collation.h"
#include "platform/paradox/index/IndexOrder.h"
#include "platform/paradox/read/ParadoxTable.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <numeric>

namespace qel::data {

using paradox::FieldType;

namespace {

// The first maxChars characters of UTF-8 text (continuation bytes stay with their character).
std::string cutToChars(const std::string& s, std::size_t maxChars)
{
    // Counts the bytes that begin a character and cuts just before the one that would exceed the
    // limit. "aéb" cut to 2 characters keeps 3 bytes, as é takes two.
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (chars == maxChars) {
                return s.substr(0, i);
            }
            ++chars;
        }
    }
    return s;
}

// Spaces and tabs around the number are ignored, but the rest must be a number to its last
// character: " 12 " gives 12 and "12x" gives nothing. Infinities and NaN, which std::from_chars
// can read, are refused too.
std::optional<double> parseNumber(const std::string& text)
{
    const auto b = text.find_first_not_of(" \t");
    if (b == std::string::npos) {
        return std::nullopt;
    }
    const auto e = text.find_last_not_of(" \t") + 1;
    double v = 0;
    auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, v);
    if (ec != std::errc() || ptr != text.data() + e || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

// Orders bytes as unsigned values, as the key code requires; when one text begins the other, the
// shorter comes first.
int compareBytes(std::string_view a, std::string_view b)
{
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c != 0) {
        return c < 0 ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

KeyPart::Kind partKind(paradox::IndexField::Kind kind)
{
    switch (kind) {
    case paradox::IndexField::Kind::Number:
        return KeyPart::Kind::Number;
    case paradox::IndexField::Kind::Text:
        return KeyPart::Kind::Text;
    case paradox::IndexField::Kind::Null:
        break;
    }
    return KeyPart::Kind::Null;
}

} // namespace

// Builds the whole order up front: field check, keys, then the sorted row numbers. The shared
// pointer keeps the table alive for as long as the order refers to it.
IndexOrder::IndexOrder(std::shared_ptr<const paradox::ParadoxTable> table, paradox::IndexDefinition def)
    : m_tableHold(std::move(table))
    , m_table(*m_tableHold)
    , m_def(std::move(def))
    , m_collation(paradox::textCollation(m_table.header(), m_def.caseInsensitive))
{
    const auto& fields = m_table.fields();
    // Checked before any key is built, because buildKeys and fieldName use these numbers as
    // indexes unchecked.
    for (int f : m_def.fields) {
        if (f < 0 || f >= static_cast<int>(fields.size())) {
            throw EDatabaseError(DbErrorKind::Corrupt,
                                 m_table.path().string() + ": index '" + m_def.name + "' names field number "
                                     + std::to_string(f + 1) + ", which the table does not have");
        }
    }
    const std::size_t n = m_table.recordCount();
    // The comparisons below read the finished keys through keyOf, so this has to come before any
    // sorting.
    buildKeys(n);

    m_rows.resize(n);
    std::iota(m_rows.begin(), m_rows.end(), 0);
    // Equal keys keep the physical order: the row number breaks ties, which makes a plain sort
    // stable. Tables usually lie in their primary order already.
    auto less = [this](int a, int b) {
        const int c = compareBytes(keyOf(a), keyOf(b));
        if (c != 0) {
            // Descending reverses the keys but not the tie-break: rows with equal keys still run
            // in ascending physical order.
            return m_def.descending ? c > 0 : c < 0;
        }
        return a < b;
    };
    // Besides tables already in order, this covers a definition without fields: every key is then
    // empty and the rows keep their physical order.
    if (std::is_sorted(m_rows.begin(), m_rows.end(), less)) {
        return;
    }
    sortRows();
}

void IndexOrder::buildKeys(std::size_t n)
{
    // The keys of consecutive row ranges are encoded on several threads (the table is only
    // read), each range into its own buffer, then laid end to end in row order.
    struct Piece
    {
        std::string bytes;
        std::vector<std::size_t> offsets; // into bytes, one per row
        std::exception_ptr error;
    };
    // A table with fewer than two pieces' worth of rows gets a single piece, and an empty one
    // still gets one, so the code below needs no special case.
    const std::size_t pieces = std::clamp<std::size_t>(n / RowsPerPiece, 1, paradox::workerThreads());
    std::vector<Piece> parts(pieces);
    for (std::size_t p = 0; p < pieces; ++p) {
        // Sized here, so that the buffers come from this thread's heap, not the workers'.
        const std::size_t rows = n * (p + 1) / pieces - n * p / pieces;
        parts[p].offsets.reserve(rows);
        parts[p].bytes.reserve(rows * (m_def.fields.size() * 12 + 4));
    }
    paradox::parallelFor(pieces, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t p = begin; p < end; ++p) {
            Piece& piece = parts[p];
            // The same formula gives the end of one piece and the start of the next, so no row is
            // missed or taken twice: 10 rows in 3 pieces split at 0, 3, 6 and 10.
            const std::size_t from = n * p / pieces;
            const std::size_t to = n * (p + 1) / pieces;
            try {
                KeyPart part;
                for (std::size_t r = from; r < to; ++r) {
                    // Noted before the row's fields are encoded, so it marks where the row's key
                    // begins.
                    piece.offsets.push_back(piece.bytes.size());
                    for (int f : m_def.fields) {
                        paradox::IndexField field
                            = paradox::indexField(m_table, r, static_cast<std::size_t>(f), m_collation);
                        part.kind = partKind(field.kind);
                        part.number = field.number;
                        part.text = std::move(field.text);
                        Key::encode(part, piece.bytes);
                    }
                }
            } catch (...) {
                // Kept with its piece and rethrown on the calling thread once the parallel loop
                // has ended; the failure of the earliest piece is the one reported.
                piece.error = std::current_exception();
            }
        }
    });
    std::vector<std::size_t> start(pieces + 1, 0); // of each piece in m_keyBytes
    for (std::size_t p = 0; p < pieces; ++p) {
        if (parts[p].error) {
            std::rethrow_exception(parts[p].error);
        }
        // A running sum: pieces of 30 and 20 bytes start at 0 and 30, and the last entry, 50, is
        // the total.
        start[p + 1] = start[p] + parts[p].bytes.size();
    }
    m_keyBytes.resize(start[pieces]);
    m_offsets.resize(n + 1);
    // The extra entry closes the last key, since keyOf takes a key's end from the next row's
    // offset.
    m_offsets[n] = start[pieces];
    paradox::parallelFor(pieces, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t p = begin; p < end; ++p) {
            Piece& piece = parts[p];
            if (!piece.bytes.empty()) { // an empty piece may hold no buffer at all
                // Each piece writes to its own stretch of the bytes and the offsets, so the
                // threads need no lock.
                std::memcpy(m_keyBytes.data() + start[p], piece.bytes.data(), piece.bytes.size());
            }
            const std::size_t from = n * p / pieces;
            for (std::size_t i = 0; i < piece.offsets.size(); ++i) {
                m_offsets[from + i] = start[p] + piece.offsets[i];
            }
            // Gives the piece's buffers up as soon as they are copied, so both copies of all keys
            // are not held until the end.
            piece = Piece {};
        }
    });
}

void IndexOrder::sortRows()
{
    // Sort flat items that carry the first 16 bytes of each key, so that most comparisons stay
    // in one contiguous array; only equal prefixes look at the whole keys.
    struct Item // no initialisers: the buffers below are filled by the threads
    {
        std::uint64_t high;
        std::uint64_t low;
        int row;
    };
    auto word = [](std::string_view key, std::size_t from) {
        std::uint64_t w = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            const std::size_t p = from + i;
            // The first byte goes to the top of the word, so comparing words as integers compares
            // the bytes in order. Missing bytes count as 0: the key 02 61 00 00 gives
            // 0x0261000000000000.
            w = (w << 8) | (p < key.size() ? static_cast<unsigned char>(key[p]) : 0u);
        }
        return w;
    };
    Buffer<Item> items(m_rows.size());
    paradox::parallelFor(items.size(), RowsPerPiece, [&](std::size_t begin, std::size_t end) {
        for (std::size_t r = begin; r < end; ++r) {
            const std::string_view key = keyOf(static_cast<int>(r));
            items[r] = Item { word(key, 0), word(key, 8), static_cast<int>(r) };
        }
    });
    const bool descending = m_def.descending;
    const auto less = [this, descending](const Item& a, const Item& b) {
        int c = 0;
        if (a.high != b.high) {
            c = a.high < b.high ? -1 : 1;
        } else if (a.low != b.low) {
            c = a.low < b.low ? -1 : 1;
        } else {
            // Padding can make a short key look equal to a longer one that goes on with zero
            // bytes, so equal words do not prove equal keys and the full keys decide.
            c = compareBytes(keyOf(a.row), keyOf(b.row));
        }
        if (c != 0) {
            return descending ? c > 0 : c < 0;
        }
        return a.row < b.row;
    };
    // Ties are broken by the row, so no two items are equal and the sorted order is one and the
    // same however the work is split.
    paradox::parallelSort(items, RowsPerPiece, less);
    for (std::size_t i = 0; i < items.size(); ++i) {
        m_rows[i] = items[i].row;
    }
}

// Takes a physical row number, not a position in the sorted order. The view points into the key
// buffer and is valid only as long as that buffer is.
std::string_view IndexOrder::keyOf(int physicalRow) const
{
    const auto r = static_cast<std::size_t>(physicalRow);
    return { m_keyBytes.data() + m_offsets[r], m_offsets[r + 1] - m_offsets[r] };
}

// keyField counts within the index, so it is first mapped to the table's own field number. Outside
// the index's fields the name is empty.
std::string IndexOrder::fieldName(int keyField) const
{
    if (keyField < 0 || keyField >= static_cast<int>(m_def.fields.size())) {
        return {};
    }
    return m_table.fields()[static_cast<std::size_t>(m_def.fields[static_cast<std::size_t>(keyField)])].name;
}

// Builds a sought value the way the rows' keys are built, with the same collation and the same
// null for blanks; a difference between the two would make seeks miss rows.
KeyPart IndexOrder::makeKeyPart(int keyField, const std::string& text) const
{
    if (keyField < 0 || keyField >= static_cast<int>(m_def.fields.size())) {
        if (m_def.fields.empty()) {
            throw EDatabaseError(DbErrorKind::UnknownIndex,
                                 m_table.path().string() + ": no index is selected, so there is no key to seek");
        }
        throw EDatabaseError(DbErrorKind::Invalid,
                             m_table.path().string() + ": more key values than index '" + m_def.name + "' has fields");
    }
    const auto& field = m_table.fields()[static_cast<std::size_t>(m_def.fields[static_cast<std::size_t>(keyField)])];
    KeyPart part;
    if (paradox::isNumericIndexType(field.type)) {
        const auto blank = text.find_first_not_of(" \t") == std::string::npos;
        if (blank) {
            // The part is still a null at this point, so a blank number seeks the rows without a
            // value.
            return part;
        }
        auto v = parseNumber(text);
        if (!v) {
            throw EDatabaseError(DbErrorKind::BadValue,
                                 "'" + text + "' is not a valid value for field '" + field.name + "' of "
                                     + m_table.path().filename().string());
        }
        part.kind = KeyPart::Kind::Number;
        part.number = *v;
        return part;
    }
    if (text.empty()) {
        // Only a truly empty text becomes a null; one made of spaces goes on as text.
        return part;
    }
    part.kind = KeyPart::Kind::Text;
    // A typed value longer than the field could not equal any stored one, so it is cut: "abcd" for
    // a field of size 3 seeks "abc". The cut comes before the collation key, as it counts the
    // characters of the value itself.
    part.text = (field.type == FieldType::Alpha && field.size > 0) ? cutToChars(text, field.size) : text;
    part.text = paradox::collationKey(part.text, m_collation);
    return part;
}

Key IndexOrder::makeKey(const std::vector<std::string>& values) const
{
    Key key;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Fewer values than the index has fields give a partial key that matches on the leading
        // fields; one too many makes makeKeyPart throw.
        key.push_back(makeKeyPart(static_cast<int>(i), values[i]));
    }
    return key;
}

// Negative means the row comes before the key in this index's order, so for a descending index the
// sign of the byte comparison is turned round at the end.
int IndexOrder::compare(int physicalRow, const Key& key) const
{
    const std::string_view row = keyOf(physicalRow);
    const std::string& k = key.bytes();
    // The row's key holds every index field, so over the length of a shorter key the codes
    // decide alone.
    const std::size_t n = std::min(row.size(), k.size());
    int c = std::memcmp(row.data(), k.data(), n);
    c = c < 0 ? -1 : (c > 0 ? 1 : 0);
    // A longer row key is left at 0, which is how a partial key equals every row that shares its
    // leading fields.
    if (c == 0 && row.size() < k.size()) {
        c = -1;
    }
    return m_def.descending ? -c : c;
}

// rows must already be in this index's order, though it may be a subset of the table. Returns the
// first position not before the key, or rows.size() if there is none.
std::size_t IndexOrder::lowerBound(const std::vector<int>& rows, const Key& key) const
{
    auto it = std::partition_point(rows.begin(), rows.end(), [&](int r) { return compare(r, key) < 0; });
    return static_cast<std::size_t>(it - rows.begin());
}

std::size_t IndexOrder::upperBound(const std::vector<int>& rows, const Key& key) const
{
    // Differs from lowerBound in stepping over equal rows as well. If the rows compare as -1, 0,
    // 0, 1, the bounds are 1 and 3, and the matching rows lie between them.
    auto it = std::partition_point(rows.begin(), rows.end(), [&](int r) { return compare(r, key) <= 0; });
    return static_cast<std::size_t>(it - rows.begin());
}

} // namespace qel::data
