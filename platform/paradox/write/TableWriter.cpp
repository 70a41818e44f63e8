// TableWriter: encoding, key ordering, and the .DB/.MB/.PX files of one table.
#include "platform/paradox/write/TableWriter.h"
#include "platform/paradox/collate/Collation.h"

#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/cipher/Encryption.h"
#include "platform/paradox/index/IndexTreeWriter.h"
#include "platform/paradox/write/AtomicFile.h"
#include "platform/paradox/write/DbFileWriter.h"
#include "platform/paradox/write/MemoWriter.h"
#include "platform/paradox/write/RecordEncoder.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <numeric>

namespace qel::paradox {

namespace {

// Writes a table as a matching set of files. writeTable encodes all records, sorts keyed ones,
// builds the data file and index in memory and then writes them out. The index is built from the
// block list the data file builder returns, so both must see the records in the same final order.
// The companion file names come from sibling, which takes its case from the first letter of the
// data file's extension, and leftovers of an earlier table are deleted by removeStale.
std::filesystem::path sibling(const std::filesystem::path& dbFile, const char* upper, const char* lower)
{
    const std::string ext = dbFile.extension().string();
    const bool lowerCase = !ext.empty() && ext.size() > 1 && std::islower(static_cast<unsigned char>(ext[1]));
    std::filesystem::path p = dbFile;
    p.replace_extension(lowerCase ? lower : upper);
    return p;
}

// An absent file is no error, and the error code overload keeps a failed removal from throwing in
// the middle of writing the set.
void removeStale(const std::filesystem::path& file)
{
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

} // namespace

WrittenTable writeTable(const std::filesystem::path& dbFile,
                        const TableLayout& layout,
                        const std::vector<std::vector<Value>>& records)
{
    // The negative test comes first because the cast would turn -1 into a huge count.
    if (layout.keyFieldCount < 0 || static_cast<std::size_t>(layout.keyFieldCount) > layout.fields.size()) {
        throw ParadoxError(ReadError::Invalid, dbFile, "more key fields than fields");
    }
    bool hasMemo = false;
    std::vector<FieldDef> defs;
    for (const auto& f : layout.fields) {
        FieldDef d;
        d.name = f.name;
        d.type = f.type;
        d.size = f.size;
        switch (f.type) {
        case FieldType::Short:
            d.size = 2;
            break;
        case FieldType::Long:
        case FieldType::AutoInc:
        case FieldType::Date:
        case FieldType::Time:
            d.size = 4;
            break;
        case FieldType::Number:
        case FieldType::Money:
        case FieldType::Timestamp:
            d.size = 8;
            break;
        case FieldType::Logical:
            d.size = 1;
            break;
        default:
            break;
        }
        hasMemo = hasMemo || f.type == FieldType::Memo;
        defs.push_back(d);
    }
    // A memo's record bytes hold its leader and a file position, so comparing them would not order
    // records by value.
    for (int i = 0; i < layout.keyFieldCount; ++i) {
        if (defs[static_cast<std::size_t>(i)].type == FieldType::Memo) {
            throw ParadoxError(ReadError::Invalid, dbFile, "a memo field cannot be a key field");
        }
    }

    // Filled while records are encoded, in the caller's order. The later sort is harmless to it
    // because each record carries its own tail. It is declared before the encoder, which keeps a
    // pointer to it.
    MemoWriter memo;
    const RecordEncoder encoder(dbFile, defs, layout.codePage, hasMemo ? &memo : nullptr);
    std::vector<std::vector<std::uint8_t>> encoded;
    encoded.reserve(records.size());
    for (const auto& r : records) {
        encoded.push_back(encoder.encode(r));
    }

    // Key fields come first and lie back to back, so a record's key is simply its first keySize
    // bytes: a Long and an Alpha of 20 give 24.
    std::uint32_t keySize = 0;
    for (int i = 0; i < layout.keyFieldCount; ++i) {
        keySize += encoder.fields()[static_cast<std::size_t>(i)].storedSize;
    }
    const bool keyed = layout.keyFieldCount > 0;
    if (keyed) {
        // Field encodings sort bytewise in value order, and so does text in the ascii order; in
        // a language order text keys go by the table's collation (a blank one first).
        const bool language = isLanguageOrder(layout.sortOrder, layout.sortOrderName);
        // Kept apart from the record bytes, because a collation key need not match the stored text
        // in content or length.
        std::vector<std::string> sortKeys(encoded.size());
        for (std::size_t r = 0; r < encoded.size(); ++r) {
            std::size_t at = 0;
            for (int i = 0; i < layout.keyFieldCount; ++i) {
                const auto size = encoder.fields()[static_cast<std::size_t>(i)].storedSize;
                const Value& v = records[r][static_cast<std::size_t>(i)];
                if (language && defs[static_cast<std::size_t>(i)].type == FieldType::Alpha && v.isText()) {
                    const bool blank = v.toText().empty();
                    // The marker byte puts blank text ahead of any other text, whatever bytes the
                    // collation key starts with.
                    sortKeys[r] += blank ? '\0' : '\1';
                    sortKeys[r] += blank ? std::string() : collationKey(v.toText(), { true, false });
                } else {
                    // The explicit size keeps embedded zeros. std::string compares bytes as
                    // unsigned, so non-negative numbers, which start at 0x80, sort after negative
                    // ones.
                    sortKeys[r].append(reinterpret_cast<const char*>(encoded[r].data() + at), size);
                }
                at += size;
            }
        }
        std::vector<std::size_t> order(encoded.size());
        std::iota(order.begin(), order.end(), std::size_t { 0 });
        // Sorts indices rather than records so that sortKeys stays aligned during the sort.
        // Afterwards encoded is in key order while records keeps the caller's order, so one index
        // no longer fits both.
        std::stable_sort(
            order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sortKeys[a] < sortKeys[b]; });
        std::vector<std::vector<std::uint8_t>> sorted;
        sorted.reserve(encoded.size());
        for (std::size_t r : order) {
            sorted.push_back(std::move(encoded[r]));
        }
        encoded = std::move(sorted);
        for (std::size_t i = 1; i < encoded.size(); ++i) {
            // Compares stored key bytes, not sort keys, so neighbours that collate alike but are
            // stored differently pass. Two null keys are equal, both being zeros.
            if (std::memcmp(encoded[i - 1].data(), encoded[i].data(), keySize) == 0) {
                throw ParadoxError(ReadError::Invalid, dbFile, "two records have the same key");
            }
        }
    }

    // 0 stands for no password, and the same value goes to all the files of the set.
    const std::uint32_t checksum = layout.password.empty() ? 0 : passwordChecksum(layout.password);
    DbFileLayout db;
    db.fileType = keyed ? FileType::KeyedDb : FileType::UnkeyedDb;
    db.tableName = layout.tableName;
    db.fields = encoder.fields();
    db.keyFieldCount = layout.keyFieldCount;
    db.blockSize = layout.blockSize;
    db.codePage = layout.codePage;
    db.sortOrder = layout.sortOrder;
    db.sortOrderName = layout.sortOrderName;
    db.encryption = checksum;
    for (std::size_t f = 0; f < defs.size(); ++f) {
        if (defs[f].type != FieldType::AutoInc) {
            continue;
        }
        for (const auto& r : records) {
            // Raises the counter to the highest value present: 3, 9, 5 gives 9. Negative values
            // never raise it, and several AutoInc fields share the one counter. The encoder has
            // already limited values to 31 bits, so the cast is exact.
            if (r[f].isInt() && r[f].toInt() > static_cast<std::int64_t>(db.autoIncrement)) {
                db.autoIncrement = static_cast<std::uint32_t>(r[f].toInt());
            }
        }
    }

    WrittenTable result;
    result.dbFile = dbFile;
    result.recordCount = encoded.size();

    // Every file is built in memory first, so that bad input fails before anything is written;
    // then the memo file goes first, so that a new table never points into an old memo file.
    const std::filesystem::path mbFile = sibling(dbFile, ".MB", ".mb");
    const std::filesystem::path pxFile = sibling(dbFile, ".PX", ".px");
    std::vector<WrittenBlock> blocks;
    // Must run after the sort, since each entry in blocks refers to its first record by position
    // in encoded.
    const std::vector<std::uint8_t> dbBytes = buildDbFile(dbFile, db, encoded, &blocks);
    result.blockCount = blocks.size();
    std::vector<std::uint8_t> pxBytes;
    if (keyed && layout.writePrimaryIndex) {
        IndexTreeLayout px;
        px.fileType = FileType::PrimaryIndex;
        px.tableName = pxFile.filename().string();
        px.keyFields.assign(db.fields.begin(), db.fields.begin() + layout.keyFieldCount);
        px.sortOrder = layout.sortOrder;
        px.encryption = checksum;
        std::vector<IndexLeaf> leaves;
        leaves.reserve(blocks.size());
        // One leaf per data block, holding the key of its first record. If the second block starts
        // at record 10 and has 5 records, its leaf has record 10's key and count 5.
        for (const auto& b : blocks) {
            const auto& first = encoded[b.firstRecord];
            leaves.push_back({ std::vector<std::uint8_t>(first.begin(), first.begin() + keySize),
                               b.blockNumber,
                               static_cast<std::uint32_t>(b.recordCount) });
        }
        pxBytes = buildIndexTree(pxFile, px, leaves);
    }

    // Depends on the table having a memo field, not on long values: if every value fits its
    // leader, the file has just the header block and memoBlobCount is 0.
    if (hasMemo) {
        writeFileAtomically(mbFile, memo.fileBytes(checksum));
        result.memoFile = mbFile;
        result.memoBlobCount = memo.blobCount();
    } else {
        removeStale(mbFile);
    }
    writeFileAtomically(dbFile, dbBytes);
    // Empty for an unkeyed table and when the caller turned the index off; an old index is then
    // removed, as it would describe the blocks of the previous table.
    if (!pxBytes.empty()) {
        writeFileAtomically(pxFile, pxBytes);
        result.indexFile = pxFile;
    } else {
        removeStale(pxFile);
    }
    return result;
}

} // namespace qel::paradox
