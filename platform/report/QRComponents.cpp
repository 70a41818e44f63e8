// Report definition components.
#include "platform/report/QRComponents.h"

#include "platform/data/TField.h"

namespace qel::report {

// Holds the code behind the report definition: geometry, the text each text element yields, and
// the links between bands. Elements are Qt children of their band, and elements() finds them by
// walking those children. printText reads the dataset's current record at call time, so the
// dataset must be positioned first.
TQRPrintable::TQRPrintable(QObject* parent)
    : QObject(parent)
{
}

void TQRPrintable::SetBounds(double left, double top, double width, double height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

QString TQRLabel::printText(int) const
{
    return m_caption;
}

QString TQRDBText::printText(int) const
{
    // The QPointer is null once the dataset is destroyed, so a dataset that goes first gives empty
    // text.
    if (!m_dataSet || !m_dataSet->Active() || m_dataSet->RecNo() < 0) {
        return {};
    }
    const data::TField* field = m_dataSet->FindField(m_dataField);
    return field ? QString::fromStdString(field->AsString()) : QString();
}

QString TQRSysData::printText(int pageNumber) const
{
    QString value;
    switch (m_data) {
    case TQRSysDataType::qrsPageNumber:
        value = QString::number(pageNumber);
        break;
    case TQRSysDataType::qrsReportTitle:
        break;
    }
    value = m_text + value;
    if (OnPrint) {
        QString passed = value;
        // The handler changes a copy, and what it leaves there is printed. The cast is needed
        // because printText is const.
        OnPrint(const_cast<TQRSysData*>(this), passed);
        value = passed;
    }
    return value;
}

TQRCustomBand::TQRCustomBand(QObject* parent)
    : QObject(parent)
{
}

std::vector<TQRPrintable*> TQRCustomBand::elements() const
{
    std::vector<TQRPrintable*> result;
    for (QObject* child : children()) {
        if (auto* element = qobject_cast<TQRPrintable*>(child)) {
            result.push_back(element);
        }
    }
    return result;
}

TQRChildBand::TQRChildBand(QObject* parent)
    : TQRCustomBand(parent)
{
    SetBandType(TQRBandType::rbChild);
}

void TQRChildBand::SetParentBand(TQRCustomBand* band)
{
    // Clears the old link only if it is still this band's, since another child may have taken it
    // over.
    if (m_parentBand && m_parentBand->m_child == this) {
        m_parentBand->m_child = nullptr;
    }
    m_parentBand = band;
    if (band) {
        band->m_child = this;
    }
}

TQRSubDetail::TQRSubDetail(QObject* parent)
    : TQRCustomBand(parent)
{
    SetBandType(TQRBandType::rbSubDetail);
}

} // namespace qel::report
