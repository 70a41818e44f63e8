// TDBGrid: read-only grid that follows its dataset and moves it.
#include "platform/ui/TDBGrid.h"

#include "platform/ui/BuiltInControls.h"
#include "platform/ui/ControlRegistry.h"
#include "platform/ui/LayoutValues.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/TApplication.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <stdexcept>

namespace qel::ui {

namespace data = qel::data;

namespace {

// The indicator column: narrow fixed sections; the model supplies the marker of the current row.
class IndicatorHeader : public QHeaderView
{
public:
    explicit IndicatorHeader(QTableView* view)
        : QHeaderView(Qt::Vertical, view)
    {
        // Fixed sections keep the user from dragging row heights.
        setSectionResizeMode(QHeaderView::Fixed);
        setMinimumSectionSize(10);
        setFixedWidth(11);
    }

protected:
    QSize sectionSizeFromContents(int) const override { return { 11, 18 }; }
};

// Takes the wider of the field name plus 8 pixels and the expected text plus 4. With an average
// character of 6 pixels, a field of size 20 gives 124, one of size 255 is cut to 40 characters and
// gives 244, and a field without a size counts as 10 characters and gives 64, unless the name
// needs more.
int defaultWidthOf(const qel::data::TField* field, const QFontMetrics& metrics)
{
    const int chars = field && field->Size() > 0 ? std::min(field->Size(), 40) : 10;
    return std::max(metrics.horizontalAdvance(QString::fromStdString(field ? field->FieldName() : "")) + 8,
                    chars * metrics.averageCharWidth() + 4);
}

} // namespace

// Joins three parts: the model supplies rows and columns, m_columns holds the look of each column,
// and the selection model holds the current cell. The model's rebuilt signal leads to rebuilt(), a
// new current cell leads to rowChosen(), and the data source's recordMoved leads to
// followDataSet().
TDBGrid::TDBGrid(QWidget* parent)
    : QTableView(parent)
    , TControl(this)
    , m_model(new DataSetModel(this))
{
    setVerticalHeader(new IndicatorHeader(this));
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab then leaves the grid for the next control instead of walking through its cells.
    setTabKeyNavigation(false);
    // Per pixel: a single column wider than the grid (the perfume list's 1000-pixel name column)
    // still scrolls sideways; per-column scrolling would have nothing to scroll to.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Without this the header would widen a column of width 0 to the style's minimum.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    connect(m_model, &DataSetModel::rebuilt, this, &TDBGrid::rebuilt);
    // Must come after setModel(), which creates the selection model connected here.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        rowChosen(current);
    });
    // Brings the view in line with the default options, as the member's initial value alone
    // changes nothing on screen.
    SetOptions(m_options);
    // When the parent changes size, the part of the grid out of sight changes too, though the grid
    // itself may get no event.
    if (parent) {
        parent->installEventFilter(this);
    }
    // Qt puts each scroll bar in a container widget and places that container, so the containers
    // are the ones to watch and move.
    for (QWidget* part : { horizontalScrollBar()->parentWidget(), verticalScrollBar()->parentWidget() }) {
        if (part && part != this) {
            part->installEventFilter(this);
        }
    }
}

TDBGrid::~TDBGrid()
{
    // QObject would cut this connection only in its own destructor, after the members that
    // followDataSet() uses are gone.
    disconnect(m_moved);
}

qel::data::TDataSource* TDBGrid::DataSource() const
{
    return m_model->dataSource();
}

void TDBGrid::SetDataSource(qel::data::TDataSource* source)
{
    // Drops the former source first, so that its moves no longer steer the grid. With a null
    // source no new connection is made and the model is given null.
    disconnect(m_moved);
    if (source) {
        m_moved = connect(source, &qel::data::TDataSource::recordMoved, this, &TDBGrid::followDataSet);
    }
    m_model->setDataSource(source);
}

// Can be called again at any time: each look is set or unset from the bits. dgEditing, dgTabs,
// dgConfirmDelete, dgCancelOnExit and dgMultiSelect are stored but change nothing here.
void TDBGrid::SetOptions(TGridOptions options)
{
    m_options = options;
    horizontalHeader()->setVisible(options & dgTitles);
    verticalHeader()->setVisible(options & dgIndicator);
    // QTableView has a single switch for its lines, so either option brings both column and row
    // lines.
    setShowGrid((options & dgColLines) || (options & dgRowLines));
    setSelectionBehavior((options & dgRowSelect) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    horizontalHeader()->setSectionResizeMode((options & dgColumnResize) ? QHeaderView::Interactive
                                                                        : QHeaderView::Fixed);
    QPalette p = palette();
    if (options & dgAlwaysShowSelection) {
        // Giving the inactive colours the active values keeps the selection equally strong in an
        // inactive window; the other branch fades it to the window's background with ordinary
        // text.
        p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    } else {
        p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Inactive, QPalette::Window));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Inactive, QPalette::Text));
    }
    setPalette(p);
}

TColumn* TDBGrid::Columns(int index) const
{
    if (index < 0 || index >= ColumnCount()) {
        throw std::out_of_range("Grid '" + Name() + "' has no column " + std::to_string(index));
    }
    return m_columns[index].get();
}

// Replaces all columns, so pointers got from Columns() before are dead afterwards. An empty list
// turns the grid back to default columns, which rebuilt() then makes from the dataset's fields.
void TDBGrid::SetDesignColumns(const std::vector<std::string>& fieldNames, const std::vector<QString>& titles)
{
    m_designColumns = !fieldNames.empty();
    m_columns.clear();
    for (size_t i = 0; i < fieldNames.size(); ++i) {
        // A column's index is its place in fieldNames, and the model gets the same list, because
        // applyColumn() pairs the two by index.
        m_columns.push_back(std::make_unique<TColumn>(this, static_cast<int>(i), fieldNames[i]));
    }
    m_model->setColumns(fieldNames, titles);
}

int TDBGrid::CurrentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void TDBGrid::rebuilt(bool fieldsChanged)
{
    // Columns of their own design stay; default columns are made afresh when the dataset opens,
    // and keep the program's settings while only its rows change (a filter, a range).
    qel::data::TDataSet* open = m_model->dataSet();
    // Columns are kept only if the model reports no change of fields and the field count still
    // matches; with no dataset this is false and default columns are cleared.
    const bool sameFields = !fieldsChanged && open && open->FieldCount() == ColumnCount();
    if (!m_designColumns && !sameFields) {
        // Columns of the dataset's fields, with default settings, made afresh.
        m_columns.clear();
        qel::data::TDataSet* ds = m_model->dataSet();
        for (int i = 0; ds && i < ds->FieldCount(); ++i) {
            auto column = std::make_unique<TColumn>(this, i, ds->Fields(i)->FieldName());
            // SetWidth() calls back into columnChanged() before the column is in m_columns.
            // applyColumn() then finds the index equal to ColumnCount() and returns; the loop
            // below applies the width.
            column->SetWidth(defaultWidthOf(ds->Fields(i), fontMetrics()));
            m_columns.push_back(std::move(column));
        }
    }
    for (int i = 0; i < ColumnCount(); ++i) {
        applyColumn(i);
    }
    // Comes after the columns are applied, because the search for a shown column depends on which
    // are hidden.
    followDataSet();
}

void TDBGrid::columnChanged(int index)
{
    // A column may be designed for an index that the model does not have at the moment; its
    // settings are then just kept in the TColumn.
    if (index >= 0 && index < m_model->columnCount()) {
        applyColumn(index);
        // A cursor left in a column just hidden would not move with the arrow keys.
        if (!onCurrentRecord()) {
            followDataSet();
        }
    }
}

bool TDBGrid::onCurrentRecord() const
{
    const qel::data::TDataSet* ds = m_model->dataSet();
    // RecNo() is used directly as a zero-based grid row; a negative or too large value counts as
    // no current record, which agrees only with a grid that has no current cell.
    const int row = ds ? ds->RecNo() : -1;
    if (row < 0 || row >= m_model->rowCount()) {
        return !currentIndex().isValid();
    }
    return currentIndex().isValid() && currentIndex().row() == row && !isColumnHidden(currentIndex().column());
}

int TDBGrid::hiddenBelow() const
{
    const QWidget* parent = parentWidget();
    // A grid at y 100 with height 200 in a parent 250 high has 50 rows of pixels hidden. The
    // result is 0 when the grid fits and at most its own height when it lies wholly below.
    return parent ? std::clamp(y() + height() - parent->height(), 0, height()) : 0;
}

void TDBGrid::fitToParent()
{
    const int hidden = hiddenBelow();
    // The new value is stored before the event is sent, as the handlers run by that event read it.
    // The event is sent by hand because the size stays the same, and Qt raises none for an
    // unchanged size.
    if (hidden != m_hiddenBelow) {
        // Let the scroll area lay out its parts afresh, then move them into sight.
        m_hiddenBelow = hidden;
        QResizeEvent again(size(), size());
        QCoreApplication::sendEvent(this, &again);
    }
    keepPartsInSight();
}

void TDBGrid::keepPartsInSight()
{
    // Moving a scroll bar container below raises Move and Resize events that come back here
    // through eventFilter(); m_fitting stops that loop. With nothing hidden, Qt's own placement
    // stands.
    if (m_fitting || m_hiddenBelow == 0) {
        return;
    }
    m_fitting = true;
    // The scroll area places its scroll bars at its own bottom edge; here they end where the
    // parent's area ends, and the rows above them.
    const int end = height() - m_hiddenBelow - frameWidth(); // first row of pixels out of sight
    // Without a horizontal scroll bar the vertical one may reach down to the edge itself.
    int rowsEnd = end;
    QWidget* across = horizontalScrollBar()->parentWidget();
    if (across && across != this && across->isVisibleTo(this)) {
        QRect g = across->geometry();
        // With height 200, 50 hidden and a frame of 1, end is 149, so the bar's last pixel row
        // becomes 148. A bar 17 high then starts at 132, and the vertical bar must end at 131. A
        // bar already above the edge stays put.
        if (g.bottom() >= end) {
            g.moveBottom(end - 1);
            across->setGeometry(g);
        }
        // The bar now lies over the area of the rows and would be covered by them if it were not
        // on top.
        across->raise();
        rowsEnd = g.top();
    }
    QWidget* down = verticalScrollBar()->parentWidget();
    if (down && down != this && down->isVisibleTo(this)) {
        QRect g = down->geometry();
        if (g.bottom() >= rowsEnd) {
            // setBottom() shortens the vertical bar and keeps its top, while the horizontal one is
            // moved as a whole.
            g.setBottom(rowsEnd - 1);
            down->setGeometry(g);
        }
    }
    m_fitting = false;
}

void TDBGrid::updateGeometries()
{
    // The base call must come first: it sets the viewport margins anew to make room for the
    // headers, which would drop a bottom margin set earlier.
    QTableView::updateGeometries();
    if (m_hiddenBelow > 0) {
        // The rows end above the part out of sight, where the scroll bar is moved to.
        const QMargins margins = viewportMargins();
        setViewportMargins(margins.left(), margins.top(), margins.right(), m_hiddenBelow);
    }
}

void TDBGrid::moveEvent(QMoveEvent* event)
{
    QTableView::moveEvent(event);
    fitToParent();
}

void TDBGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    keepPartsInSight();
}

bool TDBGrid::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Only the parent's size matters here; a move of the parent takes the grid along and hides no
    // more of it.
    if (watched == parentWidget() && type == QEvent::Resize) {
        fitToParent();
    } else if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show)
               && (watched == horizontalScrollBar()->parentWidget()
                   || watched == verticalScrollBar()->parentWidget())) {
        // The scroll area laid out its parts again.
        const bool result = QTableView::eventFilter(watched, event);
        keepPartsInSight();
        return result;
    }
    return QTableView::eventFilter(watched, event);
}

void TDBGrid::focusInEvent(QFocusEvent* event)
{
    // Reached by the keyboard, the grid moves on from the dataset's current record.
    if (!onCurrentRecord()) {
        followDataSet();
    }
    QTableView::focusInEvent(event);
}

void TDBGrid::applyColumn(int index)
{
    // Both checks are needed: the model and m_columns can differ in length while columns are being
    // made or the dataset is closed.
    if (index >= m_model->columnCount() || index >= ColumnCount()) {
        return;
    }
    const TColumn& c = *m_columns[index];
    setColumnHidden(index, !c.Visible());
    setColumnWidth(index, c.Width());
    m_model->setColumnAlignment(index, c.Alignment());
}

// Moves the grid to the dataset's record, the opposite way to rowChosen(). It is safe to call
// repeatedly, and with no current record it clears both the current cell and the selection.
void TDBGrid::followDataSet()
{
    qel::data::TDataSet* ds = m_model->dataSet();
    const int row = ds ? ds->RecNo() : -1;
    // The selection model reports its change at once, inside the calls below; the flag tells
    // rowChosen() that the dataset is the source of the move.
    m_following = true;
    if (row < 0 || row >= m_model->rowCount()) {
        selectionModel()->clearCurrentIndex();
        clearSelection();
    } else {
        // The cursor stays in its column as the record moves. If it was in column 0 and columns 0
        // and 1 are hidden, it goes to column 2.
        int column = currentIndex().isValid() ? currentIndex().column() : 0;
        // Keep the cursor on a column that is seen.
        while (column < m_model->columnCount() - 1 && isColumnHidden(column)) {
            ++column;
        }
        // The former column may lie beyond the end when the model now has fewer columns.
        const QModelIndex target = m_model->index(row, std::min(column, m_model->columnCount() - 1));
        // NoUpdate is zero, so without dgRowSelect the flags select just the one cell.
        selectionModel()->setCurrentIndex(
            target,
            QItemSelectionModel::ClearAndSelect
                | ((m_options & dgRowSelect) ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
        scrollTo(target);
    }
    m_following = false;
    // Needed although rowChosen() sets it too: no currentChanged is raised when the cell stays the
    // same.
    m_model->setIndicatorRow(CurrentRow());
}

void TDBGrid::rowChosen(const QModelIndex& current)
{
    // Set before the check of m_following, so the marker also moves when the dataset leads.
    m_model->setIndicatorRow(current.isValid() ? current.row() : -1);
    if (m_following || !current.isValid()) {
        return;
    }
    qel::data::TDataSet* ds = m_model->dataSet();
    // A step to another column of the same row leaves the dataset alone and so raises no
    // after-scroll event.
    if (ds && current.row() != ds->RecNo()) {
        // A user's click or key: move the dataset; its after-scroll event runs here.
        TApplication::guard([&] { ds->SetRecNo(current.row()); });
    }
}

namespace {

// A layout's Columns: the grid's own design of columns, each with its look.
void setLayoutColumns(TDBGrid& grid, const PropertyValue& value)
{
    if (!value.json().isArray()) {
        value.fail("expected an array of columns");
    }
    // -1 stands for a property that the layout leaves out, so that the column keeps its default,
    // such as a width of 64.
    struct Look
    {
        QString title;
        int width = -1;
        int alignment = -1;
        int visible = -1;
    };
    std::vector<std::string> fields;
    std::vector<QString> titles;
    std::vector<Look> looks;
    for (const QJsonValue& c : value.json().toArray()) {
        // Each accepted column adds one field, so the size is the index of the column being read.
        // An error in the third column's width is reported at a place ending in "[2].Width".
        const std::string at = value.at() + "[" + std::to_string(fields.size()) + "]";
        if (!c.isObject()) {
            throw LayoutError(at + ": expected a column object");
        }
        const QJsonObject column = c.toObject();
        Look look;
        std::string field;
        for (auto it = column.begin(); it != column.end(); ++it) {
            const std::string key = it.key().toStdString();
            const std::string keyAt = at + "." + key;
            if (key == "FieldName") {
                field = LayoutValues::string(it.value(), keyAt).toStdString();
            } else if (key == "Title") {
                look.title = LayoutValues::string(it.value(), keyAt);
            } else if (key == "Width") {
                look.width = LayoutValues::integer(it.value(), keyAt);
            } else if (key == "Alignment") {
                look.alignment = static_cast<int>(LayoutValues::alignment(it.value(), keyAt));
            } else if (key == "Visible") {
                look.visible = LayoutValues::boolean(it.value(), keyAt) ? 1 : 0;
            } else {
                throw LayoutError(keyAt + ": unknown property of a grid column");
            }
        }
        // Catches both a missing and an empty FieldName, once all keys are read, since they may
        // come in any order.
        if (field.empty()) {
            throw LayoutError(at + ".FieldName: a column names no field");
        }
        fields.push_back(field);
        titles.push_back(look.title);
        looks.push_back(look);
    }
    // The grid is changed only after the whole array has been read, so a bad column throws while
    // the former columns are still in place.
    grid.SetDesignColumns(fields, titles);
    for (size_t i = 0; i < looks.size(); ++i) {
        TColumn* column = grid.Columns(static_cast<int>(i));
        // SetDesignColumns() hands the titles to the model only; this gives them to the TColumn
        // objects as well.
        column->SetTitle(looks[i].title);
        // A negative width in the layout is treated like one left out.
        if (looks[i].width >= 0) {
            column->SetWidth(looks[i].width);
        }
        if (looks[i].alignment >= 0) {
            column->SetAlignment(static_cast<Qt::Alignment>(looks[i].alignment));
        }
        if (looks[i].visible >= 0) {
            column->SetVisible(looks[i].visible == 1);
        }
    }
}

} // namespace
void registerTDBGrid(ControlRegistry& registry)
{
    // The order must match the bits of TGridOption, as a name's place gives its bit: dgRowSelect
    // is at place 7 and stands for 1u << 7.
    const std::vector<const char*> optionNames
        = { "dgEditing", "dgTitles",    "dgIndicator",           "dgColumnResize",  "dgColLines",     "dgRowLines",
            "dgTabs",    "dgRowSelect", "dgAlwaysShowSelection", "dgConfirmDelete", "dgCancelOnExit", "dgMultiSelect" };
    registry.add<TDBGrid>("TDBGrid", [](const Placement& p) { return new TDBGrid(p.parentWidget); })
        .controlProperties()
        .reference<data::TDataSource>("DataSource", "TDataSource", &TDBGrid::SetDataSource)
        .boolean("ReadOnly") // every data-aware control here is read-only
        .set("Options",
             optionNames,
             [optionNames](TDBGrid& grid, const QStringList& options) {
                 // Starts from no options, so defaults that the layout does not list are switched
                 // off. A list of dgTitles and dgRowSelect gives 2 + 128 = 130.
                 TGridOptions bits = 0;
                 for (size_t i = 0; i < optionNames.size(); ++i) {
                     if (options.contains(QLatin1String(optionNames[i]))) {
                         bits |= 1u << i;
                     }
                 }
                 grid.SetOptions(bits);
             })
        .property("TitleFont",
                  ValueType::Font,
                  [](TDBGrid& grid, const PropertyValue& v) { grid.horizontalHeader()->setFont(v.font(grid.font())); })
        .property("Columns", ValueType::Object, &setLayoutColumns);
}

} // namespace qel::ui
