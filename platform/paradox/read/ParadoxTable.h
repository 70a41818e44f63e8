// ParadoxTable: a Paradox table (.DB with its .MB) read once into memory that the table owns.
// open() reads the header, checks the password, decrypts and walks the block chain once, and
// keeps a pointer to each record in file order (key order for keyed tables); values are decoded
// on demand from those bytes, text from the table's code page to UTF-8.
// Usage:
//   auto t = ParadoxTable::open("/data/MATERIAL.DB", password);
//   for (std::size_t r = 0; r < t->recordCount(); ++r) use(t->value(r, 1).toText());
#pragma once

#include "platform/paradox/ByteBuffer.h"
#include "platform/paradox/read/TableHeader.h"
#include "platform/paradox/read/Value.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qel::paradox {

class MemoFile;
class CodePageDecoder;

class ParadoxTable
{
public:
    // Opens a .DB file. password: the session's table password, used only when the table is
    // protected; a protected table whose stored checksum differs fails with WrongPassword.
    // The .MB file beside it (found without regard to case) is used when the table has blob
    // fields; it is opened on the first value that needs it and read (and decrypted) 4 KB at a
    // time as values need its bytes, and a missing .MB is an error (MissingFile) only when a
    // record refers to it.
    // Throws ParadoxError naming the file and what is wrong; never crashes on a hostile file.
    static std::shared_ptr<const ParadoxTable> open(const std::filesystem::path& dbFile, std::string_view password);

    // Same, from bytes already in memory (fuzzing, damaged-file tests). nameForErrors names the
    // table in messages; the memo file, when given, is named after it with the extension .MB.
    static std::shared_ptr<const ParadoxTable> openFromBytes(const std::filesystem::path& nameForErrors,
                                                             std::vector<std::uint8_t> db,
                                                             std::optional<std::vector<std::uint8_t>> mb,
                                                             std::string_view password);

    // Reads the header facts of any Paradox file (.DB, .PX, .Xnn, .Ynn, .XGn, .YGn) without
    // reading its records or checking a password. Throws ParadoxError.
    static TableHeader readHeader(const std::filesystem::path& file);

    ~ParadoxTable();
    ParadoxTable(const ParadoxTable&) = delete;
    ParadoxTable& operator=(const ParadoxTable&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    const TableHeader& header() const { return m_header; }
    const std::vector<FieldDef>& fields() const { return m_header.fields; }
    // The records found on the block chain; the header's own count (header().recordCount) is
    // not trusted where the two disagree.
    std::size_t recordCount() const { return m_records.size(); }
    // Field position by name without regard to case, or -1.
    int fieldIndex(std::string_view name) const;

    // The record's bytes, decrypted, recordSize long.
    std::span<const std::uint8_t> record(std::size_t row) const;
    // Where every record's bytes begin, by row: record(row) without its checks, for loops over
    // a whole table.
    std::span<const std::uint8_t* const> recordStarts() const { return m_records; }
    bool isNull(std::size_t row, std::size_t field) const;
    Value value(std::size_t row, std::size_t field) const;
    // Text of an alpha or memo field in UTF-8 (empty for null); other types as toDisplayString().
    std::string text(std::size_t row, std::size_t field) const;
    // Integer of a short, long, autoinc, date or time field; 0 for null.
    std::int64_t integer(std::size_t row, std::size_t field) const;

    // The bytes of an alpha, memo or formatted memo field as stored, in the table's code page
    // (empty for null); they stay valid while storage() of the field is held.
    std::span<const std::uint8_t> storedText(std::size_t row, std::size_t field) const;
    // For a memo or formatted memo field: checks that the record's value can be found in the
    // .MB (present when needed, not past its end) without reading the value. Throws ParadoxError
    // as storedText() would; other fields always pass.
    void checkMemoReference(std::size_t row, std::size_t field) const;
    // Keeps alive the bytes that storedText() of the field points into (the .DB's, and for a
    // memo field also the .MB's buffer, the file opened when it is not yet), also after this
    // table is gone.
    std::vector<std::shared_ptr<const ByteBuffer>> storage(std::size_t field) const;
    // Whether stored bytes below 0x80 are the same characters in UTF-8, so that stored text
    // without higher bytes is its own UTF-8 text.
    bool storesAsciiAsIs() const;

private:
    ParadoxTable() = default;
    friend class ParadoxTableLoader;

    // The bytes of a blob field (from its leader or the .MB), nullopt when it is empty.
    std::optional<std::span<const std::uint8_t>>
    blobData(std::size_t row, const FieldDef& f, const std::uint8_t* p) const;
    // The .MB that a record's blob field refers to; MissingFile when there is none.
    const MemoFile& memoFileFor(std::size_t row, const FieldDef& f) const;

    std::filesystem::path m_path;
    TableHeader m_header;
    std::shared_ptr<ByteBuffer> m_bytes = std::make_shared<ByteBuffer>(); // the whole file, decrypted
    std::vector<const std::uint8_t*> m_records; // into m_bytes, file order
    std::unique_ptr<MemoFile> m_memo;
    std::filesystem::path m_memoPath; // where the .MB was looked for (for errors)
    std::unique_ptr<CodePageDecoder> m_decoder;
};

} // namespace qel::paradox
