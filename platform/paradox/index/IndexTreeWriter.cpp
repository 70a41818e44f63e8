// IndexTreeWriter: level-by-level construction of PX-format trees.
#include "platform/paradox/index/IndexTreeWriter.h"

#include "platform/paradox/ByteOrder.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/cipher/Encryption.h"
#include "platform/paradox/write/AtomicFile.h"
#include "platform/paradox/write/DbFileWriter.h"
#include "platform/paradox/write/FieldEncoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qel::paradox {

namespace {

// Builds a whole index tree in memory and then hands it to the atomic file writer. The leaves are
// packed into blocks, each block is summed up as one entry of the next level, and this repeats
// until a level fits in a single block. Only when all blocks are known is the buffer sized, the
// header filled in and each block written out with its links to its neighbours. The block size is
// chosen before that, because the number of entries per block decides the shape of the tree. Block
// numbers start at 1, and 0 stands for no block.
constexpr std::uint32_t HeaderSize = 2048;
constexpr std::uint32_t EntryTrailer = 6;
// A count above this does not fit a short; the tree then records the largest it can.
constexpr std::uint32_t MaxCount = 0x7FFF;

// The key points into the caller's leaves and is shared by the entries of all levels, so the
// leaves must stay in place until the blocks are written out.
struct Entry
{
    const std::vector<std::uint8_t>* key;
    std::uint32_t child;
    std::uint32_t count;
};

// The blocks of a tree over `leaves` entries, perBlock to a block: every level, up to a single
// root. SIZE_MAX when blocks of one entry cannot make a tree.
std::size_t treeBlockCount(std::size_t leaves, std::size_t perBlock)
{
    // With one entry per block a level of several entries yields as many blocks again, and the
    // loop below would not end.
    if (perBlock == 0 || (perBlock < 2 && leaves > 1)) {
        return SIZE_MAX;
    }
    std::size_t total = 0;
    // 1000 leaves at 100 to a block give 10 blocks, then 1 for the root: 11 in total. No leaves
    // give 0.
    for (std::size_t level = leaves; level > 0;) {
        const std::size_t blocks = blocksForRecords(level, perBlock);
        total += blocks;
        level = blocks > 1 ? blocks : 0;
    }
    return total;
}

} // namespace

// Checks the key fields and key lengths, picks the block size, groups the entries level by level
// and then serialises header and blocks. Without leaves the result is a header alone, with root,
// level and block counts of 0.
std::vector<std::uint8_t>
buildIndexTree(const std::filesystem::path& file, const IndexTreeLayout& layout, std::span<const IndexLeaf> leaves)
{
    if (layout.keyFields.empty() || layout.keyFields.size() > 255) {
        throw ParadoxError(ReadError::Invalid, file, "an index needs 1 to 255 key fields");
    }
    std::uint32_t keySize = 0;
    for (const auto& f : layout.keyFields) {
        keySize += writtenFieldSize(f.type, f.size);
    }
    const std::uint32_t entrySize = keySize + EntryTrailer;
    // The callback tells the chooser how many blocks the tree would take for a given number of
    // entries per block, so that the upper levels are counted as well as the leaves.
    const std::uint32_t blockSize = chooseBlockSize(file, layout.blockSize, entrySize, [&](std::size_t perBlock) {
        return treeBlockCount(leaves.size(), perBlock);
    });
    const std::size_t perBlock = (blockSize - DataBlockHeaderSize) / entrySize;
    // The writing loop copies keySize bytes from each key, so a shorter key would be read past its
    // end.
    for (const auto& leaf : leaves) {
        if (leaf.key.size() != keySize) {
            throw ParadoxError(ReadError::Invalid, file, "an index key is not " + std::to_string(keySize) + " bytes");
        }
    }

    // Blocks are numbered level by level, the first level first; the root comes last.
    struct Block
    {
        std::vector<Entry> entries;
        bool lastOfLevel = false;
    };
    std::vector<Block> blocks;
    std::vector<Entry> level;
    for (const auto& leaf : leaves) {
        level.push_back({ &leaf.key, leaf.blockNumber, leaf.recordCount });
    }
    int levels = 0;
    std::size_t entryCount = 0;
    while (!level.empty()) {
        ++levels;
        entryCount += level.size();
        std::vector<Entry> upper;
        for (std::size_t i = 0; i < level.size(); i += perBlock) {
            Block b;
            b.entries.assign(level.begin() + static_cast<std::ptrdiff_t>(i),
                             level.begin() + static_cast<std::ptrdiff_t>(std::min(level.size(), i + perBlock)));
            std::uint32_t sum = 0;
            for (const auto& e : b.entries) {
                sum = std::min<std::uint32_t>(sum + e.count, 0xFFFFFFFFu);
            }
            blocks.push_back(std::move(b));
            // The block was just appended, so blocks.size() is its number counted from 1. With two
            // entries to a block, leaves counting 11, 11 and 5 records give block 1 with 22 and
            // block 2 with 5, and the root, block 3, points to 1 and 2.
            upper.push_back({ blocks.back().entries.front().key, static_cast<std::uint32_t>(blocks.size()), sum });
        }
        blocks.back().lastOfLevel = true;
        // A single upper entry means that the level just written is one block, the root; going on
        // would stack further one-entry levels on top.
        if (upper.size() == 1) {
            break;
        }
        level = std::move(upper);
    }

    // Filled with zeros, so header bytes that are not set below, and the unused tail of each
    // block, are 0.
    std::vector<std::uint8_t> out(HeaderSize + blocks.size() * blockSize, 0);
    std::uint8_t* h = out.data();
    putLe16(h + header::RecordSize, entrySize);
    putLe16(h + header::HeaderSize, HeaderSize);
    h[header::FileTypeByte] = static_cast<std::uint8_t>(layout.fileType);
    h[header::MaxTableSize] = static_cast<std::uint8_t>(blockSize / 1024);
    // Counts the entries of all levels: three leaves under a root of two entries make 5.
    putLe32(h + header::NumRecords, static_cast<std::uint32_t>(entryCount));
    putLe16(h + header::BlocksInUse, static_cast<std::uint32_t>(blocks.size()));
    putLe16(h + header::TotalBlocks, static_cast<std::uint32_t>(blocks.size()));
    putLe16(h + header::FirstBlock, blocks.empty() ? 0 : 1);
    std::size_t firstLevelEnd = 0;
    // LastBlock names the end of the first level, not the last block in the file. In a tree with
    // leaf blocks 1 and 2 and root 3 it is 2.
    while (firstLevelEnd < blocks.size() && !blocks[firstLevelEnd].lastOfLevel) {
        ++firstLevelEnd;
    }
    putLe16(h + header::LastBlock, blocks.empty() ? 0 : static_cast<std::uint32_t>(firstLevelEnd + 1));
    putLe16(h + header::IndexRoot, static_cast<std::uint32_t>(blocks.size()));
    h[header::IndexLevels] = static_cast<std::uint8_t>(levels);
    putLe16(h + header::NumFields, static_cast<std::uint32_t>(layout.keyFields.size()));
    putLe32(h + header::Encryption1, layout.encryption);
    h[header::SortOrder] = layout.sortOrder;
    h[header::FileVersionId] = FileVersion7;
    putLe16(h + header::MaxBlocks, static_cast<std::uint32_t>(blocks.size()));
    std::size_t pos = header::FixedPartEnd;
    for (const auto& f : layout.keyFields) {
        h[pos++] = static_cast<std::uint8_t>(f.type);
        h[pos++] = f.size;
    }
    pos += 4; // table-name pointer: a run-time value
    const std::string name = layout.tableName.empty() ? file.filename().string() : layout.tableName;
    // At most TableNameSizeV7 - 1 bytes are copied, so a long name is cut and still ends in a zero
    // byte.
    std::memcpy(h + pos, name.data(), std::min<std::size_t>(name.size(), TableNameSizeV7 - 1));
    pos += TableNameSizeV7;
    putLe16(h + header::RealHeaderSize, static_cast<std::uint32_t>(pos));

    const auto cipher = EncryptionKey::fromChecksum(layout.encryption);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        std::uint8_t* block = out.data() + HeaderSize + b * blockSize;
        const auto number = static_cast<std::uint32_t>(b + 1);
        const bool firstOfLevel = b == 0 || blocks[b - 1].lastOfLevel;
        // The links stay within a level: with leaf blocks 1 and 2 and root 3, block 2 has next 0
        // and previous 1, and the root has 0 for both.
        putLe16(block, blocks[b].lastOfLevel ? 0 : number + 1);
        putLe16(block + 2, firstOfLevel ? 0 : number - 1);
        // The offset of the last entry, not the length of the data: three entries of 10 bytes give
        // 20. The subtraction cannot wrap because no block is made without entries.
        putLe16(block + 4, static_cast<std::uint32_t>((blocks[b].entries.size() - 1) * entrySize));
        std::uint8_t* p = block + DataBlockHeaderSize;
        for (const auto& e : blocks[b].entries) {
            std::memcpy(p, e.key->data(), keySize);
            encodeInteger(static_cast<std::int64_t>(e.child), 2, p + keySize);
            encodeInteger(std::min(e.count, MaxCount), 2, p + keySize + 2);
            encodeInteger(0, 2, p + keySize + 4);
            p += entrySize;
        }
        // Has to follow the last change to the block, links included, because the cipher works on
        // the finished bytes and takes the block's number.
        if (layout.encryption != 0) {
            encryptDataBlock(cipher, number, std::span(block, blockSize));
        }
    }
    return out;
}

void writeIndexTree(const std::filesystem::path& file, const IndexTreeLayout& layout, std::span<const IndexLeaf> leaves)
{
    // The tree is complete before the file is touched, so a layout or key error leaves an existing
    // file as it was.
    writeFileAtomically(file, buildIndexTree(file, layout, leaves));
}

} // namespace qel::paradox
