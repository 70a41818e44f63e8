// DataSetModel: a table model over the dataset of a data source: one row per visible record,
// one column per field (or per named field when a column list is set), cells as the dataset's
// text. It resets whenever the dataset opens, closes or changes its rows; the current record
// is not part of the model (the grid follows it).
// Usage: DataSetModel model(source); view.setModel(&model);
#pragma once

#include "platform/data/TDataSource.h"
#include <QAbstractTableModel>
#include <QPointer>

#include <string>
#include <vector>

namespace qel::data {
class TDataSource;
class TDataSet;
} // namespace qel::data

namespace qel::ui {

class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSetModel(QObject* parent = nullptr);

    void setDataSource(qel::data::TDataSource* source);
    qel::data::TDataSource* dataSource() const { return m_source; }
    // The open dataset, or nullptr.
    qel::data::TDataSet* dataSet() const;

    // Columns by field name ("" = all fields in order); titles default to the field names.
    void setColumns(const std::vector<std::string>& fieldNames, const std::vector<QString>& titles);
    void setColumnAlignment(int column, Qt::Alignment alignment);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The row whose vertical header shows the current-record marker (-1: none).
    void setIndicatorRow(int row);
    int indicatorRow() const { return m_indicatorRow; }

    // Field index behind a model column, -1 when the field is missing.
    int fieldOf(int column) const;

signals:
    // After every reset: the grid reselects the current record; fieldsChanged when the dataset
    // was opened, closed or replaced (the field list may differ), not when only rows changed.
    void rebuilt(bool fieldsChanged);

private:
    void reset(bool fieldsChanged = true);

    QPointer<qel::data::TDataSource> m_source;
    std::vector<QMetaObject::Connection> m_connections;
    std::vector<std::string> m_fieldNames;
    std::vector<QString> m_titles;
    std::vector<Qt::Alignment> m_alignments;
    std::vector<int> m_fieldIndex; // resolved at each reset
    int m_rows = 0;
    int m_columns = 0;
    int m_indicatorRow = -1;
};

} // namespace qel::ui
