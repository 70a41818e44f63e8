// TDBEdit: a one-line view of one field of a data source's current record. It shows the value
// again whenever the record moves, the rows change or the dataset opens or closes; it takes no
// input (every dataset view of the program is read-only).
// Usage: edit->SetDataSource(SourceMaterial); edit->SetDataField("Name");
#pragma once

#include "platform/ui/DataLink.h"
#include "platform/ui/TControl.h"

#include <QLineEdit>

namespace qel::ui {

class TDBEdit : public QLineEdit, public TControl
{
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr);

    qel::data::TDataSource* DataSource() const { return m_link.dataSource(); }
    void SetDataSource(qel::data::TDataSource* source) { m_link.setDataSource(source); }
    std::string DataField() const { return m_link.dataField(); }
    void SetDataField(const std::string& field) { m_link.setDataField(field); }
    QString Text() const { return text(); }
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool on) { m_autoSelect = on; }

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void refresh();

    DataLink m_link;
    bool m_autoSelect = true;
};

} // namespace qel::ui
