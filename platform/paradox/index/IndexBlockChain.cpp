// IndexBlockChain: a guarded walk over the block chain of a DB-format file.
#include "platform/paradox/index/IndexBlockChain.h"

#include "platform/paradox/ByteOrder.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ParallelFor.h"
#include "platform/paradox/cipher/Encryption.h"
#include "platform/paradox/read/FileBytes.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace qel::paradox {

// Walks a DB-format file's block chain and notes where each record lies. The whole file is loaded
// and decrypted first, then the walk follows the next-block numbers from the header's first block
// until it meets 0. Records are kept as offsets into that one buffer, with their block number in a
// parallel list, so record and blockOf answer for the same position in chain order. The spans
// record returns point into the chain's own buffer and must not outlive it.
IndexBlockChain IndexBlockChain::read(const std::filesystem::path& file, const TableHeader& h)
{
    IndexBlockChain chain;
    chain.m_recordSize = h.recordSize;
    // Only an empty table with no first block returns early, without opening the file. A first
    // block of 0 beside a nonzero record count goes on and fails at the final count check.
    if (h.recordCount == 0 && h.firstBlock == 0) {
        return chain;
    }
    if (h.recordSize == 0 || h.blockSize <= DataBlockHeaderSize || h.blockSize % EncryptionChunk != 0) {
        throw ParadoxError(ReadError::Corrupt, file, "record or block size does not allow any record");
    }
    ByteBuffer& bytes = chain.m_bytes;
    bytes = readFileBuffer(file);
    if (bytes.size() <= h.headerSize) {
        throw ParadoxError(ReadError::Truncated, file, "the file ends before its first data block");
    }
    // Rounded up so that a partial last block counts: a 2048-byte header, 2048-byte blocks and a
    // 5000-byte file give 2 blocks.
    const std::size_t blocksInFile = (bytes.size() - h.headerSize + h.blockSize - 1) / h.blockSize;
    const std::uint32_t perBlock = (h.blockSize - DataBlockHeaderSize) / h.recordSize;
    // The last block may be cut short in the file: the rest reads as zeros (before decryption).
    bytes.resize(h.headerSize + blocksInFile * h.blockSize, 0);
    if (h.isEncrypted()) {
        // Every block of the file at once, on several threads; the chain is walked over plain bytes.
        const TableCipher cipher(EncryptionKey::fromChecksum(h.encryption));
        std::uint8_t* data = bytes.data() + h.headerSize;
        // Each step writes to its own block alone, so the threads need no lock. The cipher takes
        // the 1-based block number, hence i + 1.
        parallelFor(blocksInFile, 64, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                cipher.decryptDataBlock(static_cast<std::uint32_t>(i + 1), { data + i * h.blockSize, h.blockSize });
            }
        });
    }

    std::vector<bool> seen(blocksInFile + 1, false);
    std::uint16_t n = h.firstBlock;
    while (n != 0) {
        if (n > blocksInFile) {
            throw ParadoxError(ReadError::Corrupt, file, "block " + std::to_string(n) + " lies outside the file");
        }
        if (seen[n]) {
            throw ParadoxError(
                ReadError::Corrupt, file, "the block chain runs in a cycle at block " + std::to_string(n));
        }
        seen[n] = true;
        const std::size_t base = h.headerSize + std::size_t(n - 1) * h.blockSize;
        const std::span<const std::uint8_t> block(bytes.data() + base, h.blockSize);
        const std::int16_t addDataSize = readLeS16(block.data() + 4);
        // The block stores the offset of its last record, not a count. With 50-byte records 100
        // means 3 records and -50 means none; 120 is refused as no multiple of 50.
        const int count = addDataSize / int(h.recordSize) + 1;
        if (addDataSize < -int(h.recordSize) || count > int(perBlock)
            || (addDataSize + int(h.recordSize)) % int(h.recordSize) != 0) {
            throw ParadoxError(
                ReadError::Corrupt, file, "block " + std::to_string(n) + " states an impossible record count");
        }
        // Must come before the records are appended, while the size of m_records is still this
        // block's first index.
        chain.m_blocks.push_back(
            { n, static_cast<std::uint32_t>(chain.m_records.size()), static_cast<std::uint32_t>(std::max(count, 0)) });
        for (int r = 0; r < count; ++r) {
            chain.m_records.push_back(base + DataBlockHeaderSize + std::size_t(r) * h.recordSize);
            chain.m_recordBlock.push_back(n);
        }
        n = readLe16(block.data());
    }
    if (chain.m_records.size() != h.recordCount) {
        throw ParadoxError(ReadError::Corrupt,
                           file,
                           "the blocks hold " + std::to_string(chain.m_records.size()) + " records, the header states "
                               + std::to_string(h.recordCount));
    }
    return chain;
}

std::span<const std::uint8_t> IndexBlockChain::record(std::size_t i) const
{
    return { m_bytes.data() + m_records.at(i), m_recordSize };
}

std::uint16_t IndexBlockChain::blockOf(std::size_t i) const
{
    return m_recordBlock.at(i);
}

} // namespace qel::paradox
