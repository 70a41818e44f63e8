// DataLink: what a data-aware control holds: its data source and field name, and the current
// record's text of that field. It follows the data source's notifications and calls back when
// the shown value may have changed.
// Usage: m_link.setDataSource(src); m_link.setDataField("Name"); m_link.onChange = [this]{ ... };
#pragma once

#include "platform/data/TDataSource.h"
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <string>

namespace qel::data {
class TDataSource;
class TDataSet;
} // namespace qel::data

namespace qel::ui {

class DataLink
{
public:
    DataLink() = default;
    ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    qel::data::TDataSource* dataSource() const { return m_source; }
    void setDataSource(qel::data::TDataSource* source);
    const std::string& dataField() const { return m_field; }
    void setDataField(const std::string& field);
    // Open dataset of the data source, or nullptr.
    qel::data::TDataSet* activeDataSet() const;
    // The field's text at the current record; empty when closed, empty or unknown field.
    QString text() const;
    // Whether a control bound here may take input (never: every view here is read-only, and a
    // data source with AutoEdit off keeps its controls from editing in any case).
    bool canEdit() const;

    std::function<void()> onChange;

private:
    void notify();

    QPointer<qel::data::TDataSource> m_source;
    std::string m_field;
    QMetaObject::Connection m_moved;
    QMetaObject::Connection m_data;
    QMetaObject::Connection m_state;
};

} // namespace qel::ui
