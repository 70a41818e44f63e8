// TDataSource: forwards one dataset's notifications to the controls bound to it.
#include "platform/data/TDataSource.h"

#include "platform/data/TDataSet.h"

namespace qel::data {

TDataSource::TDataSource(QObject* parent)
    : QObject(parent)
{
}

TDataSet* TDataSource::DataSet() const
{
    return m_dataSet.data();
}

void TDataSource::SetDataSet(TDataSet* dataSet)
{
    if (m_dataSet == dataSet) {
        return;
    }
    if (m_dataSet) {
        disconnect(m_dataSet, nullptr, this, nullptr);
    }
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &TDataSet::stateChanged, this, &TDataSource::stateChanged);
        connect(dataSet, &TDataSet::recordMoved, this, &TDataSource::recordMoved);
        connect(dataSet, &TDataSet::dataChanged, this, &TDataSource::dataChanged);
        // A dataset that dies takes the link with it; the controls see an empty source.
        connect(dataSet, &QObject::destroyed, this, &TDataSource::stateChanged);
    }
    emit stateChanged();
}

} // namespace qel::data
