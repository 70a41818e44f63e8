// TDataSource: the link between one dataset and the data-aware controls that show it.
// It forwards the dataset's notifications; AutoEdit off keeps bound controls from editing.
// Usage: src->SetDataSet(qrySelect); connect(src, &TDataSource::recordMoved, edit, &...::refresh);
#pragma once

#include <QObject>
#include <QPointer>

namespace qel::data {

class TDataSet;

class TDataSource : public QObject
{
    Q_OBJECT
public:
    explicit TDataSource(QObject* parent = nullptr);

    TDataSet* DataSet() const;
    void SetDataSet(TDataSet* dataSet);
    bool AutoEdit() const { return m_autoEdit; }
    void SetAutoEdit(bool on) { m_autoEdit = on; }

signals:
    void stateChanged(); // the dataset was opened or closed, or another dataset was set
    void recordMoved(); // the dataset's current record changed
    void dataChanged(); // the dataset's rows changed

private:
    QPointer<TDataSet> m_dataSet;
    bool m_autoEdit = true;
};

} // namespace qel::data
