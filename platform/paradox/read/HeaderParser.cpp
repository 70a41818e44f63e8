// HeaderParser: layout walk and sanity checks of Paradox file headers.
#include "platform/paradox/read/HeaderParser.h"

#include "platform/paradox/ByteOrder.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/read/CodePageDecoder.h"
#include "platform/paradox/read/FieldCodec.h"

#include <string>

namespace qel::paradox {
namespace {

// Turns the first bytes of a file into a TableHeader, or throws a ParadoxError that names the
// fault. Fixed-offset values come first, then a running position walks the parts whose place
// depends on the field count and version: descriptors, pointers, table name, field names. The
// checks build on one another: the size checks make the fixed offsets readable, and the header
// size then bounds the cursor used for the rest. Names are collected raw and decoded last, since
// their decoder needs the code page and the sort order name.
constexpr std::uint32_t CryptMarkerV4 = 0xFF00FF00; // at 0x25 of v4+ DB/X files

// The code is the block size in kilobytes, which parseHeader multiplies by 1024. A code outside
// this list, such as 5 or 64, marks the file as not Paradox.
bool validBlockSizeCode(std::uint8_t code)
{
    switch (code) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 8:
    case 16:
    case 32:
        return true;
    default:
        return false;
    }
}

// Two digits, so 8 gives "0x08"; bits above the low eight are dropped.
std::string hexByte(unsigned v)
{
    static const char* digits = "0123456789ABCDEF";
    std::string s = "0x";
    s += digits[(v >> 4) & 15];
    s += digits[v & 15];
    return s;
}

// A bounded reader over the header bytes: every access is checked against the header size.
class HeaderCursor
{
public:
    // Both the path and the bytes are referred to, not copied, so they must outlive the cursor.
    HeaderCursor(const std::filesystem::path& file, std::span<const std::uint8_t> header)
        : m_file(file)
        , m_header(header)
    {
    }

    // Throws Corrupt unless n bytes starting at offset lie inside the header.
    void need(std::size_t offset, std::size_t n, const char* what) const
    {
        // Testing offset first keeps the subtraction from wrapping, and subtracting instead of
        // adding keeps a huge n from overflowing. With a 2048-byte header, offset 2040 and n 10,
        // only 8 bytes are left, so it throws.
        if (offset > m_header.size() || n > m_header.size() - offset) {
            throw ParadoxError(ReadError::Corrupt, m_file, std::string(what) + " runs past the end of the header");
        }
    }

    // Zero-terminated string at offset; advances offset past the terminator.
    std::string_view cString(std::size_t& offset, const char* what) const
    {
        // Also refuses an offset equal to the header size, where not even a terminator could
        // stand.
        need(offset, 1, what);
        const std::size_t start = offset;
        while (offset < m_header.size() && m_header[offset] != 0) {
            ++offset;
        }
        // The scan stopped at the end of the header and not at a zero, so the string has no
        // terminator.
        if (offset >= m_header.size()) {
            throw ParadoxError(ReadError::Corrupt, m_file, std::string(what) + " runs past the end of the header");
        }
        // A view into the header bytes, still in the file's own code page. From offset 0, "AB" and
        // its zero give a view of length 2 and leave offset at 3.
        std::string_view s(reinterpret_cast<const char*>(m_header.data() + start), offset - start);
        ++offset;
        return s;
    }

    // Unchecked: call need() for the range first.
    const std::uint8_t* at(std::size_t offset) const { return m_header.data() + offset; }

private:
    const std::filesystem::path& m_file;
    std::span<const std::uint8_t> m_header;
};

} // namespace

bool isTableFile(FileType t)
{
    return t == FileType::KeyedDb || t == FileType::UnkeyedDb;
}

// These files have no field names, and their records are 6 bytes longer than their fields;
// parseHeader relies on both.
bool isIndexTreeFile(FileType t)
{
    return t == FileType::PrimaryIndex || t == FileType::SecondaryIndexTree || t == FileType::GroupIndexTree;
}

// These share the table layout, so parseHeader reads field names, and from the extended version on
// a code page, for them too.
bool isSecondaryIndexFile(FileType t)
{
    return t == FileType::SecondaryIndexNotMaintained || t == FileType::SecondaryIndex
        || t == FileType::GroupIndexNotMaintained || t == FileType::GroupIndex;
}

// Zero means refusal, and parseHeader turns it into a Corrupt error. Fixed-width types must state
// exactly their width: Long with size 4 gives 4, Long with size 2 gives 0.
std::uint16_t storedFieldSize(FieldType type, std::uint8_t size)
{
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Bytes:
        return size >= 1 ? size : 0;
    case FieldType::Date:
    case FieldType::Long:
    case FieldType::Time:
    case FieldType::AutoInc:
        return size == 4 ? 4 : 0;
    case FieldType::Short:
        return size == 2 ? 2 : 0;
    case FieldType::Money:
    case FieldType::Number:
    case FieldType::Timestamp:
        return size == 8 ? 8 : 0;
    case FieldType::Logical:
        return size == 1 ? 1 : 0;
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
        // The minimum leaves room for the tail that refers to the memo file; what exceeds it is
        // the leader. Code that subtracts BlobTailSize from the stored size depends on this to
        // stay above zero.
        return size >= BlobTailSize && size <= 250 ? size : 0;
    case FieldType::Bcd:
        // The size byte of a Bcd field is not its width: every accepted size takes BcdStoredSize
        // bytes, and the byte itself goes to decodeBcd later.
        return size <= 32 ? BcdStoredSize : 0;
    }
    // Type bytes that match no known field type end here.
    return 0;
}

// The order of the checks decides which error a bad file gets: signs of a foreign file come before
// truncation, and truncation before inconsistencies within the header.
TableHeader parseHeader(const std::filesystem::path& file, std::span<const std::uint8_t> bytes, std::uint64_t fileSize)
{
    if (fileSize == 0 || bytes.empty()) {
        throw ParadoxError(ReadError::NotParadox, file, "the file is empty, not a Paradox file");
    }
    // Signature sanity on whatever part of the fixed header is there.
    if (bytes.size() > header::FileTypeByte && bytes[header::FileTypeByte] > 8) {
        throw ParadoxError(
            ReadError::NotParadox, file, "not a Paradox file (file type " + hexByte(bytes[header::FileTypeByte]) + ")");
    }
    // Tested before the length check below, so that a short foreign file is reported as not
    // Paradox and not as truncated.
    if (bytes.size() > header::MaxTableSize && !validBlockSizeCode(bytes[header::MaxTableSize])) {
        throw ParadoxError(ReadError::NotParadox,
                           file,
                           "not a Paradox file (block size code " + hexByte(bytes[header::MaxTableSize]) + ")");
    }
    // From here on the offsets of the fixed part can be read without further checks.
    if (bytes.size() < header::FixedPartEnd) {
        throw ParadoxError(
            ReadError::Truncated, file, "the file ends inside its header (" + std::to_string(fileSize) + " bytes)");
    }
    const std::uint8_t* b = bytes.data();

    TableHeader h;
    h.tableName = file.stem().string();
    h.recordSize = readLe16(b + header::RecordSize);
    h.headerSize = readLe16(b + header::HeaderSize);
    h.fileType = static_cast<FileType>(b[header::FileTypeByte]);
    // Widened before multiplying; code 32 gives 32768.
    h.blockSize = static_cast<std::uint32_t>(b[header::MaxTableSize]) * 1024;
    h.recordCount = readLe32(b + header::NumRecords);
    h.totalBlocks = readLe16(b + header::TotalBlocks);
    h.firstBlock = readLe16(b + header::FirstBlock);
    h.fileVersionId = b[header::FileVersionId];
    h.indexFieldNumber = b[header::IndexFieldNumber];
    h.indexRoot = readLe16(b + header::IndexRoot);
    h.indexLevels = b[header::IndexLevels];
    h.keyFieldCount = readLe16(b + header::PrimaryKeyFields);
    h.sortOrder = b[header::SortOrder];
    h.autoIncrement = readLe32(b + header::AutoInc);
    h.indexFlags = b[header::IndexFlags];
    const std::uint16_t numFields = readLe16(b + header::NumFields);

    if (h.headerSize < header::FixedPartEnd || h.recordSize == 0) {
        throw ParadoxError(ReadError::NotParadox,
                           file,
                           "not a Paradox file (header size " + std::to_string(h.headerSize) + ", record size "
                               + std::to_string(h.recordSize) + ")");
    }
    if (h.fileVersionId < FileVersion30 || h.fileVersionId > FileVersion7) {
        throw ParadoxError(
            ReadError::UnsupportedVersion, file, "unknown Paradox file version " + std::to_string(h.fileVersionId));
    }
    // Compared with the bytes at hand as well as the file size, because the cursor below takes the
    // first headerSize bytes of the span.
    if (h.headerSize > fileSize || h.headerSize > bytes.size()) {
        throw ParadoxError(ReadError::Truncated,
                           file,
                           "the header announces " + std::to_string(h.headerSize) + " bytes but the file has "
                               + std::to_string(fileSize));
    }
    if (numFields == 0) {
        throw ParadoxError(ReadError::Corrupt, file, "the header declares no fields");
    }
    // At least one record must fit in a block beside the block's own header.
    if (h.recordSize + DataBlockHeaderSize > h.blockSize) {
        throw ParadoxError(ReadError::Corrupt,
                           file,
                           "record size " + std::to_string(h.recordSize) + " does not fit a block of "
                               + std::to_string(h.blockSize) + " bytes");
    }

    const bool tableOrX = isTableFile(h.fileType) || isSecondaryIndexFile(h.fileType);
    const bool extended = tableOrX && h.fileVersionId >= ExtendedHeaderMinVersion;
    // Without this, the encryption and code page reads below could fall outside the header.
    if (extended && h.headerSize < header::ExtendedPartEnd) {
        throw ParadoxError(ReadError::Corrupt, file, "the header is too small for its version");
    }
    // Extended headers keep the value at a second place, which replaces this one.
    h.encryption = readLe32(b + header::Encryption1);
    if (extended) {
        h.encryption = readLe32(b + header::Encryption2);
        h.codePage = readLe16(b + header::CodePage);
    } else if (h.encryption == CryptMarkerV4) {
        // The marker is not an encryption value, so a file holding it here counts as unencrypted.
        h.encryption = 0;
    }

    // Limited to the header, although bytes may go on into the data blocks; a missing terminator
    // then fails instead of reading record data as a name.
    HeaderCursor cur(file, bytes.first(h.headerSize));
    std::size_t pos = extended ? header::ExtendedPartEnd : header::FixedPartEnd;
    // Covers the whole descriptor array, two bytes per field, so the loop can use at() freely.
    cur.need(pos, std::size_t { numFields } * 2, "the field descriptors");
    h.fields.resize(numFields);
    std::uint32_t offset = 0;
    // Offsets are the running sum of the stored sizes. Alpha 20, Long 4 and Number 8 start at 0,
    // 20 and 24 and end at 32.
    for (std::uint16_t i = 0; i < numFields; ++i) {
        FieldDef& f = h.fields[i];
        const std::uint8_t code = *cur.at(pos + 2 * i);
        f.type = static_cast<FieldType>(code);
        f.size = *cur.at(pos + 2 * i + 1);
        f.storedSize = storedFieldSize(f.type, f.size);
        if (f.storedSize == 0) {
            throw ParadoxError(ReadError::Corrupt,
                               file,
                               "field " + std::to_string(i + 1) + " has an invalid descriptor (type " + hexByte(code)
                                   + ", size " + std::to_string(f.size) + ")");
        }
        f.offset = static_cast<std::uint16_t>(offset);
        offset += f.storedSize;
        // Stopping here keeps the 16-bit offset above from being cut off, since the sum never
        // passes recordSize before a field is placed. The check after the loop then always fails.
        if (offset > h.recordSize) {
            break; // reported below
        }
    }
    // Index tree records carry 6 bytes beyond their fields, so fields of 32 bytes need a record
    // size of 38.
    const std::uint32_t expected = isIndexTreeFile(h.fileType) ? offset + 6 : offset;
    if (expected != h.recordSize) {
        throw ParadoxError(ReadError::Corrupt,
                           file,
                           "the fields take " + std::to_string(expected) + " bytes but the record size is "
                               + std::to_string(h.recordSize));
    }
    if (h.keyFieldCount > numFields) {
        throw ParadoxError(ReadError::Corrupt,
                           file,
                           "the key has " + std::to_string(h.keyFieldCount) + " fields but the file has "
                               + std::to_string(numFields));
    }
    // The pointers are skipped, not followed: the names are found by position alone. With 10
    // fields a table skips 20 + 4 + 40 = 64 bytes and then the fixed-size table name. cString()
    // checks the position reached.
    pos += std::size_t { numFields } * 2;
    pos += 4; // table name pointer
    if (tableOrX) {
        pos += std::size_t { numFields } * 4; // field name pointers
    }
    pos += h.fileVersionId >= FileVersion7 ? TableNameSizeV7 : TableNameSizeV4;

    std::string_view sortOrderName;
    if (tableOrX) {
        // Field names may use the table's code page; the sort order name (read later) only
        // matters for the rare file that records no code page, so decode with the number.
        std::vector<std::string_view> rawNames;
        rawNames.reserve(numFields);
        for (std::uint16_t i = 0; i < numFields; ++i) {
            rawNames.push_back(cur.cString(pos, "the field names"));
        }
        if (extended) {
            // The stored offset counts from the end of the fixed part, not from the start of the
            // file.
            const std::size_t numbersAt = header::FixedPartEnd + readLe16(b + header::FieldNumbersOffset);
            // A zero offset, or one that points back before the end of the names, leaves the field
            // numbers and the sort order name empty without an error.
            if (readLe16(b + header::FieldNumbersOffset) != 0 && numbersAt >= pos) {
                cur.need(numbersAt, std::size_t { numFields } * 2, "the field numbers");
                h.fieldNumbers.resize(numFields);
                for (std::uint16_t i = 0; i < numFields; ++i) {
                    h.fieldNumbers[i] = readLe16(cur.at(numbersAt + 2 * i));
                }
                std::size_t sortAt = numbersAt + std::size_t { numFields } * 2;
                // A list that ends exactly at the end of the header has no sort order name after
                // it.
                if (sortAt < h.headerSize) {
                    sortOrderName = cur.cString(sortAt, "the sort order name");
                }
            }
            const std::uint16_t nameOffset = readLe16(b + header::IndexNameOffset);
            if (isSecondaryIndexFile(h.fileType) && nameOffset != 0) {
                std::size_t nameAt = header::FixedPartEnd + std::size_t { nameOffset };
                h.indexName = std::string(cur.cString(nameAt, "the index name"));
            }
        }
        h.sortOrderName = std::string(sortOrderName);
        // Built only now because the sort order name lies behind the field names in the header.
        const CodePageDecoder decoder(h.codePage, h.sortOrderName);
        for (std::uint16_t i = 0; i < numFields; ++i) {
            h.fields[i].name
                = decoder.decode(reinterpret_cast<const std::uint8_t*>(rawNames[i].data()), rawNames[i].size());
        }
    }
    return h;
}

} // namespace qel::paradox
