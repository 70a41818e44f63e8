// DataLink: a data-aware control's link to its data source.
#include "platform/ui/DataLink.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/ui/TApplication.h"

namespace qel::ui {

// DataLink is no QObject and its lambdas capture a bare this, so Qt cannot end these connections
// with the link; a source that outlives it would call into a destroyed object. Disconnecting an
// empty connection does no harm.
DataLink::~DataLink()
{
    QObject::disconnect(m_moved);
    QObject::disconnect(m_data);
    QObject::disconnect(m_state);
}

// The old connections go first, or a replaced source would keep calling back. The closing notify()
// runs for a null source too, so that the control can clear its text.
void DataLink::setDataSource(qel::data::TDataSource* source)
{
    QObject::disconnect(m_moved);
    QObject::disconnect(m_data);
    QObject::disconnect(m_state);
    m_source = source;
    if (source) {
        m_moved = QObject::connect(source, &qel::data::TDataSource::recordMoved, [this] { notify(); });
        m_data = QObject::connect(source, &qel::data::TDataSource::dataChanged, [this] { notify(); });
        m_state = QObject::connect(source, &qel::data::TDataSource::stateChanged, [this] { notify(); });
    }
    notify();
}

void DataLink::setDataField(const std::string& field)
{
    m_field = field;
    notify();
}

// m_source is a QPointer and turns null when the source is destroyed, so a link left behind simply
// reports no dataset.
qel::data::TDataSet* DataLink::activeDataSet() const
{
    if (!m_source) {
        return nullptr;
    }
    qel::data::TDataSet* ds = m_source->DataSet();
    return ds && ds->Active() ? ds : nullptr;
}

QString DataLink::text() const
{
    qel::data::TDataSet* ds = activeDataSet();
    if (!ds || m_field.empty() || ds->RecNo() < 0) {
        return {};
    }
    const qel::data::TField* field = ds->FindField(m_field);
    try {
        return field ? QString::fromStdString(field->AsString()) : QString();
    } catch (const std::exception& e) {
        // A value read only now (a memo in a damaged block): the control stays blank.
        Application.ShowExceptionLater(e);
        return {};
    }
}

bool DataLink::canEdit() const
{
    return false;
}

void DataLink::notify()
{
    if (onChange) {
        onChange();
    }
}

} // namespace qel::ui
