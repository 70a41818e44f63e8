// IndexCatalog: discovery and checking of the index files beside a table.
#include "platform/paradox/index/IndexCatalog.h"

#include "platform/paradox/AsciiCase.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ParallelFor.h"
#include "platform/paradox/collate/Collation.h"
#include "platform/paradox/index/IndexBlockChain.h"
#include "platform/paradox/index/IndexFileNames.h"
#include "platform/paradox/read/CodePageDecoder.h"
#include "platform/paradox/read/FileBytes.h"
#include "platform/paradox/read/HeaderParser.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>

namespace qel::paradox {

namespace fs = std::filesystem;

namespace {

constexpr std::uint16_t DescendingFieldBit = 0x8000;
constexpr std::uint8_t DescendingFlag = 0x10;

TableHeader readIndexHeader(const fs::path& file)
{
    std::uint64_t fileSize = 0;
    const auto bytes = readFileBytes(file, 0x10000, &fileSize);
    return parseHeader(file, bytes, fileSize);
}

[[noreturn]] void mismatch(const fs::path& file, const std::string& what)
{
    throw ParadoxError(ReadError::Corrupt, file, what);
}

bool sameDescriptor(const FieldDef& a, const FieldDef& b)
{
    return a.type == b.type && a.storedSize == b.storedSize;
}

// An alpha field's text: the bytes up to the first zero, decoded.
std::string alphaText(const CodePageDecoder& decoder, const std::uint8_t* p, std::size_t n)
{
    return decoder.decode(p, static_cast<std::size_t>(std::find(p, p + n, 0) - p));
}

// -1, 0 or 1: two .XGn records on their first m (index) fields, each in its direction, with
// text under the collation, then on the next keyFields (the table's key, ascending, capitals
// counted). Fields other than text compare by their bytes, whose order is their value order.
int compareEntries(const TableHeader& x,
                   int m,
                   int keyFields,
                   const std::vector<bool>& descending,
                   TextCollation collation,
                   const CodePageDecoder& decoder,
                   std::span<const std::uint8_t> prev,
                   std::span<const std::uint8_t> cur)
{
    for (int j = 0; j < m + keyFields; ++j) {
        const FieldDef& f = x.fields[j];
        const std::uint8_t* a = prev.data() + f.offset;
        const std::uint8_t* b = cur.data() + f.offset;
        int c = 0;
        if (f.type == FieldType::Alpha) {
            const TextCollation fieldCollation { collation.languageOrder, collation.caseInsensitive && j < m };
            c = compareText(alphaText(decoder, a, f.storedSize), alphaText(decoder, b, f.storedSize), fieldCollation);
        } else {
            const auto d = std::mismatch(a, a + f.storedSize, b);
            c = d.first == a + f.storedSize ? 0 : (*d.first < *d.second ? -1 : 1);
        }
        if (c != 0) {
            return (j < m && descending[j]) ? -c : c;
        }
    }
    return 0;
}

// Whether the stored order of an .XGn index is that of a case-insensitive index. It is unless
// two neighbouring records are out of order for a case-insensitive index (on its fields, then,
// for equal keys, the table's key) and in order for one that counts capitals: in a language
// order only records whose texts differ in case alone can show it. Records out of order both
// ways tell nothing.
bool storedOrderIsCaseInsensitive(const fs::path& file,
                                  const TableHeader& x,
                                  int m,
                                  int keyFields,
                                  const std::vector<bool>& descending)
{
    const bool anyText = std::any_of(
        x.fields.begin(), x.fields.begin() + m, [](const FieldDef& f) { return f.type == FieldType::Alpha; });
    if (!anyText) {
        return true;
    }
    const IndexBlockChain chain = IndexBlockChain::read(file, x);
    const CodePageDecoder decoder(x.codePage, x.sortOrderName);
    const TextCollation noCase = textCollation(x, true);
    const TextCollation withCase = textCollation(x, false);
    // The pairs are checked on several threads; any one that shows a case-sensitive order decides.
    std::atomic<bool> caseSensitive { false };
    const std::size_t pairs = chain.recordCount() > 0 ? chain.recordCount() - 1 : 0;
    parallelFor(pairs, 4096, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin + 1; i <= end && !caseSensitive.load(std::memory_order_relaxed); ++i) {
            const auto prev = chain.record(i - 1);
            const auto cur = chain.record(i);
            if (compareEntries(x, m, keyFields, descending, noCase, decoder, prev, cur) > 0
                && compareEntries(x, m, keyFields, descending, withCase, decoder, prev, cur) <= 0) {
                caseSensitive = true;
            }
        }
    });
    return !caseSensitive;
}

IndexDefinition primaryDefinition(const TableHeader& table, const fs::path& px)
{
    IndexDefinition def;
    def.name = PrimaryIndexName;
    def.kind = IndexDefinition::Primary;
    for (int i = 0; i < table.keyFieldCount; ++i) {
        def.fields.push_back(i);
    }
    const TableHeader h = readIndexHeader(px);
    if (h.fileType != FileType::PrimaryIndex) {
        mismatch(px, "is not a primary index file (file type " + std::to_string(int(h.fileType)) + ")");
    }
    if (!table.isKeyed()) {
        mismatch(px, "is a primary index beside a table without a key");
    }
    if (int(h.fields.size()) != table.keyFieldCount) {
        mismatch(px,
                 "indexes " + std::to_string(h.fields.size()) + " fields but the table's key has "
                     + std::to_string(table.keyFieldCount));
    }
    for (int i = 0; i < table.keyFieldCount; ++i) {
        if (!sameDescriptor(h.fields[i], table.fields[i])) {
            mismatch(px, "key field " + std::to_string(i + 1) + " differs in type from the table's");
        }
    }
    def.file = px;
    return def;
}

IndexDefinition secondaryDefinition(const TableHeader& table, const IndexFileName& name)
{
    const fs::path& file = name.path;
    const TableHeader x = readIndexHeader(file);
    const bool group = name.kind == IndexDefinition::Group;
    const bool kindFits = group
        ? (x.fileType == FileType::GroupIndex || x.fileType == FileType::GroupIndexNotMaintained)
        : (x.fileType == FileType::SecondaryIndex || x.fileType == FileType::SecondaryIndexNotMaintained);
    if (!kindFits) {
        mismatch(file,
                 std::string("is not ") + (group ? "a named" : "a single-field") + " secondary index file (file type "
                     + std::to_string(int(x.fileType)) + ")");
    }
    // After the index fields: the table's key and "Blk Num" (keyed tables), or "Tup No",
    // "Blk Num" and "Tup Offset" (tables without a key).
    const int trailing = table.isKeyed() ? table.keyFieldCount + 1 : 3;
    const int m = int(x.fields.size()) - trailing;
    if (m < 1) {
        mismatch(file, "holds " + std::to_string(x.fields.size()) + " fields, too few for an index of this table");
    }
    if (!group && m != 1) {
        mismatch(file, "a single-field index file holds " + std::to_string(m) + " index fields");
    }
    for (int i = 0; table.isKeyed() && i < table.keyFieldCount; ++i) {
        if (!sameDescriptor(x.fields[m + i], table.fields[i])) {
            mismatch(file, "does not carry the table's key after its index fields");
        }
    }

    IndexDefinition def;
    def.kind = name.kind;
    def.file = file;
    std::vector<bool> descending(m, false);
    for (int i = 0; i < m; ++i) {
        int number = 0;
        if (!x.fieldNumbers.empty()) {
            number = x.fieldNumbers[i] & ~DescendingFieldBit;
            descending[i] = (x.fieldNumbers[i] & DescendingFieldBit) != 0;
        } else if (!group && i == 0) {
            number = x.indexFieldNumber;
        } else {
            // Old files without field numbers: the index field carries the table field's name.
            for (std::size_t t = 0; t < table.fields.size(); ++t) {
                if (equalsNoCase(table.fields[t].name, x.fields[i].name)) {
                    number = int(t) + 1;
                    break;
                }
            }
        }
        if (number < 1 || number > int(table.fields.size())) {
            mismatch(file, "names field " + std::to_string(number) + ", which the table does not have");
        }
        if (!sameDescriptor(x.fields[i], table.fields[number - 1])) {
            mismatch(file,
                     "index field " + std::to_string(i + 1) + " differs in type from table field "
                         + std::to_string(number));
        }
        def.fields.push_back(number - 1);
    }
    if (x.indexFlags & DescendingFlag) {
        std::fill(descending.begin(), descending.end(), true);
    }
    def.descending = std::all_of(descending.begin(), descending.end(), [](bool d) { return d; });
    if (group) {
        if (x.indexName.empty()) {
            mismatch(file, "a named index file that stores no index name");
        }
        def.name = x.indexName;
        def.caseInsensitive
            = storedOrderIsCaseInsensitive(file, x, m, table.isKeyed() ? table.keyFieldCount : 0, descending);
    } else {
        if (name.number != def.fields[0] + 1) {
            mismatch(file,
                     "its name names field " + std::to_string(name.number) + " but it indexes field "
                         + std::to_string(def.fields[0] + 1));
        }
        def.name = table.fields[def.fields[0]].name;
        def.caseInsensitive = false;
    }
    return def;
}

} // namespace

std::vector<fs::path> findIndexFiles(const fs::path& dbFile)
{
    std::vector<fs::path> out;
    for (const IndexFileName& f : listIndexFiles(dbFile)) {
        out.push_back(f.path);
    }
    return out;
}

std::vector<IndexDefinition> readIndexDefinitions(const fs::path& dbFile, const TableHeader& table)
{
    std::vector<IndexDefinition> defs;
    std::optional<fs::path> px;
    const std::vector<IndexFileName> files = listIndexFiles(dbFile);
    for (const IndexFileName& f : files) {
        if (f.kind == IndexDefinition::Primary) {
            px = f.path;
        }
    }
    if (px) {
        defs.push_back(primaryDefinition(table, *px));
    }
    for (const IndexFileName& f : files) {
        if (f.kind != IndexDefinition::Primary) {
            defs.push_back(secondaryDefinition(table, f));
        }
    }
    return defs;
}

} // namespace qel::paradox
