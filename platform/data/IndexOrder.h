// IndexOrder: the order of a table's records under one index, built in memory from the
// records themselves, and the key comparison that seeks and ranges use.
// Keys compare field by field in index order as the engine's one index order has it
// (paradox::IndexComparator, with the table's collation from platform/paradox/collate), which the
// index files the writer produces share. Records with equal keys keep the table's own (primary)
// order.
// Every key is held encoded as one byte string whose byte order is the key order (IndexKey.h), so
// sorting and seeking compare with memcmp over one contiguous buffer.
// Usage:
//   IndexOrder order(table, def);
//   auto key = order.makeKey({"ab"});          // a partial key: the first index field only
//   int pos = order.lowerBound(rows, key);     // first row at or after the key
#pragma once

#include "platform/data/IndexKey.h"
#include "platform/paradox/collate/Collation.h"
#include "platform/paradox/index/IndexDefinition.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qel::paradox {
class ParadoxTable;
}

namespace qel::data {

class IndexOrder
{
public:
    // Keeps the table alive for as long as the order lives.
    IndexOrder(std::shared_ptr<const paradox::ParadoxTable> table, paradox::IndexDefinition def);

    const paradox::IndexDefinition& definition() const { return m_def; }
    // Physical record numbers of the table in index order.
    const std::vector<int>& rows() const { return m_rows; }

    // Key of one field value given as text, converted as the index compares that field:
    // numeric fields parse the text as a number (EDatabaseError when it is none; blank is
    // null), text fields are cut to the field's capacity and folded for a case-insensitive
    // index. keyField is the position within the index (0 = its first field).
    KeyPart makeKeyPart(int keyField, const std::string& text) const;
    // A key of the first values.size() index fields (at most the index's field count).
    Key makeKey(const std::vector<std::string>& values) const;

    // <0, 0, >0: the physical record against a key, on the key's fields only.
    int compare(int physicalRow, const Key& key) const;

    // In rows (a sub-sequence of rows(), so still in index order): the position of the first
    // record at or after the key, or rows.size(); and the first one after it.
    std::size_t lowerBound(const std::vector<int>& rows, const Key& key) const;
    std::size_t upperBound(const std::vector<int>& rows, const Key& key) const;

    // Name of the index field at a position, for messages.
    std::string fieldName(int keyField) const;

private:
    KeyPart partOf(int physicalRow, int keyField) const;

    std::string_view keyOf(int physicalRow) const;
    void buildKeys(std::size_t rowCount);
    void sortRows();

    // Rows worth a thread of their own when keys are built and sorted.
    static constexpr std::size_t RowsPerPiece = 8192;

    std::shared_ptr<const paradox::ParadoxTable> m_tableHold;
    const paradox::ParadoxTable& m_table;
    paradox::IndexDefinition m_def;
    paradox::TextCollation m_collation; // how this index compares the table's text
    std::string m_keyBytes; // every record's encoded key, by physical record
    std::vector<std::size_t> m_offsets; // record r's key is [m_offsets[r], m_offsets[r + 1])
    std::vector<int> m_rows;
};

// The case folding of case-insensitive indexes.
using paradox::foldCase;

} // namespace qel::data
