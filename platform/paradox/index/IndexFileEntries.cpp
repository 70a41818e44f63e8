// IndexFileEntries: tree walks over .PX/.Ynn/.YGn files and key look-ups of .Xnn/.XGn records.
#include "platform/paradox/index/IndexFileEntries.h"

#include "platform/paradox/ByteOrder.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ParadoxFormat.h"
#include "platform/paradox/cipher/Encryption.h"
#include "platform/paradox/index/IndexBlockChain.h"
#include "platform/paradox/read/FieldCodec.h"
#include "platform/paradox/read/FileBytes.h"
#include "platform/paradox/read/ParadoxTable.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace qel::paradox {

namespace fs = std::filesystem;

namespace {

// Turns an index file into the table's record numbers in index order. indexFileRows picks the way
// by file type: a primary index is read down to its leaves, and each leaf stands for all records
// of one table block, while a secondary index is itself a table whose records each carry the key
// of one table record. Both ways check the entries against the table and throw ParadoxError on a
// mismatch. A tree entry is its key bytes followed by these six bytes of numbers.
constexpr std::size_t EntryNumbers = 6; // child block, record count, 0

[[noreturn]] void corrupt(const fs::path& file, const std::string& what)
{
    throw ParadoxError(ReadError::Corrupt, file, what);
}

// Collects the leaves of one tree, depth first and in entry order, so they come out from left to
// right. It keeps references to the path and header, which must outlive it.
class TreeWalk
{
public:
    TreeWalk(const fs::path& file, const TableHeader& h)
        : m_file(file)
        , m_h(h)
        , m_bytes(readFileBytes(file, UINT64_MAX, nullptr))
        , m_seen(blockCount() + 1, false)
    {
        if (h.recordSize <= EntryNumbers || h.blockSize <= DataBlockHeaderSize || h.blockSize % EncryptionChunk != 0) {
            corrupt(file, "entry or block size does not allow any entry");
        }
    }

    // Appends the leaves below tree block n, which lies on the given level (1: the leaves).
    void walk(std::uint16_t n, int level, std::vector<IndexTreeEntry>& out)
    {
        if (n == 0 || n > blockCount()) {
            corrupt(m_file, "the tree names block " + std::to_string(n) + ", outside the file");
        }
        // The marks last for the whole walk, so a block shared by two parents is refused as well
        // as a cycle.
        if (m_seen[n]) {
            corrupt(m_file, "the tree reaches block " + std::to_string(n) + " twice");
        }
        m_seen[n] = true;
        // Each call works on its own zero-padded copy, so the entry pointers stay valid through
        // the recursion and m_bytes keeps its stored form.
        std::vector<std::uint8_t> block(m_h.blockSize, 0);
        const std::size_t at = m_h.headerSize + std::size_t(n - 1) * m_h.blockSize;
        std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    std::min<std::size_t>(m_h.blockSize, m_bytes.size() - at),
                    block.begin());
        if (m_h.isEncrypted()) {
            decryptDataBlock(EncryptionKey::fromChecksum(m_h.encryption), n, block);
        }
        const int addDataSize = readLeS16(block.data() + 4);
        // As in a data block, this is the offset of the last entry: with 10-byte entries 20 means
        // 3 entries and -10 means none.
        const int count = addDataSize / int(m_h.recordSize) + 1;
        if (addDataSize < -int(m_h.recordSize)
            || DataBlockHeaderSize + std::size_t(std::max(count, 0)) * m_h.recordSize > m_h.blockSize) {
            corrupt(m_file, "block " + std::to_string(n) + " states an impossible entry count");
        }
        const std::size_t keySize = m_h.recordSize - EntryNumbers;
        for (int e = 0; e < count; ++e) {
            const std::uint8_t* p = block.data() + DataBlockHeaderSize + std::size_t(e) * m_h.recordSize;
            // The entry's numbers are read with the field codec, unlike the little-endian numbers
            // of the block header. Above the leaves the child is another tree block; on level 1 it
            // is a block of the indexed file.
            const auto child = static_cast<std::uint16_t>(decodeInteger(p + keySize, 2));
            if (level > 1) {
                walk(child, level - 1, out);
            } else {
                out.push_back({ std::vector<std::uint8_t>(p, p + keySize),
                                child,
                                static_cast<std::uint16_t>(decodeInteger(p + keySize + 2, 2)) });
            }
        }
    }

private:
    std::size_t blockCount() const
    {
        return m_bytes.size() <= m_h.headerSize ? 0
                                                : (m_bytes.size() - m_h.headerSize + m_h.blockSize - 1) / m_h.blockSize;
    }

    const fs::path& m_file;
    const TableHeader& m_h;
    // Must stay declared before m_seen, whose initializer calls blockCount and so needs these
    // bytes loaded.
    std::vector<std::uint8_t> m_bytes;
    std::vector<bool> m_seen;
};

bool isTree(FileType t)
{
    return t == FileType::PrimaryIndex || t == FileType::SecondaryIndexTree || t == FileType::GroupIndexTree;
}

bool isIndexTable(FileType t)
{
    return t == FileType::SecondaryIndex || t == FileType::SecondaryIndexNotMaintained || t == FileType::GroupIndex
        || t == FileType::GroupIndexNotMaintained;
}

// The key fields are the first ones of the record, so this sum is also the length of the key
// prefix: fields of 4 and 20 bytes give 24.
std::size_t keyLength(const TableHeader& h)
{
    std::size_t n = 0;
    for (int i = 0; i < h.keyFieldCount; ++i) {
        n += h.fields[static_cast<std::size_t>(i)].storedSize;
    }
    return n;
}

// Expands each leaf to the records of the block it names. Leaf order decides the order of the
// blocks, chain order that of the records within one.
std::vector<std::size_t> primaryRows(const fs::path& px, const ParadoxTable& table)
{
    const IndexBlockChain chain = IndexBlockChain::read(table.path(), table.header());
    // The pointers refer to the chain's block list, so the chain has to stay alive and unchanged
    // while the map is used.
    std::map<std::uint16_t, const IndexBlockChain::Block*> byNumber;
    for (const auto& b : chain.blocks()) {
        byNumber[b.number] = &b;
    }
    const std::size_t len = keyLength(table.header());
    std::vector<std::size_t> rows;
    for (const IndexTreeEntry& e : readIndexTreeLeaves(px)) {
        const auto it = byNumber.find(e.block);
        // An empty block is refused too, since it has no first record to compare the entry's key
        // with.
        if (it == byNumber.end() || it->second->recordCount == 0) {
            corrupt(px, "an entry names block " + std::to_string(e.block) + ", which holds no records of the table");
        }
        const IndexBlockChain::Block& b = *it->second;
        const auto first = table.record(b.firstRecord);
        // The entry must repeat the key bytes of the block's first record. Its count is compared
        // with a cap of 32767, so a larger block is expected to state 32767.
        if (e.key.size() != len || !std::equal(e.key.begin(), e.key.end(), first.begin())
            || e.records != std::min<std::uint32_t>(b.recordCount, 0x7FFF)) {
            corrupt(px, "the entry for block " + std::to_string(e.block) + " is not that block's first key and count");
        }
        for (std::uint32_t r = 0; r < b.recordCount; ++r) {
            rows.push_back(b.firstRecord + r);
        }
    }
    return rows;
}

// Finds the table record of each index record by the table key it carries; the values of the index
// fields are skipped. An index without records gives an empty result even when the table has no
// key.
std::vector<std::size_t> secondaryRows(const fs::path& x, const TableHeader& h, const ParadoxTable& table)
{
    const IndexBlockChain chain = IndexBlockChain::read(x, h);
    if (chain.recordCount() == 0) {
        return {};
    }
    const TableHeader& t = table.header();
    if (!t.isKeyed()) {
        throw ParadoxError(ReadError::Invalid, x, "the entries of an index over a table without a key are not read");
    }
    // The index file's own key spans its index fields and the table's key: 3 key fields over a
    // table with 1 leave 2 index fields.
    const int m = h.keyFieldCount - t.keyFieldCount; // index fields before the table's key
    if (m < 1 || std::size_t(h.keyFieldCount) > h.fields.size()) {
        corrupt(x, "the index's fields do not end with the table's key");
    }
    // Offset of the table's key in an index record: after one 20-byte index field a 4-byte key
    // takes bytes 20 to 23.
    std::size_t at = 0;
    for (int i = 0; i < m; ++i) {
        at += h.fields[static_cast<std::size_t>(i)].storedSize;
    }
    const std::size_t len = keyLength(t);
    // The table's rows by their key bytes, in one flat array: the records usually lie in that
    // order already, and each entry then finds its record by a binary search.
    auto keyOf = [&](std::size_t r) {
        const auto rec = table.record(r);
        // string_view compares chars as unsigned bytes, so sorting and searching follow the plain
        // byte order of the stored keys. The view copies nothing and relies on the table's record
        // bytes staying in place.
        return std::string_view(reinterpret_cast<const char*>(rec.data()), len);
    };
    std::vector<std::pair<std::string_view, std::size_t>> rowOfKey(table.recordCount());
    for (std::size_t r = 0; r < rowOfKey.size(); ++r) {
        rowOfKey[r] = { keyOf(r), r };
    }
    auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    // The check is linear, so a table already in key order is spared the sort. The search below
    // needs this order.
    if (!std::is_sorted(rowOfKey.begin(), rowOfKey.end(), byKey)) {
        std::sort(rowOfKey.begin(), rowOfKey.end(), byKey);
    }
    std::vector<std::size_t> rows;
    rows.reserve(chain.recordCount());
    for (std::size_t i = 0; i < chain.recordCount(); ++i) {
        const auto rec = chain.record(i);
        if (at + len > rec.size()) {
            corrupt(x, "an entry is shorter than its fields");
        }
        const std::string_view key(reinterpret_cast<const char*>(rec.data() + at), len);
        const auto it = std::lower_bound(
            rowOfKey.begin(), rowOfKey.end(), key, [](const auto& e, std::string_view k) { return e.first < k; });
        // lower_bound stops at the first key not below the wanted one, which may be a different
        // key, so equality has to be tested as well.
        if (it == rowOfKey.end() || it->first != key) {
            corrupt(x, "entry " + std::to_string(i + 1) + " names a key the table does not hold");
        }
        rows.push_back(it->second);
    }
    return rows;
}

} // namespace

// Takes a primary index or the tree file of a secondary index and returns its lowest level in
// order.
std::vector<IndexTreeEntry> readIndexTreeLeaves(const fs::path& file)
{
    const TableHeader h = ParadoxTable::readHeader(file);
    if (!isTree(h.fileType)) {
        throw ParadoxError(ReadError::Invalid, file, "is not an index tree file");
    }
    std::vector<IndexTreeEntry> out;
    if (h.indexRoot == 0 || h.indexLevels == 0) {
        return out; // an empty tree
    }
    TreeWalk walk(file, h);
    // The root lies on the highest level and each step down lowers it by one: with 2 levels the
    // root's children are the leaves.
    walk.walk(h.indexRoot, h.indexLevels, out);
    return out;
}

// The numbers returned are positions as table.record takes them. Tree files of secondary indexes
// are refused here, though readIndexTreeLeaves accepts them.
std::vector<std::size_t> indexFileRows(const fs::path& indexFile, const ParadoxTable& table)
{
    const TableHeader h = ParadoxTable::readHeader(indexFile);
    if (h.fileType == FileType::PrimaryIndex) {
        return primaryRows(indexFile, table);
    }
    if (isIndexTable(h.fileType)) {
        return secondaryRows(indexFile, h, table);
    }
    throw ParadoxError(ReadError::Invalid, indexFile, "is neither a primary index nor a secondary index file");
}

} // namespace qel::paradox
