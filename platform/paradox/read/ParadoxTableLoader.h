// ParadoxTableLoader: builds a ParadoxTable from the bytes of its .DB (and .MB): checks the
// header and the password, decrypts and walks the data block chain once with range and cycle
// guards, and records one pointer per record in chain order.
// The chain decides the records: a header record count that disagrees is not an error (the
// count is a cache that Paradox does not always keep up to date), but no record is ever read
// past its block, and a block that claims more records than fit is Corrupt.
// Usage: auto t = ParadoxTableLoader::load(dbPath, std::move(db), std::move(mb), mbPath, pw);
#pragma once

#include "platform/paradox/read/FileBytes.h"
#include "platform/paradox/read/ParadoxTable.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace qel::paradox {

class ParadoxTableLoader
{
public:
    // How the table's memo file is had: its bytes, a file to read when first needed, or none.
    struct MemoSource
    {
        std::filesystem::path path; // names it in messages (or where it was looked for)
        std::optional<ByteBuffer> bytes; // given bytes
        bool onDisk = false; // read from path on first use
    };

    // From the whole .DB in memory.
    static std::shared_ptr<const ParadoxTable>
    load(const std::filesystem::path& dbPath, ByteBuffer db, MemoSource memo, std::string_view password);
    // From the open .DB file, whose first bytes (at least its header, when the file holds it)
    // were read into start; the blocks are read on several threads.
    static std::shared_ptr<const ParadoxTable>
    load(const ReadOnlyFile& db, std::span<const std::uint8_t> start, MemoSource memo, std::string_view password);

    // True when the table has a field whose data lives in the .MB.
    static bool hasBlobFields(const TableHeader& header);

private:
    struct FileShrank
    {
    };
    static std::shared_ptr<const ParadoxTable> load(const std::filesystem::path& dbPath,
                                                    std::span<const std::uint8_t> start,
                                                    std::uint64_t fileSize,
                                                    const ReadAt& read,
                                                    MemoSource memo,
                                                    std::string_view password);
};

} // namespace qel::paradox
