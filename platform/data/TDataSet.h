// TDataSet: the cursor behaviour shared by tables and queries: open and close, moves, the
// current record, fields, filtering and the after-scroll event.
// Subclasses supply the visible rows (after order, range, master link and filter) and the
// cell values; this class owns the current position and raises the events.
//
// After-scroll rules the program relies on:
//  - Open on a non-empty dataset raises AfterScroll once, on the first record; an empty one none.
//  - Every setting of Filter while Filtered is on (also to the same text) moves to the first
//    passing record and raises AfterScroll, also when nothing passes. The filter text survives
//    Close, a new statement and Open.
//  - First and Last raise AfterScroll whenever there is a record, also when already there;
//    Prior/Next and SetRecNo raise it when the record changes, so Next on the last record
//    only sets Eof and Prior on the first only sets Bof.
//  - FindNearest raises none; GotoKey/FindKey raise it when the key is found and leave the
//    dataset where it was when not.
// Notifications: stateChanged on open and close; recordMoved (after dataChanged when the rows
// changed) goes out before AfterScroll runs, so detail tables and data-aware controls already
// show the new record when the form's handler runs.
// Usage: t->Open(); while (!t->Eof()) { use(t->FieldByName("Name")->AsString()); t->Next(); }
#pragma once

#include "platform/data/FilterExpression.h"
#include "platform/data/TField.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qel::data {

enum class TFilterOption { foCaseInsensitive, foNoPartialCompare };

class TDataSet : public QObject
{
    Q_OBJECT
public:
    explicit TDataSet(QObject* parent = nullptr);
    ~TDataSet() override;

    // Component name, as in the layout ("qrySelect").
    std::string Name() const { return objectName().toStdString(); }

    // Open builds the fields and rows and stands on the first record; a failure leaves the
    // dataset closed and throws EDatabaseError. Close drops fields and rows (the filter stays).
    void Open();
    void Close();
    bool Active() const { return m_active; }
    void SetActive(bool on) { on ? Open() : Close(); }

    // Moves throw EDatabaseError on a closed dataset.
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    // Visible records (what the range, master link and filter let through).
    int RecordCount() const;
    // 0-based position of the current record among the visible ones; -1 when empty or closed.
    int RecNo() const { return m_recNo; }
    // Moves to the visible record at row (0-based); raises AfterScroll when the record changes.
    void SetRecNo(int row);

    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    TField* Fields(int index) const; // throws when out of range
    TField* FieldByName(const std::string& name) const; // without regard to case; throws when unknown
    TField* FindField(const std::string& name) const; // nullptr when unknown

    // Cell access for grids: value of field at visible row, as UTF-8 text; empty (and null)
    // for a row or field out of range, so a painting grid never throws.
    std::string CellText(int row, int field) const;
    bool CellIsNull(int row, int field) const;

    // Filtering (a filter expression: "Name = 'Ab*'", and/or/not, comparisons). A malformed
    // text throws EDatabaseError and leaves the filter as it was. Setting Filtered or the
    // options on an open dataset moves to the first passing record (First's event rules).
    void SetFilter(const std::string& text);
    const std::string& Filter() const { return m_filter; }
    void SetFiltered(bool on);
    bool Filtered() const { return m_filtered; }
    void SetFilterOptions(std::vector<TFilterOption> options);
    bool FilterCaseInsensitive() const { return m_filterCaseInsensitive; }

    // The after-scroll handler; set by the form that owns the dataset.
    std::function<void(TDataSet*)> AfterScroll;

signals:
    void stateChanged(); // opened or closed
    void recordMoved(); // the current record changed
    void dataChanged(); // the visible rows changed (statement, filter, range, master move)

protected:
    // Subclass hooks. doOpen builds the field list and the rows; doClose releases them.
    virtual void doOpen() = 0;
    virtual void doClose() = 0;
    // Number of rows before filtering, and a row's value by field as the engine hands it.
    virtual int baseRowCount() const = 0;
    virtual std::string baseCellText(int baseRow, int field) const = 0;
    virtual bool baseCellIsNull(int baseRow, int field) const = 0;
    // The same text without a copy where the subclass holds it; scratch keeps it otherwise.
    // The view stays valid until scratch or the rows change.
    virtual std::string_view baseCellView(int baseRow, int field, std::string& scratch) const
    {
        scratch = baseCellText(baseRow, field);
        return scratch;
    }

    // Every base row's cell of field in order, where the subclass holds them so (a null data()
    // for null), for filter passes over a whole column, which may read it from several threads;
    // empty otherwise (the default), and passes read cell by cell.
    virtual std::span<const std::string_view> baseColumnCells(int /*field*/) const { return {}; }

    // A stable identity of a base row's record across changes of order or limits; the
    // default is the base row itself.
    virtual int baseRecordId(int baseRow) const { return baseRow; }
    // Whether a field holds numbers (filters compare those numerically); default by DataType.
    virtual bool isNumericField(int field) const;

    // The baseRecordId of the current record, or nullopt; taken before the base rows change.
    std::optional<int> currentRecordId() const;
    // Rebuilds the visible rows (after a filter, range, order or master change). The record
    // keepRecordId (see currentRecordId) stays current when it is still visible; otherwise the
    // first visible row becomes current. Raises no AfterScroll; emits dataChanged and
    // recordMoved.
    void rebuildVisibleRows(std::optional<int> keepRecordId);
    void setFields(std::vector<std::unique_ptr<TField>> fields);
    // Visible row showing the base row, or -1 when it is filtered out.
    int visibleRowOf(int baseRow) const;
    void checkActive() const; // throws EDatabaseError naming the dataset when closed
    // Moves to a visible row; raises AfterScroll when scroll is true.
    void moveTo(int row, bool scroll);
    void raiseAfterScroll();
    // Stands on the first visible row (or none) and raises AfterScroll when there is one:
    // the common end of Open, First, filter and link changes.
    void moveFirst(bool scrollAlways);

private:
    bool m_active = false;
    bool m_eof = true;
    bool m_bof = true;
    int m_recNo = -1;
    std::vector<std::unique_ptr<TField>> m_fields;
    // Rebuilds m_visible from the filter; narrow lets a test that narrows the last one look
    // only at the rows that one let through (the base rows must be unchanged since).
    void applyFilter(bool narrow = false);
    // Adds to m_visible the rows that pass test, of candidates or else of every base row.
    void selectRows(const FilterCellTest& test, const std::vector<int>* candidates, int baseRows);
    // Adds to m_visible the rows of the first count of candidates (or of the base rows) that
    // pass test, reading cell by cell.
    void selectCells(const FilterCellTest& test, const std::vector<int>* candidates, std::size_t count);
    void bindFilter(FilterExpression& expr) const;

    std::vector<int> m_visible; // base rows that pass the filter, in order
    std::optional<FilterCellTest> m_visibleTest; // the cell test m_visible was selected by, if one
    int m_visibleBaseRows = 0; // the base row count it ran over
    FilterExpression m_filterExpr; // m_filter parsed and bound to the open fields
    std::string m_filter;
    bool m_filtered = false;
    bool m_filterCaseInsensitive = false;
    bool m_filterPartialCompare = true;
};

} // namespace qel::data
