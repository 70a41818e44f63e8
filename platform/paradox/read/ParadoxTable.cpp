// ParadoxTable: opening tables from files or bytes, and decoding field values on demand.
#include "platform/paradox/read/ParadoxTable.h"

#include "platform/paradox/AsciiCase.h"
#include "platform/paradox/ByteOrder.h"
#include "platform/paradox/FileLookup.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ParadoxFormat.h"
#include "platform/paradox/read/CodePageDecoder.h"
#include "platform/paradox/read/FieldCodec.h"
#include "platform/paradox/read/FileBytes.h"
#include "platform/paradox/read/HeaderParser.h"
#include "platform/paradox/read/MemoFile.h"
#include "platform/paradox/read/ParadoxTableLoader.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace qel::paradox {
namespace {

// Opens tables and turns stored field bytes into values when asked. Opening reads the header
// first, to learn whether a memo file must be looked up, and leaves the rest to
// ParadoxTableLoader. Accessors then find a row through m_records and a field through its offset
// in the header, and decode on each call without caching. Long text and binary fields go through
// blobData(), which chooses between the record itself and the memo file. A null field is
// recognised from its stored bytes, in isNull() without opening the memo file.
constexpr std::size_t BlobObjectPrefixSize = 8;

// Only a default name, used in errors when no real memo file is found.
std::filesystem::path memoPathFor(const std::filesystem::path& dbFile)
{
    auto p = dbFile;
    p.replace_extension(".MB");
    return p;
}

} // namespace

ParadoxTable::~ParadoxTable() = default;

std::shared_ptr<const ParadoxTable> ParadoxTable::open(const std::filesystem::path& dbFile, std::string_view password)
{
    const ReadOnlyFile db(dbFile);
    // A header is at most 64 KB (its size is a 16-bit number); the blocks are read after it.
    std::vector<std::uint8_t> start(static_cast<std::size_t>(std::min<std::uint64_t>(db.size(), 0x10000)));
    // Cut to what was really read, so that parseHeader sees no filler bytes if the file shrank
    // after it was opened.
    start.resize(db.readAt(0, start.data(), start.size()));
    ParadoxTableLoader::MemoSource memo;
    memo.path = memoPathFor(dbFile);
    // Only tables with blob fields need their memo file, which is read when a value needs it.
    bool wantsMemo = false;
    // This parse only decides whether to look for a memo file; its result is not kept.
    try {
        wantsMemo = ParadoxTableLoader::hasBlobFields(parseHeader(dbFile, start, db.size()));
    } catch (const ParadoxError&) {
        wantsMemo = false; // the loader reports the fault
    }
    if (wantsMemo) {
        // A bare file name has no parent path, so the current directory is searched.
        const auto dir = dbFile.has_parent_path() ? dbFile.parent_path() : std::filesystem::path(".");
        // The extension may be written in any case on disk. When nothing is found, the path keeps
        // its default and onDisk is not set.
        if (auto found = findFileNoCase(dir, dbFile.stem().string() + ".MB")) {
            memo.path = *found;
            memo.onDisk = true;
        }
    }
    return ParadoxTableLoader::load(db, start, std::move(memo), password);
}

std::shared_ptr<const ParadoxTable> ParadoxTable::openFromBytes(const std::filesystem::path& nameForErrors,
                                                                std::vector<std::uint8_t> db,
                                                                std::optional<std::vector<std::uint8_t>> mb,
                                                                std::string_view password)
{
    ParadoxTableLoader::MemoSource memo;
    memo.path = memoPathFor(nameForErrors);
    if (mb) {
        // Without memo bytes this stays empty; the table can still be opened from its own bytes.
        memo.bytes.emplace(mb->begin(), mb->end());
    }
    return ParadoxTableLoader::load(nameForErrors, ByteBuffer(db.begin(), db.end()), std::move(memo), password);
}

TableHeader ParadoxTable::readHeader(const std::filesystem::path& file)
{
    std::uint64_t fileSize = 0;
    // A header is at most 64 KB (its size is a 16-bit number).
    auto bytes = readFileBytes(file, 0x10000, &fileSize);
    // The true file size goes along with the limited bytes, so a header that announces more than
    // the file holds is still detected.
    return parseHeader(file, bytes, fileSize);
}

// Compares without regard to case; the first match wins when names repeat, and -1 means that there
// is none.
int ParadoxTable::fieldIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < m_header.fields.size(); ++i) {
        if (equalsNoCase(m_header.fields[i].name, name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::span<const std::uint8_t> ParadoxTable::record(std::size_t row) const
{
    // A bad row or field number is a caller's mistake, so it raises out_of_range and not a
    // ParadoxError about the file.
    if (row >= m_records.size()) {
        throw std::out_of_range("record " + std::to_string(row) + " of " + m_path.string() + " does not exist");
    }
    // A view into the table's memory, valid only as long as that memory; storage() can keep it
    // alive.
    return { m_records[row], m_header.recordSize };
}

namespace {

// Shared bounds check for the accessors below, which add the field's offset to a record pointer
// without checking again.
const FieldDef& fieldAt(const TableHeader& h, std::size_t field, const std::filesystem::path& path)
{
    if (field >= h.fields.size()) {
        throw std::out_of_range("field " + std::to_string(field) + " of " + path.string() + " does not exist");
    }
    return h.fields[field];
}

} // namespace

bool ParadoxTable::isNull(std::size_t row, std::size_t field) const
{
    const FieldDef& f = fieldAt(m_header, field, m_path);
    const std::uint8_t* p = record(row).data() + f.offset;
    if (f.type == FieldType::Alpha) {
        // Text ends at the first zero, so a leading zero means empty; value() treats the same case
        // as null.
        return p[0] == 0;
    }
    if (isBlobType(f.type)) {
        // The second number of the tail is the blob's length. Reading it is enough, so a missing
        // or damaged memo file does not matter here.
        return readLe32(p + f.storedSize - BlobTailSize + 4) == 0;
    }
    // For the other types null is all bytes zero. A Logical false is stored as 0x80 and so is not
    // null.
    return isAllZero(p, f.storedSize);
}

std::optional<std::span<const std::uint8_t>>
ParadoxTable::blobData(std::size_t row, const FieldDef& f, const std::uint8_t* p) const
{
    // Splits the field into leader and tail: the tail at the end holds the reference and then the
    // length, four bytes each.
    const std::uint32_t leaderSize = f.storedSize - BlobTailSize;
    const std::uint8_t* tail = p + leaderSize;
    const std::uint32_t offsetIndex = readLe32(tail);
    const std::uint32_t length = readLe32(tail + 4);
    // Nothing stored, so the reference is not looked at.
    if (length == 0) {
        return std::nullopt;
    }
    // With a leader of 10 bytes, length 5 and reference 0 the text is the first 5 bytes of the
    // field. A longer length with reference 0 goes on to the memo file, which refuses offset 0.
    if (offsetIndex == 0 && length <= leaderSize) {
        return std::span<const std::uint8_t> { p, length }; // a short memo lives in its leader
    }
    return memoFileFor(row, f).blob(offsetIndex, length);
}

const MemoFile& ParadoxTable::memoFileFor(std::size_t row, const FieldDef& f) const
{
    // A missing memo file is an error only once a value needs it; other fields stay readable. The
    // message counts records from one, while row counts from zero.
    if (!m_memo) {
        throw ParadoxError(ReadError::MissingFile,
                           m_memoPath,
                           "the memo file of the table is missing (record " + std::to_string(row + 1) + ", field "
                               + f.name + " refers to it)");
    }
    return *m_memo;
}

void ParadoxTable::checkMemoReference(std::size_t row, std::size_t field) const
{
    const FieldDef& f = fieldAt(m_header, field, m_path);
    // Other types, including the binary blob types, pass without a check.
    if (f.type != FieldType::Memo && f.type != FieldType::FormattedMemo) {
        return;
    }
    const std::uint8_t* p = record(row).data() + f.offset;
    const std::uint32_t leaderSize = f.storedSize - BlobTailSize;
    const std::uint32_t offsetIndex = readLe32(p + leaderSize);
    const std::uint32_t length = readLe32(p + leaderSize + 4);
    // The opposite of the cases blobData() settles by itself: only references that would lead to
    // the memo file are checked.
    if (length != 0 && !(offsetIndex == 0 && length <= leaderSize)) {
        memoFileFor(row, f).checkReference(offsetIndex, length);
    }
}

Value ParadoxTable::value(std::size_t row, std::size_t field) const
{
    // The checks of row and field come first; after them the offset stays inside the record, as
    // parseHeader made the field sizes add up to the record size.
    const FieldDef& f = fieldAt(m_header, field, m_path);
    const std::uint8_t* p = record(row).data() + f.offset;
    switch (f.type) {
    case FieldType::Alpha: {
        // Text that fills the field has no terminator, so the search is bounded: "ABCD" in a field
        // of size 4 gives n = 4.
        const void* zero = std::memchr(p, 0, f.storedSize);
        const std::size_t n
            = zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - p) : f.storedSize;
        if (n == 0) {
            return Value(f.type, std::monostate {});
        }
        std::string s;
        s.reserve(n);
        m_decoder->append(s, p, n);
        return Value(f.type, std::move(s));
    }
    case FieldType::Bytes:
        if (isAllZero(p, f.storedSize)) {
            return Value(f.type, std::monostate {});
        }
        return Value(f.type, Bytes(p, p + f.storedSize));
    case FieldType::Logical:
        if (p[0] == 0) {
            return Value(f.type, std::monostate {});
        }
        // With zero already taken as null, 0x80 is false and every other byte is true.
        return Value(f.type, p[0] != 0x80);
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time:
        if (isAllZero(p, f.storedSize)) {
            return Value(f.type, std::monostate {});
        }
        // One decoder serves both widths, 2 bytes for Short and 4 for the others, so the stored
        // size must go along.
        return Value(f.type, decodeInteger(p, f.storedSize));
    case FieldType::Money:
    case FieldType::Number:
    case FieldType::Timestamp:
        if (isAllZero(p, 8)) {
            return Value(f.type, std::monostate {});
        }
        return Value(f.type, decodeDouble(p));
    case FieldType::Bcd: {
        if (isAllZero(p, BcdStoredSize)) {
            return Value(f.type, std::monostate {});
        }
        // Passes the descriptor's size byte, not the stored width, which is the same for every Bcd
        // field.
        return Value(f.type, decodeBcd(p, f.size));
    }
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic: {
        const auto data = blobData(row, f, p);
        if (!data) {
            return Value(f.type, std::monostate {});
        }
        if (f.type == FieldType::Memo || f.type == FieldType::FormattedMemo) {
            std::string s;
            s.reserve(data->size());
            m_decoder->append(s, data->data(), data->size());
            return Value(f.type, std::move(s));
        }
        auto bytes = *data;
        // The prefix is removed only if all its parts fit, including its length: a blob of 108
        // bytes opening with 01 00 00 02 and the length 100 yields 100 bytes. Otherwise the blob
        // is returned whole.
        if ((f.type == FieldType::Graphic || f.type == FieldType::Ole) && bytes.size() >= BlobObjectPrefixSize
            && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0 && (bytes[3] == 1 || bytes[3] == 2)
            && readLe32(bytes.data() + 4) == bytes.size() - BlobObjectPrefixSize) {
            // Graphic and OLE blobs open with {01 00 00 kind, u32 length}; the value is what follows.
            bytes = bytes.subspan(BlobObjectPrefixSize);
        }
        return Value(f.type, Bytes(bytes.begin(), bytes.end()));
    }
    }
    // parseHeader already refuses unknown types, so this guards against a type added there but not
    // in the switch.
    throw ParadoxError(ReadError::Corrupt, m_path, "field " + f.name + " has an unknown type");
}

// Null text comes out as an empty string, so use isNull() to tell the two apart. Text fields skip
// the Value to save a copy of the string.
std::string ParadoxTable::text(std::size_t row, std::size_t field) const
{
    const FieldDef& f = fieldAt(m_header, field, m_path);
    if (f.type == FieldType::Alpha) {
        const std::uint8_t* p = record(row).data() + f.offset;
        const void* zero = std::memchr(p, 0, f.storedSize);
        const std::size_t n
            = zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - p) : f.storedSize;
        std::string s;
        m_decoder->append(s, p, n);
        return s;
    }
    if (f.type == FieldType::Memo || f.type == FieldType::FormattedMemo) {
        // Decoded straight from the blob, without a Value in between.
        std::string s;
        if (const auto data = blobData(row, f, record(row).data() + f.offset)) {
            s.reserve(data->size());
            m_decoder->append(s, data->data(), data->size());
        }
        return s;
    }
    // The remaining types take their text form from the decoded Value.
    return value(row, field).toDisplayString();
}

// The bytes come undecoded, in the table's own code page. Nothing is copied, so hold what
// storage() returns for this field while using them.
std::span<const std::uint8_t> ParadoxTable::storedText(std::size_t row, std::size_t field) const
{
    const FieldDef& f = fieldAt(m_header, field, m_path);
    const std::uint8_t* p = record(row).data() + f.offset;
    if (f.type == FieldType::Alpha) {
        const void* zero = std::memchr(p, 0, f.storedSize);
        return { p, zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - p) : f.storedSize };
    }
    if (f.type == FieldType::Memo || f.type == FieldType::FormattedMemo) {
        const auto data = blobData(row, f, p);
        // A null memo gives an empty view, just as an empty Alpha does.
        return data ? *data : std::span<const std::uint8_t> {};
    }
    throw std::invalid_argument("field " + f.name + " of " + m_path.string() + " holds no text");
}

std::vector<std::shared_ptr<const ByteBuffer>> ParadoxTable::storage(std::size_t field) const
{
    // The record bytes are always needed, as Alpha text and short memos lie there.
    std::vector<std::shared_ptr<const ByteBuffer>> owners { m_bytes };
    const FieldDef& f = fieldAt(m_header, field, m_path);
    if (m_memo && isBlobType(f.type)) {
        // Memo views point into a second buffer with its own owner. Asking for it opens the memo
        // file if needed, which can throw.
        owners.push_back(m_memo->storage());
    }
    return owners;
}

bool ParadoxTable::storesAsciiAsIs() const
{
    // Callers can use this to decide whether storedText() may be taken as it is for plain ASCII.
    return m_decoder->keepsAscii();
}

std::int64_t ParadoxTable::integer(std::size_t row, std::size_t field) const
{
    const FieldDef& f = fieldAt(m_header, field, m_path);
    const std::uint8_t* p = record(row).data() + f.offset;
    switch (f.type) {
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time:
        // Reads the common integer types without building a Value. Null gives 0, the same as a
        // stored zero.
        return isAllZero(p, f.storedSize) ? 0 : decodeInteger(p, f.storedSize);
    default:
        break;
    }
    const Value v = value(row, field);
    if (v.isInt()) {
        return v.toInt();
    }
    if (v.isBool()) {
        return v.toBool() ? 1 : 0;
    }
    // Converting a double outside the 64-bit range is undefined in C++. The limit lies just below
    // 2^63, about 9.223e18; inside it the fraction is dropped, so -2.7 gives -2.
    if (v.isDouble() && std::isfinite(v.toDouble()) && std::fabs(v.toDouble()) < 9.2e18) {
        return static_cast<std::int64_t>(v.toDouble());
    }
    // Nulls, text, binary data and doubles that are not finite or too large all end as 0.
    return 0;
}

} // namespace qel::paradox
