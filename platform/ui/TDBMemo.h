// TDBMemo: a multi-line view of one field (a memo or long text) of a data source's current
// record, with optional scroll bars; it takes no input.
// Usage: memo->SetDataSource(SourceMaterial); memo->SetDataField("Odour");
#pragma once

#include "platform/ui/DataLink.h"
#include "platform/ui/TControl.h"
#include "platform/ui/TMemo.h"

#include <QPlainTextEdit>

namespace qel::ui {

class TDBMemo : public QPlainTextEdit, public TControl
{
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* parent = nullptr);

    qel::data::TDataSource* DataSource() const { return m_link.dataSource(); }
    void SetDataSource(qel::data::TDataSource* source) { m_link.setDataSource(source); }
    std::string DataField() const { return m_link.dataField(); }
    void SetDataField(const std::string& field) { m_link.setDataField(field); }
    QString Text() const { return toPlainText(); }
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TScrollStyle style);
    void SetWordWrap(bool on);
    // A field's text as the memo shows it: line breaks written as CR LF or a lone CR become
    // line feeds.
    static QString displayText(const QString& value);

private:
    void refresh();

    DataLink m_link;
    TScrollStyle m_scrollBars = TScrollStyle::ssNone;
};

} // namespace qel::ui
