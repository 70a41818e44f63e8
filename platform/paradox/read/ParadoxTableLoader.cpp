// ParadoxTableLoader: password check, block decryption and the guarded walk of the block chain.
#include "platform/paradox/read/ParadoxTableLoader.h"

#include "platform/paradox/ByteOrder.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ParadoxFormat.h"
#include "platform/paradox/ParallelFor.h"
#include "platform/paradox/cipher/Encryption.h"
#include "platform/paradox/read/CodePageDecoder.h"
#include "platform/paradox/read/FileBytes.h"
#include "platform/paradox/read/HeaderParser.h"
#include "platform/paradox/read/MemoFile.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

namespace qel::paradox {

// Both public load() overloads meet in a private load() that gets bytes through a read function,
// so tables in memory and on disk take the same path. It parses the header, settles the password,
// fills the table's buffer with decrypted blocks on several threads, then follows the chain on the
// calling thread. The order matters: links and record sizes in a block make sense only once it is
// decrypted, and record pointers may be taken only when the buffer has its final size. A file that
// shrinks meanwhile unwinds with FileShrank and is loaded again from one whole read.
bool ParadoxTableLoader::hasBlobFields(const TableHeader& header)
{
    return std::any_of(
        header.fields.begin(), header.fields.end(), [](const FieldDef& f) { return isBlobType(f.type); });
}

namespace {

// Blocks per worker of the read-and-decrypt pass: about 256 KB each, so that small tables
// stay on the calling thread.
std::size_t blocksPerWorker(std::uint32_t blockSize)
{
    // 4096-byte blocks give 64 per worker; the lower bound of 1 covers a block larger than 256 KB,
    // where the division gives 0.
    return std::max<std::size_t>(1, (std::size_t { 256 } << 10) / blockSize);
}

} // namespace

std::shared_ptr<const ParadoxTable>
ParadoxTableLoader::load(const std::filesystem::path& dbPath, ByteBuffer db, MemoSource memo, std::string_view password)
{
    return load(dbPath, db, db.size(), readFromMemory(db), std::move(memo), password);
}

std::shared_ptr<const ParadoxTable> ParadoxTableLoader::load(const ReadOnlyFile& db,
                                                             std::span<const std::uint8_t> start,
                                                             MemoSource memo,
                                                             std::string_view password)
{
    try {
        // memo is copied into this call, not moved, because the catch branch still needs it for
        // the second attempt.
        return load(
            db.path(),
            start,
            db.size(),
            [&db](std::uint64_t offset, std::uint8_t* into, std::size_t count, int* error) noexcept {
                return db.readAt(offset, into, count, error);
            },
            memo,
            password);
    } catch (const FileShrank&) {
        // The file changed size while it was read: read what it holds now, as one piece.
        return load(db.path(), readFileBuffer(db.path()), std::move(memo), password);
    }
}

// start must hold at least the header. read is called from several threads at once, with offsets
// counted from the start of the file.
std::shared_ptr<const ParadoxTable> ParadoxTableLoader::load(const std::filesystem::path& dbPath,
                                                             std::span<const std::uint8_t> start,
                                                             std::uint64_t fileSize,
                                                             const ReadAt& read,
                                                             MemoSource memo,
                                                             std::string_view password)
{
    std::shared_ptr<ParadoxTable> table(new ParadoxTable());
    table->m_path = dbPath;
    table->m_memoPath = memo.path;
    table->m_header = parseHeader(dbPath, start, fileSize);
    const TableHeader& h = table->m_header;

    std::optional<EncryptionKey> key;
    // Checked before any block is read, so a wrong password costs only the header; on an
    // unprotected table the password is ignored.
    if (h.isEncrypted()) {
        if (password.empty()) {
            throw ParadoxError(ReadError::WrongPassword, dbPath, "the table is protected and no password was given");
        }
        if (passwordChecksum(password) != h.encryption) {
            throw ParadoxError(
                ReadError::WrongPassword, dbPath, "the table is protected and the password does not fit");
        }
        key = EncryptionKey::fromChecksum(h.encryption);
    }

    // Room for every block the file starts, the last one zero-filled when cut short.
    const std::uint64_t dataBytes = fileSize - h.headerSize;
    // Rounds up: with a 2048-byte header, 4096-byte blocks and a 10300-byte file, 8252 data bytes
    // make 3 blocks and a buffer of 14336 bytes.
    const std::uint64_t blocksInFile = (dataBytes + h.blockSize - 1) / h.blockSize;
    ByteBuffer& bytes = *table->m_bytes;
    bytes.resize(static_cast<std::size_t>(h.headerSize + blocksInFile * h.blockSize)); // filled below
    std::memcpy(bytes.data(), start.data(), h.headerSize);

    // One pass over the blocks, spread over threads: each worker reads its own blocks straight
    // into place and decrypts them there, so that the copy, the first touch of the fresh
    // pages and the decryption all run in parallel.
    const std::optional<TableCipher> cipher = key ? std::optional<TableCipher>(*key) : std::nullopt;
    // Workers only set these flags; the exceptions are thrown after parallelFor, on the calling
    // thread.
    std::atomic<int> readError { 0 };
    std::atomic<bool> shrank { false };
    std::uint8_t* data = bytes.data() + h.headerSize;
    parallelFor(
        static_cast<std::size_t>(blocksInFile), blocksPerWorker(h.blockSize), [&](std::size_t begin, std::size_t end) {
            const std::uint64_t from = h.headerSize + std::uint64_t { begin } * h.blockSize;
            // Only the range with the last block can be cut: for blocks 0 to 3 of the 10300-byte
            // file, want is 8252 and cutShort 4036.
            const std::size_t want = static_cast<std::size_t>(
                std::min<std::uint64_t>(fileSize, h.headerSize + std::uint64_t { end } * h.blockSize) - from);
            int error = 0;
            const std::size_t got = read(from, data + begin * h.blockSize, want, &error);
            if (error != 0) {
                readError = error;
                return;
            }
            // A short read without an error means the file no longer has the size the buffer was
            // laid out for.
            if (got < want) {
                shrank = true;
                return;
            }
            // Missing bytes of a cut-short last block read as zero, also after decryption.
            const std::size_t cutShort = (end - begin) * h.blockSize - want;
            std::memset(data + begin * h.blockSize + want, 0, cutShort);
            if (cipher) {
                for (std::size_t i = begin; i < end; ++i) {
                    // Block numbers start at 1, here as in the chain links.
                    cipher->decryptDataBlock(static_cast<std::uint32_t>(i + 1),
                                             { data + i * h.blockSize, h.blockSize });
                }
                // Decryption also changed the zero filler, so it is cleared again.
                std::memset(data + begin * h.blockSize + want, 0, cutShort);
            }
        });
    if (readError != 0) {
        throw ParadoxError(ReadError::Io, dbPath, std::string("cannot read the file: ") + std::strerror(readError));
    }
    if (shrank) {
        throw FileShrank {};
    }

    const std::uint32_t perBlock = (h.blockSize - DataBlockHeaderSize) / h.recordSize;
    // The smaller of the two counts keeps a wildly wrong header count from reserving huge memory;
    // the vector still grows if the chain holds more.
    table->m_records.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(h.recordCount, blocksInFile * perBlock)));
    // Indexed by block number; slot 0 stays unused because 0 ends the chain.
    std::vector<bool> visited(static_cast<std::size_t>(blocksInFile + 1), false);
    std::uint32_t block = h.firstBlock;
    std::uint32_t previous = 0;
    while (block != 0) {
        // Must come before visited[block], which has no slot past blocksInFile. With 3 blocks in
        // the file and 5 in the header, a link to 4 is Truncated and a link to 9 is Corrupt.
        if (block > blocksInFile) {
            const bool announced = block <= h.totalBlocks;
            throw ParadoxError(announced ? ReadError::Truncated : ReadError::Corrupt,
                               dbPath,
                               "the block chain "
                                   + (previous ? "of block " + std::to_string(previous) : std::string("start"))
                                   + " points to block " + std::to_string(block) + " but the file holds "
                                   + std::to_string(blocksInFile) + " blocks");
        }
        // No block is entered twice, so the walk ends after at most blocksInFile steps.
        if (visited[block]) {
            throw ParadoxError(ReadError::Corrupt,
                               dbPath,
                               "the block chain loops: block " + std::to_string(previous) + " leads back to block "
                                   + std::to_string(block));
        }
        visited[block] = true;
        const std::uint64_t start = h.headerSize + std::uint64_t { block - 1 } * h.blockSize;
        const std::uint8_t* p = bytes.data() + start;
        const std::uint16_t next = readLe16(p);
        const std::int32_t addDataSize = readLeS16(p + 4);
        // A negative value marks a block without records; its link is still followed. Otherwise
        // the value is the offset of the last record, hence the + 1: with 100-byte records, 300
        // means 4 records and 0 means one.
        if (addDataSize >= 0) {
            const std::uint32_t count = static_cast<std::uint32_t>(addDataSize) / h.recordSize + 1;
            if (count > perBlock) {
                throw ParadoxError(ReadError::Corrupt,
                                   dbPath,
                                   "block " + std::to_string(block) + " claims " + std::to_string(count)
                                       + " records but holds at most " + std::to_string(perBlock));
            }
            for (std::uint32_t i = 0; i < count; ++i) {
                // These pointers go into the table's own buffer, which must not be resized from
                // here on.
                table->m_records.push_back(p + DataBlockHeaderSize + std::size_t { i } * h.recordSize);
            }
        }
        previous = block;
        block = next;
    }

    // Without a source m_memo stays null, and that is no error here. The memo file gets the same
    // key as the .DB.
    if (hasBlobFields(h) && (memo.bytes || memo.onDisk)) {
        table->m_memo = std::make_unique<MemoFile>(memo.path, std::move(memo.bytes), key);
    }
    table->m_decoder = std::make_unique<CodePageDecoder>(h.codePage, h.sortOrderName);
    return table;
}

} // namespace qel::paradox
