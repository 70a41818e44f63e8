// TDataSet: position, filter and event rules shared by tables and queries.
#include "platform/data/TDataSet.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/EngineErrors.h"
#include "platform/paradox/AsciiCase.h"
#include "platform/paradox/ParallelFor.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qel::data {

// Keeps a cursor over m_visible, the ascending list of base row numbers the filter lets through,
// with m_recNo as the position in that list. Open has the subclass build fields and rows, binds
// the stored filter text to those fields, fills m_visible and stands on the first record. A later
// change of filter, options or base rows refills the list through applyFilter, announces
// dataChanged and only then sets the position again. Cell reads turn a visible row into its base
// row and leave the value to the subclass hooks. Position and flags are set before recordMoved,
// and AfterScroll comes last.
TDataSet::TDataSet(QObject* parent)
    : QObject(parent)
{
}

TDataSet::~TDataSet() = default;

void TDataSet::checkActive() const
{
    if (!m_active) {
        throw EDatabaseError(DbErrorKind::NotOpen, Name() + ": Cannot perform this operation on a closed dataset");
    }
}

void TDataSet::Open()
{
    if (m_active) {
        return;
    }
    try {
        doOpen();
        m_active = true;
        // Text set while closed or unfiltered was stored unparsed, so a malformed filter makes
        // Open itself fail here. Binding looks names up in m_fields, which is why it must follow
        // doOpen.
        if (m_filtered) {
            FilterExpression expr = FilterExpression::parse(m_filter);
            bindFilter(expr);
            m_filterExpr = std::move(expr);
        } else {
            m_filterExpr = FilterExpression();
        }
        applyFilter();
    } catch (const std::exception& e) {
        // A failed open leaves nothing half built behind.
        m_active = false;
        // doClose may meet a half-built state and throw as well; that second error is dropped so
        // the caller gets the one that stopped the opening.
        try {
            doClose();
        } catch (...) {
        }
        m_fields.clear();
        m_visible.clear();
        m_visibleTest.reset();
        m_filterExpr = FilterExpression();
        m_recNo = -1;
        m_bof = m_eof = true;
        // The bare throw passes an EDatabaseError on with its own type and kind; other standard
        // exceptions are converted, so callers need to catch one type only.
        if (dynamic_cast<const EDatabaseError*>(&e)) {
            throw;
        }
        throw databaseError(e);
    }
    // Outside the try block, so an exception from an AfterScroll handler reaches the caller but
    // does not close the dataset again.
    emit stateChanged();
    moveFirst(false);
}

void TDataSet::Close()
{
    if (!m_active) {
        return;
    }
    // Cleared before doClose, so code called back while the subclass lets go of its rows already
    // sees a closed dataset: no records, empty cells. m_filter and m_filtered are left alone for
    // the next Open.
    m_active = false;
    doClose();
    m_fields.clear();
    m_visible.clear();
    m_visibleTest.reset();
    m_filterExpr = FilterExpression();
    m_recNo = -1;
    m_bof = m_eof = true;
    emit stateChanged();
}

void TDataSet::moveFirst(bool scrollAlways)
{
    const bool any = !m_visible.empty();
    m_recNo = any ? 0 : -1;
    m_bof = true;
    m_eof = !any;
    emit recordMoved();
    // Only SetFilter passes scrollAlways; the other callers stay silent on an empty list.
    if (any || scrollAlways) {
        raiseAfterScroll();
    }
}

void TDataSet::First()
{
    checkActive();
    moveFirst(false);
}

void TDataSet::Last()
{
    checkActive();
    if (m_visible.empty()) {
        m_bof = m_eof = true;
        return;
    }
    m_recNo = static_cast<int>(m_visible.size()) - 1;
    m_bof = false;
    // Eof is set while the last record is current, unlike arriving there with Next, so a loop on
    // !Eof() started after Last does not run at all.
    m_eof = true;
    emit recordMoved();
    raiseAfterScroll();
}

void TDataSet::Next()
{
    checkActive();
    // With three records and m_recNo 2, 2 + 1 >= 3 holds: only Eof changes and the last record
    // stays current. An empty list has m_recNo -1 and ends here too.
    if (m_recNo < 0 || m_recNo + 1 >= static_cast<int>(m_visible.size())) {
        m_eof = true; // at the end: no move, no event
        return;
    }
    moveTo(m_recNo + 1, true);
}

void TDataSet::Prior()
{
    checkActive();
    if (m_recNo <= 0) {
        m_bof = true;
        return;
    }
    moveTo(m_recNo - 1, true);
}

int TDataSet::RecordCount() const
{
    return m_active ? static_cast<int>(m_visible.size()) : 0;
}

void TDataSet::SetRecNo(int row)
{
    checkActive();
    if (m_visible.empty()) {
        return;
    }
    // With four records, 10 becomes 3 and -5 becomes 0. The empty case has to leave earlier,
    // because clamp needs a lower bound no greater than the upper one.
    row = std::clamp(row, 0, static_cast<int>(m_visible.size()) - 1);
    if (row == m_recNo) {
        return;
    }
    moveTo(row, true);
}

void TDataSet::moveTo(int row, bool scroll)
{
    // A row outside the list leaves no current record and raises no AfterScroll, even when scroll
    // is true.
    if (row < 0 || row >= static_cast<int>(m_visible.size())) {
        m_recNo = -1;
        m_bof = m_eof = true;
        emit recordMoved();
        return;
    }
    m_recNo = row;
    m_bof = false;
    // Stays false even on the last row, so a loop on !Eof() still handles that record; the
    // following Next sets the flag.
    m_eof = false;
    emit recordMoved();
    if (scroll) {
        raiseAfterScroll();
    }
}

void TDataSet::raiseAfterScroll()
{
    // A copy: the handler may replace the handler.
    if (auto handler = AfterScroll) {
        handler(this);
    }
}

TField* TDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount()) {
        throw EDatabaseError(DbErrorKind::UnknownField,
                             Name() + ": Field index out of range: " + std::to_string(index));
    }
    // The field belongs to m_fields, so the pointer is good only until Close or setFields replaces
    // the list.
    return m_fields[static_cast<std::size_t>(index)].get();
}

TField* TDataSet::FindField(const std::string& name) const
{
    for (const auto& f : m_fields) {
        if (paradox::equalsNoCase(f->FieldName(), name)) {
            return f.get();
        }
    }
    return nullptr;
}

TField* TDataSet::FieldByName(const std::string& name) const
{
    if (TField* f = FindField(name)) {
        return f;
    }
    throw EDatabaseError(DbErrorKind::UnknownField, Name() + ": Field '" + name + "' not found");
}

std::string TDataSet::CellText(int row, int field) const
{
    if (!m_active || row < 0 || row >= static_cast<int>(m_visible.size()) || field < 0 || field >= FieldCount()) {
        return {};
    }
    return baseCellText(m_visible[static_cast<std::size_t>(row)], field);
}

bool TDataSet::CellIsNull(int row, int field) const
{
    if (!m_active || row < 0 || row >= static_cast<int>(m_visible.size()) || field < 0 || field >= FieldCount()) {
        return true;
    }
    return baseCellIsNull(m_visible[static_cast<std::size_t>(row)], field);
}

bool TDataSet::isNumericField(int field) const
{
    if (field < 0 || field >= FieldCount()) {
        return false;
    }
    switch (m_fields[static_cast<std::size_t>(field)]->DataType()) {
    case TFieldType::Integer:
    case TFieldType::SmallInt:
    case TFieldType::AutoInc:
    case TFieldType::Float:
    case TFieldType::Currency:
    case TFieldType::Bcd:
        return true;
    default:
        return false;
    }
}

void TDataSet::bindFilter(FilterExpression& expr) const
{
    try {
        expr.bind([this](std::string_view name) {
            const TField* f = FindField(std::string(name));
            // The same number later goes to isNumeric and the cell hooks, so a field's Index must
            // equal its position in m_fields.
            return f ? f->Index() : -1;
        });
    } catch (const std::exception& e) {
        throw databaseError(e, Name() + ": ");
    }
}

// Leaves m_recNo and the flags alone, so each caller has to set the position afterwards; the old
// one may lie past the new end. Narrowing is asked for only by SetFilter, where the base rows are
// unchanged. An equal row count alone would not show that rows were reordered or replaced.
void TDataSet::applyFilter(bool narrow)
{
    const int n = baseRowCount();
    const bool filtering = m_filtered && !m_filterExpr.empty();
    // One pass over the rows on each keystroke of the quick filter: look the field kinds up
    // once and read the cells without copying them.
    std::vector<char> numeric(static_cast<std::size_t>(FieldCount()));
    for (int field = 0; field < FieldCount(); ++field) {
        numeric[static_cast<std::size_t>(field)] = isNumericField(field);
    }
    const auto isNumeric = [&](int field) {
        return field >= 0 && field < static_cast<int>(numeric.size()) && numeric[static_cast<std::size_t>(field)] != 0;
    };
    // Until the new rows are complete, nothing may be narrowed to them.
    const std::optional<FilterCellTest> last = std::exchange(m_visibleTest, std::nullopt);
    std::optional<FilterCellTest> test;
    if (filtering) {
        // Gives a test when the expression comes down to the cells of one field; otherwise the
        // result is empty and the row-by-row loop below evaluates the whole expression.
        test = m_filterExpr.cellTest(isNumeric, m_filterCaseInsensitive, m_filterPartialCompare);
    }
    if (test) {
        // Only the rows the last test let through can pass a test that narrows it (the next
        // letter typed into the quick filter), as long as the rows are the ones it ran over.
        const bool fromVisible = narrow && last && m_visibleBaseRows == n && test->narrows(*last);
        std::vector<int> candidates;
        if (fromVisible) {
            // Takes the old list out without copying, so that m_visible can be refilled while the
            // candidates are still being read.
            candidates.swap(m_visible);
        }
        m_visible.clear();
        m_visible.reserve(static_cast<std::size_t>(fromVisible ? candidates.size() : std::max(n, 0)));
        selectRows(*test, fromVisible ? &candidates : nullptr, n);
        // Stored only once selectRows has returned. If a cell read throws, no test is on record
        // and the next pass goes over all base rows.
        m_visibleTest = std::move(test);
        m_visibleBaseRows = n;
        return;
    }
    m_visible.clear();
    m_visible.reserve(static_cast<std::size_t>(std::max(n, 0)));
    std::string scratch;
    int row = 0;
    // Built once: the cell reader follows `row`, so no callable is made per row.
    const std::function<FilterOperand(int)> cell = [&](int field) {
        return FilterOperand { baseCellView(row, field, scratch), baseCellIsNull(row, field), isNumeric(field) };
    };
    // Rows are added in ascending order, which visibleRowOf relies on for its binary search.
    for (row = 0; row < n; ++row) {
        if (filtering && !m_filterExpr.matches(cell, m_filterCaseInsensitive, m_filterPartialCompare)) {
            continue;
        }
        m_visible.push_back(row);
    }
}

void TDataSet::selectRows(const FilterCellTest& test, const std::vector<int>* candidates, int baseRows)
{
    const std::size_t count = candidates ? candidates->size() : static_cast<std::size_t>(std::max(baseRows, 0));
    const std::span<const std::string_view> cells = baseColumnCells(test.field());
    // A subclass without whole columns returns an empty span and is read cell by cell. This must
    // be decided before m_visible is resized, since selectCells appends to an empty list.
    if (cells.size() != static_cast<std::size_t>(std::max(baseRows, 0)) || cells.empty()) {
        selectCells(test, candidates, count);
        return;
    }
    // Each block of rows writes the rows that pass over its own stretch of m_visible, and the
    // stretches are then closed up in order. Large lists are split across threads block by
    // block; starting a thread costs about what testing a hundred thousand rows saves.
    constexpr std::size_t blockRows = 16384;
    constexpr std::size_t blocksPerThread = 8;
    // Rounds up: 40000 rows give 56383 / 16384 = 3 blocks, the last covering rows 32768 to 39999.
    const std::size_t blocks = (count + blockRows - 1) / blockRows;
    std::vector<std::size_t> passed(blocks);
    // Sized for the case that every row passes, so the storage does not move while blocks write to
    // it. Each block touches only its own stretch and its own entry in passed, so no lock is
    // needed.
    m_visible.resize(count);
    const auto testBlocks = [&](std::size_t first, std::size_t last) {
        for (std::size_t b = first; b < last; ++b) {
            passed[b] = test.select(cells,
                                    candidates ? candidates->data() : nullptr,
                                    b * blockRows,
                                    std::min(count, (b + 1) * blockRows),
                                    m_visible.data() + b * blockRows);
        }
    };
    // Below 2 * 8 * 16384 = 262144 rows there is not enough work for two threads, and the calling
    // thread tests every block.
    if (count < 2 * blocksPerThread * blockRows) {
        testBlocks(0, blocks);
    } else {
        paradox::parallelFor(blocks, blocksPerThread, testBlocks);
    }
    std::size_t size = 0;
    // If the first two blocks pass 100 and 50 rows, the second block's rows move from position
    // 16384 to 100. Going in block order keeps the rows ascending, and since rows move only
    // towards the front, none that is still waiting is overwritten.
    for (std::size_t b = 0; b < blocks; ++b) {
        std::copy_n(m_visible.begin() + static_cast<std::ptrdiff_t>(b * blockRows),
                    passed[b],
                    m_visible.begin() + static_cast<std::ptrdiff_t>(size));
        size += passed[b];
    }
    m_visible.resize(size);
}

void TDataSet::selectCells(const FilterCellTest& test, const std::vector<int>* candidates, std::size_t count)
{
    // Cells are read a batch at a time and their texts fetched into the cache before any is
    // tested, so that the memory reads of one batch overlap instead of waiting one by one.
    constexpr std::size_t batch = 16;
    // One buffer per slot, because a view may point into its scratch and all texts of a batch must
    // last until the second loop has tested them.
    std::array<std::string, batch> scratch;
    std::array<std::string_view, batch> texts;
    std::array<int, batch> rows;
    const int field = test.field();
    // The result for empty text, which is also the result a null cell must get.
    const bool blankPasses = test.matches({});
    for (std::size_t start = 0; start < count; start += batch) {
        const std::size_t size = std::min(batch, count - start);
        for (std::size_t k = 0; k < size; ++k) {
            rows[k] = candidates ? (*candidates)[start + k] : static_cast<int>(start + k);
            texts[k] = baseCellView(rows[k], field, scratch[k]);
            __builtin_prefetch(texts[k].data());
        }
        for (std::size_t k = 0; k < size; ++k) {
            bool pass = test.matches(texts[k]);
            // A null cell reads as empty text; only a non-empty one can tell otherwise.
            if (pass != blankPasses && !texts[k].empty() && baseCellIsNull(rows[k], field)) {
                pass = blankPasses;
            }
            if (pass) {
                m_visible.push_back(rows[k]);
            }
        }
    }
}

void TDataSet::SetFilter(const std::string& text)
{
    if (!m_active || !m_filtered) {
        m_filter = text; // parsed when filtering starts
        return;
    }
    // Parsed and bound in a local first: if either step throws, the old text, expression and
    // visible rows are all still in force.
    FilterExpression expr;
    try {
        expr = FilterExpression::parse(text);
    } catch (const std::exception& e) {
        throw databaseError(e, Name() + ": ");
    }
    bindFilter(expr);
    m_filter = text;
    m_filterExpr = std::move(expr);
    applyFilter(true);
    emit dataChanged();
    // Every setting moves to the first passing record and raises the event, also when nothing
    // passes and when the text did not change.
    moveFirst(true);
}

void TDataSet::SetFiltered(bool on)
{
    if (on == m_filtered) {
        return;
    }
    if (!m_active) {
        m_filtered = on;
        return;
    }
    // m_filtered changes only after parsing and binding succeed, so a malformed stored text leaves
    // the dataset unfiltered with its rows and position untouched.
    if (on) {
        FilterExpression expr;
        try {
            expr = FilterExpression::parse(m_filter);
        } catch (const std::exception& e) {
            throw databaseError(e, Name() + ": ");
        }
        bindFilter(expr);
        m_filterExpr = std::move(expr);
    } else {
        m_filterExpr = FilterExpression();
    }
    m_filtered = on;
    applyFilter();
    emit dataChanged();
    moveFirst(false);
}

void TDataSet::SetFilterOptions(std::vector<TFilterOption> options)
{
    // The list is the complete setting: an option left out is switched off. foNoPartialCompare is
    // stored inverted, so an empty list means partial comparison is on.
    const bool ci = std::find(options.begin(), options.end(), TFilterOption::foCaseInsensitive) != options.end();
    const bool partial = std::find(options.begin(), options.end(), TFilterOption::foNoPartialCompare) == options.end();
    if (ci == m_filterCaseInsensitive && partial == m_filterPartialCompare) {
        return;
    }
    m_filterCaseInsensitive = ci;
    m_filterPartialCompare = partial;
    if (m_active && m_filtered) {
        // A full pass, since a change of options can let in rows the last test rejected.
        applyFilter();
        emit dataChanged();
        moveFirst(false);
    }
}

void TDataSet::setFields(std::vector<std::unique_ptr<TField>> fields)
{
    m_fields = std::move(fields);
}

int TDataSet::visibleRowOf(int baseRow) const
{
    // With visible rows 2, 5 and 9, base row 5 gives 1; base row 6 lands on 9, which differs, and
    // gives -1.
    auto it = std::lower_bound(m_visible.begin(), m_visible.end(), baseRow);
    return (it != m_visible.end() && *it == baseRow) ? static_cast<int>(it - m_visible.begin()) : -1;
}

std::optional<int> TDataSet::currentRecordId() const
{
    if (!m_active || m_recNo < 0 || m_recNo >= static_cast<int>(m_visible.size())) {
        return std::nullopt;
    }
    return baseRecordId(m_visible[static_cast<std::size_t>(m_recNo)]);
}

void TDataSet::rebuildVisibleRows(std::optional<int> keepRecordId)
{
    if (!m_active) {
        return;
    }
    applyFilter();
    int row = -1;
    // Searched one by one, because record identities need not follow row order once the base rows
    // have been reordered.
    if (keepRecordId) {
        for (std::size_t i = 0; i < m_visible.size(); ++i) {
            if (baseRecordId(m_visible[i]) == *keepRecordId) {
                row = static_cast<int>(i);
                break;
            }
        }
    }
    // Sent while m_recNo still holds its old value; the new position can be relied on from
    // recordMoved onwards.
    emit dataChanged();
    if (row >= 0) {
        m_recNo = row;
        m_bof = m_eof = false;
    } else {
        // The record is gone or none was asked for: same state as moveFirst leaves, but without
        // the AfterScroll that moveFirst would raise.
        m_recNo = m_visible.empty() ? -1 : 0;
        m_bof = true;
        m_eof = m_visible.empty();
    }
    emit recordMoved();
}

} // namespace qel::data
