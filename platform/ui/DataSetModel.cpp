// DataSetModel: table model over a data source's dataset.
#include "platform/ui/DataSetModel.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/ui/TApplication.h"

#include <QPainter>
#include <QPixmap>

#include <cstdlib>

namespace qel::ui {

DataSetModel::DataSetModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// Each signal leads to a full reset and differs only in the flag: a state change or the loss of
// the source may bring other fields, a data change only other rows. recordMoved is left
// unconnected because the current record is not model data.
void DataSetModel::setDataSource(qel::data::TDataSource* source)
{
    for (const auto& c : m_connections) {
        disconnect(c);
    }
    m_connections.clear();
    m_source = source;
    if (source) {
        using qel::data::TDataSource;
        m_connections.push_back(connect(source, &TDataSource::stateChanged, this, [this] { reset(true); }));
        m_connections.push_back(connect(source, &TDataSource::dataChanged, this, [this] { reset(false); }));
        // Qt clears QPointers before it emits destroyed, so dataSet() already returns nullptr in
        // this reset and the model empties itself.
        m_connections.push_back(connect(source, &QObject::destroyed, this, [this] { reset(true); }));
    }
    reset();
}

qel::data::TDataSet* DataSetModel::dataSet() const
{
    if (!m_source) {
        return nullptr;
    }
    qel::data::TDataSet* ds = m_source->DataSet();
    return ds && ds->Active() ? ds : nullptr;
}

// Alignments go back to the default here, so setColumnAlignment has to be called after this
// method. It also checks its column against the count that the reset sets.
void DataSetModel::setColumns(const std::vector<std::string>& fieldNames, const std::vector<QString>& titles)
{
    m_fieldNames = fieldNames;
    m_titles = titles;
    m_alignments.assign(fieldNames.size(), Qt::AlignLeft | Qt::AlignVCenter);
    reset();
}

void DataSetModel::setColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0 || column >= m_columns) {
        return;
    }
    if (static_cast<int>(m_alignments.size()) <= column) {
        m_alignments.resize(column + 1, Qt::AlignLeft | Qt::AlignVCenter);
    }
    m_alignments[column] = alignment | Qt::AlignVCenter;
    // Without rows there is no valid last index to name in the signal, so nothing is emitted.
    if (m_rows > 0) {
        emit dataChanged(index(0, column), index(m_rows - 1, column), { Qt::TextAlignmentRole });
    }
}

// Takes a snapshot of row count, column count and field indexes between beginResetModel and
// endResetModel. Without an open dataset, named columns remain with field index -1: three names
// give three titled columns and no rows.
void DataSetModel::reset(bool fieldsChanged)
{
    beginResetModel();
    m_fieldIndex.clear();
    // The old row number may mean another record after the reset, so the marker is dropped until
    // setIndicatorRow is called again.
    m_indicatorRow = -1;
    qel::data::TDataSet* ds = dataSet();
    if (!ds) {
        m_rows = 0;
        m_columns = static_cast<int>(m_fieldNames.size());
        m_fieldIndex.assign(m_columns, -1);
    } else {
        m_rows = std::max(0, ds->RecordCount());
        if (m_fieldNames.empty()) {
            m_columns = ds->FieldCount();
            for (int i = 0; i < m_columns; ++i) {
                m_fieldIndex.push_back(i);
            }
        } else {
            m_columns = static_cast<int>(m_fieldNames.size());
            for (const std::string& name : m_fieldNames) {
                const qel::data::TField* f = ds->FindField(name);
                // A name the dataset lacks keeps its column, as -1, so that titles and alignments
                // stay matched to the columns by position.
                m_fieldIndex.push_back(f ? f->Index() : -1);
            }
        }
    }
    // Default columns start left-aligned after a rebuild of the field list.
    if (m_fieldNames.empty() && (fieldsChanged || static_cast<int>(m_alignments.size()) != m_columns)) {
        // With only rows changed and the same column count, alignments set by the caller survive.
        m_alignments.assign(m_columns, Qt::AlignLeft | Qt::AlignVCenter);
    }
    endResetModel();
    // Emitted after endResetModel, so that receivers can already use the new counts and indexes.
    emit rebuilt(fieldsChanged);
}

int DataSetModel::fieldOf(int column) const
{
    return column >= 0 && column < static_cast<int>(m_fieldIndex.size()) ? m_fieldIndex[column] : -1;
}

// A valid parent is a cell, and cells of a flat table have no children.
int DataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columns) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        return index.column() < static_cast<int>(m_alignments.size())
            ? QVariant(static_cast<int>(m_alignments[index.column()]))
            : QVariant(static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    qel::data::TDataSet* ds = dataSet();
    const int field = fieldOf(index.column());
    // m_rows dates from the last reset, while the dataset may have closed or shrunk since; such a
    // cell reads as empty text.
    if (!ds || field < 0 || index.row() >= ds->RecordCount()) {
        return QString();
    }
    try {
        return QString::fromStdString(ds->CellText(index.row(), field));
    } catch (const std::exception& e) {
        // A value read only now (a memo in a damaged block): the cell stays blank.
        Application.ShowExceptionLater(e);
        return QString();
    }
}

void DataSetModel::setIndicatorRow(int row)
{
    if (row == m_indicatorRow) {
        return;
    }
    const int old = m_indicatorRow;
    m_indicatorRow = row;
    // Both the row that loses the marker and the one that gains it need repainting; -1 stands for
    // no row and is skipped.
    for (int section : { old, row }) {
        if (section >= 0 && section < m_rows) {
            emit headerDataChanged(Qt::Vertical, section, section);
        }
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && role == Qt::DecorationRole) {
        if (section != m_indicatorRow || section < 0 || section >= m_rows) {
            return {};
        }
        // A small right-pointing triangle: the current record.
        static const QPixmap marker = [] {
            // Drawn once, on the first request, because a QPixmap needs a running GUI application.
            QPixmap pixmap(5, 9);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setPen(Qt::black);
            for (int dy = -4; dy <= 4; ++dy) {
                // Line lengths grow and shrink with dy: at -4 only x = 0 on row 0, at 0 x from 0
                // to 4 on row 4, at 4 again only x = 0 on row 8. That fills the 5 by 9 pixmap.
                painter.drawLine(0, 4 + dy, 4 - std::abs(dy), 4 + dy);
            }
            return pixmap;
        }();
        return marker;
    }
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole) {
        // Titles start at the left edge, as in the desktop grids users know: a centred title
        // of a column far wider than the grid would sit out of sight.
        return QVariant(static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        // An empty string keeps row numbers out of the vertical header.
        return QString();
    }
    if (section < 0 || section >= m_columns) {
        return {};
    }
    // The title comes from the first source that has one: the given title, the column's field
    // name, then the dataset's own field.
    if (section < static_cast<int>(m_titles.size()) && !m_titles[section].isEmpty()) {
        return m_titles[section];
    }
    if (section < static_cast<int>(m_fieldNames.size())) {
        return QString::fromStdString(m_fieldNames[section]);
    }
    qel::data::TDataSet* ds = dataSet();
    const int field = fieldOf(section);
    if (ds && field >= 0 && field < ds->FieldCount()) {
        return QString::fromStdString(ds->Fields(field)->FieldName());
    }
    return {};
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    // Without ItemIsEditable, views open no editor on a cell.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace qel::ui
