// TTable: a dataset over one Paradox table of a database: its records in the order of an
// index, limited by a range and by a master data source, with key entry and seeks, and the
// adding of an index to the closed table.
// Order: IndexName or IndexFieldNames (see IndexSelection.h); setting one clears the other;
// changing either on an open table keeps the current record and cancels range and key entry.
// Seeks compare as the current index compares, on the given fields only (a partial key).
//  - FindNearest/GotoNearest: the first record at or after the key, or the last record when
//    no key is; no AfterScroll.
//  - FindKey/GotoKey: true and AfterScroll when found; false and no move when not.
// A detail table (MasterSource + MasterFields) holds only the records whose leading index
// fields equal the named fields of the master's current record, follows every move and change
// of the master, and is not limited while the master is closed.
// Usage:
//   TTable t; t.SetDatabaseName("QEL"); t.SetTableName("supplier.DB"); t.SetIndexName("SupName");
//   t.Open(); t.SetKey(); t.SetKeyField("Name", "ab"); t.GotoNearest();
//   t.SetRange({"10"}, {"20"}); t.CancelRange();
//   closed.AddIndex("supname", "Name", {TIndexOption::ixCaseInsensitive});
#pragma once

#include "platform/data/IndexOrder.h"
#include "platform/data/TDataSet.h"
#include "platform/paradox/index/IndexDefinition.h"
#include "platform/paradox/share/SharingLock.h"

#include <QPointer>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qel::paradox {
class ParadoxTable;
}

namespace qel::data {

class TDatabase;
class TDataSource;

enum class TIndexOption { ixPrimary, ixUnique, ixDescending, ixCaseInsensitive, ixExpression, ixNonMaintained };
using TIndexOptions = std::set<TIndexOption>;

class TTable : public TDataSet
{
    Q_OBJECT
public:
    explicit TTable(QObject* parent = nullptr);
    ~TTable() override;

    // The connection's name ("QEL") or a directory path. Settable only while closed.
    const std::string& DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const std::string& name);
    // The table as named ("Material.Db"), found without regard to case. Settable while closed.
    const std::string& TableName() const { return m_tableName; }
    void SetTableName(const std::string& name);

    const std::string& IndexName() const { return m_indexName; }
    void SetIndexName(const std::string& name);
    const std::string& IndexFieldNames() const { return m_indexFieldNames; }
    void SetIndexFieldNames(const std::string& fields);

    TDataSource* MasterSource() const;
    void SetMasterSource(TDataSource* source); // throws when it would link the table to itself
    const std::string& MasterFields() const { return m_masterFields; }
    void SetMasterFields(const std::string& fields);

    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on) { m_readOnly = on; }
    // Open for this process alone (the exclusive sharing lock). Settable while closed.
    bool Exclusive() const { return m_exclusive; }
    void SetExclusive(bool on);

    // The indexes of the table, read from its files (open or closed; primary first).
    std::vector<paradox::IndexDefinition> IndexDefs() const;
    // The index the open table runs on; nullptr for file order or when closed.
    const paradox::IndexDefinition* CurrentIndex() const;
    // Names of the current index's fields; empty when closed or in file order.
    std::vector<std::string> IndexFieldNameList() const;

    // Key entry: SetKey clears the key buffer, EditKey keeps it; SetKeyField sets one field of
    // the current index (by name, without regard to case) while a key buffer is being edited.
    // The key is the index's fields up to the last one set (unset ones in between are blank).
    void SetKey();
    void EditKey();
    void SetKeyField(const std::string& fieldName, const std::string& value);
    void SetKeyField(const std::string& fieldName, std::int64_t value);
    bool GotoKey();
    void GotoNearest();
    bool FindKey(const std::vector<std::string>& values);
    void FindNearest(const std::vector<std::string>& values);
    bool InKeyEntry() const { return m_keyState != KeyState::None; }

    // Ranges: SetRangeStart/SetRangeEnd (clearing) or EditRangeStart/EditRangeEnd (keeping) put
    // the table into entry of that range key; ApplyRange limits the table to the records from
    // the start key to the end key (an empty one leaves that side open) and moves to the first
    // record (First's event rules). CancelRange lifts it and keeps the current record.
    void SetRangeStart();
    void SetRangeEnd();
    void EditRangeStart();
    void EditRangeEnd();
    void ApplyRange();
    void CancelRange();
    void SetRange(const std::vector<std::string>& startValues, const std::vector<std::string>& endValues);

    // Adds an index to the closed table: fields ";"-separated, options as for the index kind.
    // Takes the table for exclusive use meanwhile (fails at once when anyone has it open).
    // Throws EDatabaseError naming the table when the table is open, missing, in use, a field
    // is unknown or the file layer refuses the index (duplicate key, primary on non-key fields).
    void AddIndex(const std::string& name,
                  const std::string& fields,
                  const TIndexOptions& options,
                  const std::string& descFields = {});

protected:
    void doOpen() override;
    void doClose() override;
    int baseRowCount() const override;
    std::string baseCellText(int baseRow, int field) const override;
    bool baseCellIsNull(int baseRow, int field) const override;
    int baseRecordId(int baseRow) const override;

private:
    enum class KeyState { None, Key, RangeStart, RangeEnd };
    using KeyBuffer = std::map<int, std::string>; // index field position -> value as text

    std::string displayName() const; // the table name for messages
    void selectOrder(); // builds m_order from the names
    void switchOrder(); // after an index change on an open table
    // Sets both order names; on an open table a failed switch restores the old pair and rethrows.
    void changeOrder(std::string indexName, std::string indexFieldNames);
    void computeRows(); // applies master link and range to the order
    void masterChanged();
    Key keyOf(const KeyBuffer& buffer) const;
    KeyBuffer& editedBuffer();
    int visibleRowForPosition(std::size_t position, bool exact, const Key& key) const;
    void checkClosed(const char* what) const;

    std::string m_databaseName;
    std::string m_tableName;
    std::string m_indexName;
    std::string m_indexFieldNames;
    QPointer<TDataSource> m_masterSource;
    std::string m_masterFields;
    bool m_readOnly = false;
    bool m_exclusive = false;

    TDatabase* m_database = nullptr;
    std::shared_ptr<const paradox::ParadoxTable> m_table;
    paradox::SharingLock m_exclusiveLock;
    std::vector<paradox::IndexDefinition> m_defs;
    std::shared_ptr<const IndexOrder> m_order; // shared with the connection's other datasets
    std::vector<int> m_rows; // physical records shown, in index order

    KeyState m_keyState = KeyState::None;
    KeyBuffer m_keyBuffer;
    KeyBuffer m_rangeStartBuffer;
    KeyBuffer m_rangeEndBuffer;
    bool m_rangeActive = false;
};

} // namespace qel::data
