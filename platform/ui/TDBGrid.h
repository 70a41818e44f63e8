// TDBGrid: a read-only grid over a data source: a title row, an indicator column marking the
// current record, column and row lines, whole-row selection, as its Options say. The grid's
// current row and the dataset's current record follow each other: a click or a cursor key in
// the grid moves the dataset (SetRecNo, which raises its after-scroll event), and every move of
// the dataset moves the grid's current row. No key or mouse action edits a record.
// A grid whose bounds reach below its parent's bottom edge keeps its scroll bars and rows in
// the part that shows, so that they stay whole.
// Without columns of its own design the grid shows one column per field, made afresh each time
// the dataset opens.
// Usage: grid->SetDataSource(SourceSelect); grid->Columns(1)->SetWidth(1000);
#pragma once

#include "platform/ui/TColumn.h"
#include "platform/ui/TControl.h"

#include <QTableView>

#include <memory>
#include <string>
#include <vector>

namespace qel::data {
class TDataSource;
}

namespace qel::ui {

class DataSetModel;

enum TGridOption : unsigned {
    dgEditing = 1u << 0,
    dgTitles = 1u << 1,
    dgIndicator = 1u << 2,
    dgColumnResize = 1u << 3,
    dgColLines = 1u << 4,
    dgRowLines = 1u << 5,
    dgTabs = 1u << 6,
    dgRowSelect = 1u << 7,
    dgAlwaysShowSelection = 1u << 8,
    dgConfirmDelete = 1u << 9,
    dgCancelOnExit = 1u << 10,
    dgMultiSelect = 1u << 11,
};
using TGridOptions = unsigned;

class TDBGrid : public QTableView, public TControl
{
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    qel::data::TDataSource* DataSource() const;
    void SetDataSource(qel::data::TDataSource* source);
    TGridOptions Options() const { return m_options; }
    void SetOptions(TGridOptions options);
    static constexpr TGridOptions defaultOptions = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines
        | dgRowLines | dgTabs | dgConfirmDelete | dgCancelOnExit;

    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    // Throws std::out_of_range for a column the grid does not have.
    TColumn* Columns(int index) const;
    // Columns of the grid's own design (persistent across openings of the dataset).
    void SetDesignColumns(const std::vector<std::string>& fieldNames, const std::vector<QString>& titles);
    // The grid row of the current record (-1 when none).
    int CurrentRow() const;
    DataSetModel* model() const { return m_model; }

    // Used by TColumn.
    void columnChanged(int index);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // How many rows of pixels of the grid lie below its parent's bottom edge.
    int hiddenBelow() const;
    // A grid reaching below its parent's bottom edge keeps its scroll bars and rows in the part
    // its parent shows (its bounds stay as set).
    void fitToParent();
    void keepPartsInSight();
    // True when the grid's current cell is on the dataset's current record, in a column shown.
    bool onCurrentRecord() const;
    void rebuilt(bool fieldsChanged);
    void followDataSet();
    void rowChosen(const QModelIndex& current);
    void applyColumn(int index);

    DataSetModel* m_model;
    std::vector<std::unique_ptr<TColumn>> m_columns;
    bool m_designColumns = false;
    TGridOptions m_options = defaultOptions;
    bool m_following = false;
    int m_hiddenBelow = 0;
    bool m_fitting = false;
    QMetaObject::Connection m_moved;
};

} // namespace qel::ui
