// IndexWriter: building the .PX, .Xnn/.Ynn and .XGn/.YGn files of an index.
#include "platform/paradox/index/IndexWriter.h"

#include "platform/paradox/AsciiCase.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ParadoxFormat.h"
#include "platform/paradox/collate/Collation.h"
#include "platform/paradox/index/IndexBlockChain.h"
#include "platform/paradox/index/IndexFileNames.h"
#include "platform/paradox/index/IndexOrder.h"
#include "platform/paradox/index/IndexTreeWriter.h"
#include "platform/paradox/read/FileBytes.h"
#include "platform/paradox/read/HeaderParser.h"
#include "platform/paradox/read/ParadoxTable.h"
#include "platform/paradox/write/DbFileWriter.h"
#include "platform/paradox/write/FieldEncoder.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>

namespace qel::paradox {

namespace fs = std::filesystem;

namespace {

// Adds one index to an existing table by writing its files and returning the definition as it was
// carried out. A request is checked first and refused with an Invalid error, then its file names
// are settled, and only then is anything written. A primary index is a tree directly over the
// table's own blocks; the other kinds first write a sorted table of index records and then a tree
// over the blocks of that table. Both paths read the table through its record order and its block
// chain, which have to agree on the number of records.
constexpr int MaxGroupIndexes = 10; // .XG0 .. .XG9
constexpr std::uint16_t DescendingFieldBit = 0x8000;
constexpr std::uint8_t GroupIndexFlag = 0x01;
constexpr std::uint8_t DescendingFlag = 0x10;

// Being noreturn lets a function end in a call to it without returning a value, as nextGroupNumber
// does.
[[noreturn]] void refuse(const fs::path& dbFile, const std::string& what)
{
    throw ParadoxError(ReadError::Invalid, dbFile, what);
}

void checkFields(const fs::path& dbFile, const ParadoxTable& table, const IndexDefinition& def)
{
    if (def.fields.empty()) {
        refuse(dbFile, "index \"" + def.name + "\" names no fields");
    }
    std::set<int> seen;
    for (int f : def.fields) {
        // Comes before the other checks because they use f to look up the table's field.
        if (f < 0 || f >= int(table.fields().size())) {
            refuse(dbFile,
                   "index \"" + def.name + "\" names field " + std::to_string(f + 1)
                       + ", which the table does not have");
        }
        if (!seen.insert(f).second) {
            refuse(dbFile, "index \"" + def.name + "\" names field \"" + table.fields()[f].name + "\" twice");
        }
        if (isBlobType(table.fields()[f].type)) {
            refuse(dbFile, "field \"" + table.fields()[f].name + "\" is a memo or blob field and cannot be indexed");
        }
    }
}

// Key fields are the first fields of a record, so this sum is also the length of the record prefix
// that holds the key: stored sizes 4 and 10 give the first 14 bytes.
std::size_t keyBytes(const TableHeader& h)
{
    std::size_t n = 0;
    for (int i = 0; i < h.keyFieldCount; ++i) {
        n += h.fields[i].storedSize;
    }
    return n;
}

std::string keyText(const ParadoxTable& table, std::size_t row)
{
    std::string s;
    for (int i = 0; i < table.header().keyFieldCount; ++i) {
        s += (i ? ", " : "") + table.value(row, i).toDisplayString();
    }
    return s;
}

// Sorts row numbers by the raw key bytes and compares neighbours. Any consistent order would do,
// since it only has to bring equal keys next to each other. The records themselves are not moved.
void checkUniqueKey(const fs::path& dbFile, const ParadoxTable& table)
{
    const std::size_t len = keyBytes(table.header());
    std::vector<std::size_t> rows(table.recordCount());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        rows[r] = r;
    }
    auto key = [&](std::size_t r) { return table.record(r).first(len); };
    std::sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
        const auto x = key(a);
        const auto y = key(b);
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
    });
    // Starts at the second row, so a table with no record or one record passes without a
    // comparison.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto x = key(rows[i - 1]);
        const auto y = key(rows[i]);
        if (std::equal(x.begin(), x.end(), y.begin(), y.end())) {
            refuse(dbFile, "key violation: more than one record has the key (" + keyText(table, rows[i]) + ")");
        }
    }
}

// The table's blocks as the reader's record order sees them, or nothing when they cannot be read.
std::optional<IndexBlockChain> tableBlocks(const fs::path& dbFile, const ParadoxTable& table)
{
    try {
        IndexBlockChain chain = IndexBlockChain::read(dbFile, table.header());
        // A chain with another record count would assign rows to the wrong blocks, so it is
        // treated like an unreadable one. writePrimary then gives up, while writeSecondary carries
        // on without block numbers.
        if (chain.recordCount() == table.recordCount()) {
            return chain;
        }
    } catch (const ParadoxError&) {
    }
    return std::nullopt;
}

// count must not exceed the number of fields; the copy does not check it.
std::vector<FieldDef> descriptors(const std::vector<FieldDef>& fields, std::size_t count)
{
    std::vector<FieldDef> out(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(count));
    return out;
}

// Makes one leaf per filled block of the table, holding the key bytes of the block's first record.
// The tree takes over the table's sort order and encryption value.
void writePrimary(const fs::path& dbFile, const ParadoxTable& table, const fs::path& px)
{
    const TableHeader& h = table.header();
    const auto chain = tableBlocks(dbFile, table);
    if (!chain) {
        throw ParadoxError(ReadError::Corrupt, dbFile, "the table's blocks cannot be read to build its primary index");
    }
    const std::size_t len = keyBytes(h);
    std::vector<IndexLeaf> leaves;
    for (const auto& b : chain->blocks()) {
        // An empty block has no first record to take a key from, so it gets no leaf.
        if (b.recordCount == 0) {
            continue;
        }
        const auto rec = table.record(b.firstRecord);
        leaves.push_back({ std::vector<std::uint8_t>(rec.begin(), rec.begin() + static_cast<std::ptrdiff_t>(len)),
                           b.number,
                           b.recordCount });
    }
    IndexTreeLayout layout;
    layout.fileType = FileType::PrimaryIndex;
    layout.tableName = px.filename().string();
    layout.keyFields = descriptors(h.fields, static_cast<std::size_t>(h.keyFieldCount));
    layout.sortOrder = h.sortOrder;
    layout.encryption = h.encryption;
    writeIndexTree(px, layout, leaves);
}

// The .XGn number to use, after checking that no named index of the table has this name.
int nextGroupNumber(const fs::path& dbFile, const std::string& name)
{
    std::set<int> used;
    for (const IndexFileName& f : listIndexFiles(dbFile)) {
        if (f.kind != IndexDefinition::Group) {
            continue;
        }
        // Recorded before the header is read, so a file that fails to parse still blocks its
        // number.
        used.insert(f.number);
        try {
            std::uint64_t size = 0;
            const auto bytes = readFileBytes(f.path, 0x10000, &size);
            if (equalsNoCase(parseHeader(f.path, bytes, size).indexName, name)) {
                refuse(dbFile,
                       "the table already has an index named \"" + name + "\" (" + f.path.filename().string() + ")");
            }
        } catch (const ParadoxError& e) {
            // The refusal for a duplicate name is thrown inside this try and has the kind Invalid,
            // so that kind must be passed on.
            if (e.kind() == ReadError::Invalid) {
                throw;
            }
            // A damaged index file still takes its number.
        }
    }
    // Takes the lowest gap: with 0 and 2 in use the result is 1.
    for (int n = 0; n < MaxGroupIndexes; ++n) {
        if (!used.count(n)) {
            return n;
        }
    }
    refuse(dbFile, "the table has no free named-index file number left");
}

// Writes the index table first and the tree second, because the tree's leaves come from the blocks
// into which writeDbFile divided the records. An index record is the index fields, the table's key
// fields and a block number, in that order; m and k count the first two groups.
void writeSecondary(const fs::path& dbFile,
                    const ParadoxTable& table,
                    const IndexDefinition& def,
                    const fs::path& xFile,
                    const fs::path& yFile)
{
    const TableHeader& h = table.header();
    const bool group = def.kind == IndexDefinition::Group;
    const int m = int(def.fields.size());
    const int k = h.keyFieldCount;

    DbFileLayout layout;
    layout.fileType = group ? FileType::GroupIndex : FileType::SecondaryIndex;
    layout.tableName = xFile.filename().string();
    for (int f : def.fields) {
        layout.fields.push_back(h.fields[f]);
        // Field numbers count from 1 and carry the direction in the top bit: position 2 gives
        // 0x0003 ascending and 0x8003 descending.
        layout.fieldNumbers.push_back(static_cast<std::uint16_t>((f + 1) | (def.descending ? DescendingFieldBit : 0)));
    }
    // After the index fields the table's key and the block number; their numbers are their
    // own positions in the index file.
    for (int i = 0; i < k; ++i) {
        layout.fields.push_back(h.fields[i]);
        // With two index fields and a one-field key, the key field gets number 3 and the block
        // number field gets 4.
        layout.fieldNumbers.push_back(static_cast<std::uint16_t>(m + i + 1));
    }
    layout.fields.push_back({ "Blk Num", FieldType::Short, 2, 0, 2 });
    layout.fieldNumbers.push_back(static_cast<std::uint16_t>(m + k + 1));
    // Taking the table's key into the index key keeps records with equal index values distinct,
    // provided that the table's own key is unique. The block number stays outside the key.
    layout.keyFieldCount = m + k;
    std::uint32_t recordSize = 0;
    for (const FieldDef& f : layout.fields) {
        recordSize += f.storedSize;
    }
    // The table's block size when it holds the index records, else the writer's choice.
    layout.blockSize = blockSizeHolds(h.blockSize, recordSize, table.recordCount()) ? h.blockSize : 0;
    layout.codePage = h.codePage;
    layout.sortOrder = h.sortOrder;
    // A table header without an order name (version 3) has byte order unless its order byte
    // says otherwise; the file then names none either, so that its byte still decides.
    layout.sortOrderName = h.sortOrderName.empty() && !isLanguageOrder(h) ? std::string("ascii") : h.sortOrderName;
    layout.indexName = group ? def.name : std::string();
    layout.indexFieldNumber = static_cast<std::uint8_t>(def.fields[0] + 1);
    // A descending named index gets 0x01 | 0x10 = 0x11. A single-field index has no flags, and
    // addIndex refuses a descending one.
    layout.indexFlags = group ? static_cast<std::uint8_t>(GroupIndexFlag | (def.descending ? DescendingFlag : 0)) : 0;
    layout.encryption = h.encryption;

    const auto chain = tableBlocks(dbFile, table);
    // The records below are written in exactly this order, so it decides the order of the index
    // file.
    const std::vector<std::size_t> rows = indexOrder(table, def);
    std::vector<std::vector<std::uint8_t>> records;
    records.reserve(rows.size());
    for (std::size_t row : rows) {
        const auto src = table.record(row);
        std::vector<std::uint8_t> rec;
        for (int f : def.fields) {
            const FieldDef& fd = h.fields[f];
            // The stored bytes are copied as they are, without decoding, so the index holds the
            // same encoding as the table. The collation affects only the order of the rows, not
            // these bytes.
            rec.insert(rec.end(), src.begin() + fd.offset, src.begin() + fd.offset + fd.storedSize);
        }
        rec.insert(rec.end(), src.begin(), src.begin() + static_cast<std::ptrdiff_t>(keyBytes(h)));
        std::uint8_t blk[2];
        // Without a usable block chain each record is given block 1.
        encodeInteger(chain ? chain->blockOf(row) : 1, 2, blk);
        rec.insert(rec.end(), blk, blk + 2);
        records.push_back(std::move(rec));
    }
    const std::vector<WrittenBlock> blocks = writeDbFile(xFile, layout, records);

    // The tree key leaves out the trailing block number: index fields of 10 bytes and a key of 4
    // make 14 bytes of a 16-byte record.
    std::size_t treeKeyLen = 0;
    for (int i = 0; i < m + k; ++i) {
        treeKeyLen += layout.fields[i].storedSize;
    }
    std::vector<IndexLeaf> leaves;
    for (const WrittenBlock& b : blocks) {
        if (b.recordCount == 0) {
            continue;
        }
        // firstRecord indexes the list handed to writeDbFile, that is the index order and not the
        // table's row numbers.
        const auto& first = records[b.firstRecord];
        leaves.push_back(
            { std::vector<std::uint8_t>(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(treeKeyLen)),
              b.blockNumber,
              static_cast<std::uint32_t>(b.recordCount) });
    }
    IndexTreeLayout tree;
    tree.fileType = group ? FileType::GroupIndexTree : FileType::SecondaryIndexTree;
    tree.tableName = yFile.filename().string();
    tree.keyFields = descriptors(layout.fields, static_cast<std::size_t>(m + k));
    tree.sortOrder = h.sortOrder;
    tree.encryption = h.encryption;
    try {
        writeIndexTree(yFile, tree, leaves);
    } catch (...) {
        // An index file without its tree would be half an index.
        std::error_code ec;
        // The error code form keeps a failed removal from throwing in place of the error that is
        // being passed on.
        fs::remove(xFile, ec);
        throw;
    }
}

} // namespace

// The returned definition can differ from the request in name, flags and file, so callers should
// go on with the result. Fields are checked before the kinds part ways, since both paths use them
// as positions in the header.
IndexDefinition addIndex(const fs::path& dbFile, const ParadoxTable& table, const IndexDefinition& def)
{
    const TableHeader& h = table.header();
    checkFields(dbFile, table, def);
    IndexDefinition out = def;
    if (def.kind == IndexDefinition::Primary) {
        // The fields must be positions 0, 1, 2 and so on up to the key's length. For a two-field
        // key {0, 1} is accepted, while {1, 0} and {0} are refused.
        bool isKey = h.isKeyed() && int(def.fields.size()) == h.keyFieldCount;
        for (std::size_t i = 0; isKey && i < def.fields.size(); ++i) {
            isKey = def.fields[i] == int(i);
        }
        if (!isKey) {
            refuse(dbFile,
                   h.isKeyed() ? "a primary index must be the table's key, its first " + std::to_string(h.keyFieldCount)
                           + " field(s) in order"
                               : std::string("a primary index needs a table with a key"));
        }
        // Runs before the file is written, so a key violation leaves an existing .PX untouched.
        checkUniqueKey(dbFile, table);
        out.name = PrimaryIndexName;
        out.caseInsensitive = false;
        out.descending = false;
        out.file = indexFilePath(dbFile, indexExtension(IndexDefinition::Primary, 0));
        writePrimary(dbFile, table, out.file);
        return out;
    }
    if (!h.isKeyed()) {
        refuse(dbFile, "index \"" + def.name + "\": a table without a key takes no secondary index");
    }
    if (def.name.empty()) {
        refuse(dbFile, "a secondary index needs a name");
    }
    int number = 0;
    if (def.kind == IndexDefinition::Secondary) {
        // The size test stands first so that fields[0] is read only when there is exactly one
        // field.
        if (def.fields.size() != 1 || def.caseInsensitive || def.descending
            || !equalsNoCase(h.fields[def.fields[0]].name, def.name)) {
            refuse(dbFile,
                   "index \"" + def.name
                       + "\" cannot be a single-field index: it must be one case-sensitive ascending field named like "
                         "the index");
        }
        // File numbers count fields from 1: position 9 becomes 10 and the extension "X0A".
        number = def.fields[0] + 1;
        // The names were compared without regard to case; the result takes the table's spelling.
        out.name = h.fields[def.fields[0]].name;
    } else {
        number = nextGroupNumber(dbFile, def.name);
    }
    if (def.kind == IndexDefinition::Group) {
        // Without text both comparisons give one order, and the catalogue, which can only
        // tell them apart by the stored order, lists such an index as case-insensitive.
        const bool anyText = std::any_of(
            def.fields.begin(), def.fields.end(), [&](int f) { return h.fields[f].type == FieldType::Alpha; });
        // An index on a Long and a Date field is therefore returned as case-insensitive even when
        // the request said otherwise.
        out.caseInsensitive = def.caseInsensitive || !anyText;
    }
    out.file = indexFilePath(dbFile, indexExtension(def.kind, number));
    const fs::path yFile = indexFilePath(dbFile, treeExtension(def.kind, number));
    // Passes the adjusted definition rather than the request, so the records are sorted under the
    // same case rule that the caller gets back.
    writeSecondary(dbFile, table, out, out.file, yFile);
    return out;
}

} // namespace qel::paradox
