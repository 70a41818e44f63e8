// TTable: table datasets: order, limits, key entry, seeks and ranges.
#include "platform/data/TTable.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/EngineErrors.h"
#include "platform/data/IndexSelection.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TSession.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/index/IndexCatalog.h"
#include "platform/paradox/read/ParadoxTable.h"

#include <algorithm>
#include <utility>

namespace qel::data {

using paradox::FieldType;

namespace {

// Several file types share one dataset type: Memo and FormattedMemo both become Memo, and Blob,
// Ole and Graphic all become Blob. The switch has no default, so a value outside its cases drops
// to the Unknown at the end.
TFieldType fieldTypeOf(FieldType t)
{
    switch (t) {
    case FieldType::Alpha:
        return TFieldType::String;
    case FieldType::Memo:
    case FieldType::FormattedMemo:
        return TFieldType::Memo;
    case FieldType::Short:
        return TFieldType::SmallInt;
    case FieldType::Long:
        return TFieldType::Integer;
    case FieldType::AutoInc:
        return TFieldType::AutoInc;
    case FieldType::Number:
        return TFieldType::Float;
    case FieldType::Money:
        return TFieldType::Currency;
    case FieldType::Logical:
        return TFieldType::Boolean;
    case FieldType::Date:
        return TFieldType::Date;
    case FieldType::Time:
        return TFieldType::Time;
    case FieldType::Timestamp:
        return TFieldType::DateTime;
    case FieldType::Bcd:
        return TFieldType::Bcd;
    case FieldType::Blob:
    case FieldType::Ole:
    case FieldType::Graphic:
        return TFieldType::Blob;
    case FieldType::Bytes:
        return TFieldType::Bytes;
    }
    return TFieldType::Unknown;
}

} // namespace

TTable::TTable(QObject* parent)
    : TDataSet(parent)
{
}

TTable::~TTable()
{
    try {
        // Has to happen here: once this body ends the object is no longer a TTable, and a virtual
        // call from the base destructor would not reach doClose.
        Close();
    } catch (...) {
        // Nothing may leave a destructor.
    }
}

std::string TTable::displayName() const
{
    if (!m_tableName.empty()) {
        return m_tableName;
    }
    return Name().empty() ? std::string("table") : Name();
}

void TTable::checkClosed(const char* what) const
{
    if (Active()) {
        throw EDatabaseError(DbErrorKind::TableBusy, displayName() + ": Cannot change " + what + " of an open table");
    }
}

void TTable::SetDatabaseName(const std::string& name)
{
    checkClosed("the database");
    m_databaseName = name;
}

void TTable::SetTableName(const std::string& name)
{
    checkClosed("the table name");
    m_tableName = name;
}

void TTable::SetExclusive(bool on)
{
    checkClosed("exclusive use");
    m_exclusive = on;
}

void TTable::SetIndexName(const std::string& name)
{
    changeOrder(name, {});
}

void TTable::SetIndexFieldNames(const std::string& fields)
{
    changeOrder({}, fields);
}

void TTable::changeOrder(std::string indexName, std::string indexFieldNames)
{
    // Both members change before switchOrder runs because selectOrder reads the names from them.
    // On a closed table they are only stored, and doOpen is the first to match them against the
    // table's indexes.
    std::string oldName = std::exchange(m_indexName, std::move(indexName));
    std::string oldFields = std::exchange(m_indexFieldNames, std::move(indexFieldNames));
    if (Active()) {
        try {
            switchOrder();
        } catch (...) {
            m_indexName = std::move(oldName);
            m_indexFieldNames = std::move(oldFields);
            throw;
        }
    }
}

TDataSource* TTable::MasterSource() const
{
    return m_masterSource.data();
}

void TTable::SetMasterSource(TDataSource* source)
{
    if (source && source->DataSet() == this) {
        throw EDatabaseError(DbErrorKind::Invalid, displayName() + ": Circular datalinks are not allowed");
    }
    if (m_masterSource == source) {
        return;
    }
    // Without this the previous source's signals would go on refiltering this table.
    if (m_masterSource) {
        disconnect(m_masterSource, nullptr, this, nullptr);
    }
    m_masterSource = source;
    if (source) {
        // A move, an edit and an open or close of the master all lead to the same slot, which
        // works out the detail rows afresh from the master's state at that moment.
        connect(source, &TDataSource::recordMoved, this, &TTable::masterChanged);
        connect(source, &TDataSource::dataChanged, this, &TTable::masterChanged);
        connect(source, &TDataSource::stateChanged, this, &TTable::masterChanged);
    }
    masterChanged();
}

void TTable::SetMasterFields(const std::string& fields)
{
    m_masterFields = fields;
    masterChanged();
}

std::vector<paradox::IndexDefinition> TTable::IndexDefs() const
{
    // An open table answers with the list doOpen read; a closed one resolves the file and reads
    // its header on each call.
    if (Active()) {
        return m_defs;
    }
    TDatabase* db = Session().databaseFor(m_databaseName);
    const auto file = db->ResolveTableFile(m_tableName);
    try {
        return paradox::readIndexDefinitions(file, paradox::ParadoxTable::readHeader(file));
    } catch (const paradox::ParadoxError& e) {
        throw databaseError(e);
    }
}

const paradox::IndexDefinition* TTable::CurrentIndex() const
{
    // File order is also an IndexOrder, built by selectOrder from a definition without fields, so
    // a non-null m_order alone does not mean that an index is in use.
    if (!Active() || !m_order || m_order->definition().fields.empty()) {
        return nullptr;
    }
    return &m_order->definition();
}

std::vector<std::string> TTable::IndexFieldNameList() const
{
    std::vector<std::string> names;
    if (const auto* def = CurrentIndex()) {
        for (int f : def->fields) {
            names.push_back(m_table->fields()[static_cast<std::size_t>(f)].name);
        }
    }
    return names;
}

void TTable::doOpen()
{
    m_database = Session().databaseFor(m_databaseName);
    if (m_exclusive) {
        const auto file = m_database->ResolveTableFile(m_tableName);
        try {
            // Taken before the table is read, so the records loaded below are read with the lock
            // already held.
            m_exclusiveLock = paradox::SharingLock::exclusive(m_database->session().NetFileDir(), file);
        } catch (const paradox::ParadoxError& e) {
            throw databaseError(e);
        }
        m_database->SetConnected(true);
        m_table = m_database->ReadTableFile(file);
    } else {
        m_table = m_database->OpenTableFile(m_tableName);
    }
    m_defs = m_database->IndexDefinitions(m_table);
    // Needs m_table and m_defs, both set just above: the index names are matched against the
    // definitions and the field names against the table.
    selectOrder();

    std::vector<std::unique_ptr<TField>> fields;
    const auto& defs = m_table->fields();
    for (std::size_t i = 0; i < defs.size(); ++i) {
        // Only Alpha fields pass on a size; the others get 0.
        const int size = defs[i].type == FieldType::Alpha ? defs[i].size : 0;
        fields.push_back(
            std::make_unique<TField>(this, static_cast<int>(i), defs[i].name, fieldTypeOf(defs[i].type), size));
    }
    setFields(std::move(fields));
    m_keyState = KeyState::None;
    m_rangeActive = false;
    computeRows();
    m_database->attachDataSet(this);
}

void TTable::doClose()
{
    if (m_database) {
        m_database->detachDataSet(this);
    }
    m_rows.clear();
    // Gives up this table's share only; another dataset using the same order keeps it alive.
    m_order.reset();
    m_defs.clear();
    m_table.reset();
    m_exclusiveLock.release();
    m_database = nullptr;
    m_keyState = KeyState::None;
    m_keyBuffer.clear();
    m_rangeStartBuffer.clear();
    m_rangeEndBuffer.clear();
    m_rangeActive = false;
}

void TTable::selectOrder()
{
    // Gives a position in m_defs, or nothing when no index is to be used. In that case def keeps
    // its empty field list, which stands for file order.
    const auto pos = selectIndex(
        m_defs,
        m_indexName,
        m_indexFieldNames,
        [this](std::string_view name) { return m_table->fieldIndex(name); },
        displayName());
    paradox::IndexDefinition def;
    if (pos) {
        def = m_defs[*pos];
    }
    m_order = m_database->Order(m_table, def);
}

void TTable::switchOrder()
{
    // Remembered as a record id, not as a row number, because the same record sits at another row
    // in the new order.
    const auto keep = currentRecordId();
    // Moved aside so that it can be put back: selectOrder assigns m_order only as its last step,
    // so when it throws the member would otherwise stay null.
    auto oldOrder = std::move(m_order);
    try {
        selectOrder();
    } catch (...) {
        m_order = std::move(oldOrder);
        throw;
    }
    // The buffers are keyed by position within the index. Position 0 may be a name in the old
    // index and a number in the new one, so the values entered cannot be carried over.
    m_keyState = KeyState::None;
    m_keyBuffer.clear();
    m_rangeStartBuffer.clear();
    m_rangeEndBuffer.clear();
    m_rangeActive = false;
    computeRows();
    rebuildVisibleRows(keep);
}

void TTable::computeRows()
{
    // Cleared first, so each early return below leaves the table without rows.
    m_rows.clear();
    if (!m_order) {
        return;
    }
    const auto& all = m_order->rows();
    // The rows kept are the half-open span lo..hi of the order, and each limit can only narrow it.
    // If the master allows 3..8 and the range 5..10, lo becomes max(3, 5) = 5 and hi becomes
    // min(8, 10) = 8, which leaves rows 5, 6 and 7.
    std::size_t lo = 0;
    std::size_t hi = all.size();

    TDataSet* master = m_masterSource ? m_masterSource->DataSet() : nullptr;
    const auto masterNames = splitFieldList(m_masterFields);
    if (master && master->Active() && !masterNames.empty()) {
        if (master->RecNo() < 0) {
            return; // an open master without a record: no detail records
        }
        // Master values pair with index fields by place, the first with the first, so there cannot
        // be more of them than index fields. Fewer is fine: the key is then partial and matches on
        // the leading fields.
        if (masterNames.size() > m_order->definition().fields.size()) {
            throw EDatabaseError(DbErrorKind::Invalid,
                                 displayName() + ": the index has fewer fields than MasterFields '" + m_masterFields
                                     + "'");
        }
        std::vector<std::string> values;
        for (const auto& n : masterNames) {
            values.push_back(master->FieldByName(n)->AsString());
        }
        const Key key = m_order->makeKey(values);
        // The lower and upper bound of one and the same key enclose exactly the records equal to
        // it.
        lo = std::max(lo, m_order->lowerBound(all, key));
        hi = std::min(hi, m_order->upperBound(all, key));
    }
    if (m_rangeActive) {
        // An empty buffer must be skipped here, since keyOf would turn it into the blank key and
        // not into an open side.
        if (!m_rangeStartBuffer.empty()) {
            lo = std::max(lo, m_order->lowerBound(all, keyOf(m_rangeStartBuffer)));
        }
        if (!m_rangeEndBuffer.empty()) {
            // The upper bound makes the end key inclusive. With numeric keys 5, 10, 15, 20, 25 and
            // a range of 10 to 20, lo is 1 and hi is 4, so 10, 15 and 20 stay.
            hi = std::min(hi, m_order->upperBound(all, keyOf(m_rangeEndBuffer)));
        }
    }
    // Limits that do not overlap, or a start key after the end key, can give lo >= hi. The rows
    // then stay empty; assign must not be given a reversed pair of iterators.
    if (lo < hi) {
        m_rows.assign(all.begin() + static_cast<std::ptrdiff_t>(lo), all.begin() + static_cast<std::ptrdiff_t>(hi));
    }
}

void TTable::masterChanged()
{
    if (!Active()) {
        return;
    }
    try {
        computeRows();
    } catch (const std::exception&) {
        // A master value the link cannot compare: no record matches it. This runs inside the
        // master's notification and must not throw back into it.
        m_rows.clear();
    }
    // No record is kept, since the former one may belong to another master record.
    rebuildVisibleRows(std::nullopt);
    if (RecordCount() > 0) {
        raiseAfterScroll();
    }
}

int TTable::baseRowCount() const
{
    return static_cast<int>(m_rows.size());
}

std::string TTable::baseCellText(int baseRow, int field) const
{
    // Two steps: baseRow is a place in m_rows, and the number found there is the physical record
    // in the table.
    return m_table->text(static_cast<std::size_t>(m_rows[static_cast<std::size_t>(baseRow)]),
                         static_cast<std::size_t>(field));
}

bool TTable::baseCellIsNull(int baseRow, int field) const
{
    return m_table->isNull(static_cast<std::size_t>(m_rows[static_cast<std::size_t>(baseRow)]),
                           static_cast<std::size_t>(field));
}

int TTable::baseRecordId(int baseRow) const
{
    // The physical record number does not depend on order or range, which lets switchOrder and
    // CancelRange find the same record again.
    return m_rows[static_cast<std::size_t>(baseRow)];
}

// ---- key entry and seeks

Key TTable::keyOf(const KeyBuffer& buffer) const
{
    if (buffer.empty()) {
        return Key { KeyPart {} }; // the blank key
    }
    // The map is sorted, so its last entry is the highest position set. Values at positions 0 and
    // 2 give a key of three parts with a blank one at 1; index fields after 2 are left out, which
    // makes the key partial.
    const int last = buffer.rbegin()->first;
    Key key;
    for (int i = 0; i <= last; ++i) {
        auto it = buffer.find(i);
        key.push_back(it == buffer.end() ? KeyPart {} : m_order->makeKeyPart(i, it->second));
    }
    return key;
}

TTable::KeyBuffer& TTable::editedBuffer()
{
    switch (m_keyState) {
    case KeyState::RangeStart:
        return m_rangeStartBuffer;
    case KeyState::RangeEnd:
        return m_rangeEndBuffer;
    // Also covers None, but SetKeyField refuses that state before it asks for a buffer.
    default:
        return m_keyBuffer;
    }
}

void TTable::SetKey()
{
    checkActive();
    m_keyBuffer.clear();
    m_keyState = KeyState::Key;
}

void TTable::EditKey()
{
    checkActive();
    m_keyState = KeyState::Key;
}

void TTable::SetKeyField(const std::string& fieldName, const std::string& value)
{
    checkActive();
    if (m_keyState == KeyState::None) {
        throw EDatabaseError(DbErrorKind::NotOpen, displayName() + ": Not in key entry state (call SetKey first)");
    }
    const int tableField = m_table->fieldIndex(fieldName);
    if (tableField < 0) {
        throw EDatabaseError(DbErrorKind::UnknownField, displayName() + ": Field '" + fieldName + "' not found");
    }
    const auto& fields = m_order->definition().fields;
    // The buffer wants the place within the index, not the table's field number. For an index over
    // table fields {2, 0}, table field 0 is found at position 1.
    auto it = std::find(fields.begin(), fields.end(), tableField);
    if (it == fields.end()) {
        throw EDatabaseError(DbErrorKind::UnknownField,
                             displayName() + ": Field '" + fieldName + "' is not a field of the current index");
    }
    const int pos = static_cast<int>(it - fields.begin());
    m_order->makeKeyPart(pos, value); // refuses a value the field cannot hold, now
    // Kept as text and converted again by keyOf when the key is needed; a second value for the
    // same field replaces the first.
    editedBuffer()[pos] = value;
}

void TTable::SetKeyField(const std::string& fieldName, std::int64_t value)
{
    SetKeyField(fieldName, std::to_string(value));
}

int TTable::visibleRowForPosition(std::size_t position, bool exact, const Key& key) const
{
    // position indexes m_rows; the filter may hide some of them.
    for (std::size_t p = position; p < m_rows.size(); ++p) {
        // The rows are sorted, so the first one that differs from the key ends the run of matches.
        // Without exact the scan goes on to whichever visible row comes next.
        if (exact && m_order->compare(m_rows[p], key) != 0) {
            return -1;
        }
        const int visible = visibleRowOf(static_cast<int>(p));
        if (visible >= 0) {
            return visible;
        }
    }
    return -1;
}

bool TTable::GotoKey()
{
    checkActive();
    const Key key = keyOf(m_keyBuffer);
    // Key entry ends whether or not a record is found, but the buffer stays filled, so EditKey can
    // change one field and seek again.
    m_keyState = KeyState::None;
    // Searches m_rows and not the whole order, so a record outside the range or the master link is
    // not found.
    const std::size_t pos = m_order->lowerBound(m_rows, key);
    const int row = visibleRowForPosition(pos, true, key);
    if (row < 0) {
        return false;
    }
    moveTo(row, true);
    return true;
}

void TTable::GotoNearest()
{
    checkActive();
    const Key key = keyOf(m_keyBuffer);
    m_keyState = KeyState::None;
    if (RecordCount() == 0) {
        return;
    }
    const std::size_t pos = m_order->lowerBound(m_rows, key);
    int row = visibleRowForPosition(pos, false, key);
    // Also reached when later records exist but the filter hides them all.
    if (row < 0) {
        row = RecordCount() - 1; // every key sorts before the given one: the last record
    }
    moveTo(row, false);
}

bool TTable::FindKey(const std::vector<std::string>& values)
{
    // Comes first because it checks that the table is open, before m_order is used, and empties
    // the buffer of values from an earlier seek.
    SetKey();
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Values go by position in the index, the first for its first field. The result is
        // dropped; the call is there to refuse a value the field cannot hold before it is stored.
        m_order->makeKeyPart(static_cast<int>(i), values[i]);
        m_keyBuffer[static_cast<int>(i)] = values[i];
    }
    return GotoKey();
}

void TTable::FindNearest(const std::vector<std::string>& values)
{
    SetKey();
    for (std::size_t i = 0; i < values.size(); ++i) {
        m_order->makeKeyPart(static_cast<int>(i), values[i]);
        m_keyBuffer[static_cast<int>(i)] = values[i];
    }
    GotoNearest();
}

// ---- ranges

void TTable::SetRangeStart()
{
    checkActive();
    // Only the entry buffer changes here; the rows shown stay as they are until ApplyRange, and
    // the end key is left alone.
    m_rangeStartBuffer.clear();
    m_keyState = KeyState::RangeStart;
}

void TTable::SetRangeEnd()
{
    checkActive();
    m_rangeEndBuffer.clear();
    m_keyState = KeyState::RangeEnd;
}

void TTable::EditRangeStart()
{
    checkActive();
    m_keyState = KeyState::RangeStart;
}

void TTable::EditRangeEnd()
{
    checkActive();
    m_keyState = KeyState::RangeEnd;
}

void TTable::ApplyRange()
{
    checkActive();
    m_keyState = KeyState::None;
    // Has to be set before computeRows, which ignores the range buffers while it is false.
    m_rangeActive = true;
    computeRows();
    rebuildVisibleRows(std::nullopt);
    if (RecordCount() > 0) {
        raiseAfterScroll();
    }
}

void TTable::CancelRange()
{
    checkActive();
    m_keyState = KeyState::None;
    // With no range applied this only ends key entry: range values already entered stay, and the
    // rows are not rebuilt.
    if (!m_rangeActive) {
        return;
    }
    // Read before the rows are rebuilt, while the current row still refers to the old list.
    const auto keep = currentRecordId();
    m_rangeActive = false;
    m_rangeStartBuffer.clear();
    m_rangeEndBuffer.clear();
    computeRows();
    rebuildVisibleRows(keep);
}

void TTable::SetRange(const std::vector<std::string>& startValues, const std::vector<std::string>& endValues)
{
    checkActive();
    // Built in local buffers, so a value that is refused leaves the present range and its keys
    // untouched.
    KeyBuffer start;
    KeyBuffer end;
    for (std::size_t i = 0; i < startValues.size(); ++i) {
        m_order->makeKeyPart(static_cast<int>(i), startValues[i]);
        start[static_cast<int>(i)] = startValues[i];
    }
    for (std::size_t i = 0; i < endValues.size(); ++i) {
        m_order->makeKeyPart(static_cast<int>(i), endValues[i]);
        end[static_cast<int>(i)] = endValues[i];
    }
    m_rangeStartBuffer = std::move(start);
    m_rangeEndBuffer = std::move(end);
    ApplyRange();
}

} // namespace qel::data
