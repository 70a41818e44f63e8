// IndexBlockChain: the data blocks of a DB-format file (a table or an .Xnn/.XGn index) in
// chain order, with their records decrypted. The index writer builds .PX and .Ynn/.YGn trees
// over these blocks and gives each secondary-index record the block of its table record; the
// index catalogue reads the stored order of .XGn records from it.
// Usage:
//   auto chain = IndexBlockChain::read(path, header);
//   for (const auto& b : chain.blocks()) use(b.number, b.firstRecord, b.recordCount);
#pragma once

#include "platform/paradox/ByteBuffer.h"
#include "platform/paradox/read/TableHeader.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace qel::paradox {

class IndexBlockChain
{
public:
    struct Block
    {
        std::uint16_t number = 0; // 1-based block number in the file
        std::uint32_t firstRecord = 0; // index of its first record in chain order
        std::uint32_t recordCount = 0;
    };

    // Reads the file and walks its chain from header.firstBlock. Encrypted blocks are decrypted
    // with the key stored in the header (no password is needed to read the order).
    // Throws ParadoxError naming the file on a cycle, a block number outside the file, a
    // record count a block cannot hold, or when the records do not add up to the header's count.
    static IndexBlockChain read(const std::filesystem::path& file, const TableHeader& header);

    const std::vector<Block>& blocks() const { return m_blocks; }
    std::size_t recordCount() const { return m_records.size(); }
    // recordSize bytes of record i in chain order.
    std::span<const std::uint8_t> record(std::size_t i) const;
    // The block number holding record i.
    std::uint16_t blockOf(std::size_t i) const;

private:
    ByteBuffer m_bytes; // the whole file, decrypted, its last block padded with zeros
    std::vector<std::size_t> m_records; // offsets into m_bytes
    std::vector<std::uint16_t> m_recordBlock;
    std::vector<Block> m_blocks;
    std::uint16_t m_recordSize = 0;
};

} // namespace qel::paradox
