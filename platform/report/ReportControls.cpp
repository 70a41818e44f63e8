// ReportControls: registration of the report classes with the layout loader.
#include "platform/report/ReportControls.h"

#include "platform/report/QRComponents.h"
#include "platform/report/TQuickRep.h"
#include "platform/ui/ControlRegistry.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TTextEvent.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace qel::report {

namespace {

using ui::ControlRegistry;
using ui::KindBuilder;
using ui::Placement;
using ui::PropertyValue;
using ui::ValueType;

// Teaches the layout loader to build reports from JSON: it registers a factory and property
// setters for the report, its bands and their elements. Small readers turn each JSON value into a
// checked number, flag, font or frame and report bad input through PropertyValue::fail. The
// templates elementKind, labelKind and bandKind hold the properties that related classes share,
// and registerReportControls adds what is particular to each class. The two role strings tie the
// levels together: the same constant is given to the container's holdsOnly and to the standsOnlyIn
// of what goes inside it.
constexpr const char* BandRole = "report band";
constexpr const char* ElementRole = "report element";

// A measure in millimetres: a number from 0 to 1000.
double millimetres(const PropertyValue& v)
{
    if (!v.json().isDouble()) {
        v.fail("a measure in millimetres must be a number");
    }
    const double mm = v.json().toDouble();
    // Both ends are allowed, so 0 and 1000 pass while -0.1 and 1000.5 are refused.
    if (!std::isfinite(mm) || mm < 0 || mm > 1000) {
        v.fail("a measure in millimetres must lie between 0 and 1000");
    }
    return mm;
}

// Reads an optional number from an object. Callers pass the present value as the fallback, so a
// key left out changes nothing. The range check covers only a value found in the object, not the
// fallback.
double numberKey(const PropertyValue& v, const QJsonObject& object, const char* key, double fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // Undefined means the key is absent. An explicit null is a present value, so it goes on to the
    // type check and is refused.
    if (value.isUndefined()) {
        return fallback;
    }
    if (!value.isDouble() || !std::isfinite(value.toDouble()) || value.toDouble() < 0 || value.toDouble() > 1000) {
        v.fail(std::string("key ") + key + " must be a number from 0 to 1000");
    }
    return value.toDouble();
}

// The counterpart of numberKey for flags; only a JSON true or false is taken, so 1 or "true" is
// refused.
bool boolKey(const PropertyValue& v, const QJsonObject& object, const char* key, bool fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined()) {
        return fallback;
    }
    if (!value.isBool()) {
        v.fail(std::string("key ") + key + " must be true or false");
    }
    return value.toBool();
}

// Returns the value as an object after checking each of its keys against the permitted list. A
// misspelt key is therefore reported instead of quietly leaving a default in place. A new key must
// be added to the caller's list as well as read by it.
QJsonObject objectOf(const PropertyValue& v, std::initializer_list<const char*> keys)
{
    if (!v.json().isObject()) {
        v.fail("must be an object");
    }
    const QJsonObject object = v.json().toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char* key : keys) {
            // The comparison is case-sensitive: "width" does not match "Width".
            known = known || it.key() == QLatin1String(key);
        }
        if (!known) {
            v.fail("unknown key " + it.key().toStdString());
        }
    }
    return object;
}

// {"Name": "Arial", "Size": 10, "Style": ["fsBold"], "Color": "clBlack"}: size in points.
FontSpec reportFont(const PropertyValue& v)
{
    const QJsonObject object = objectOf(v, { "Name", "Size", "Style", "Color" });
    FontSpec font;
    if (object.contains(QLatin1String("Name"))) {
        if (!object.value(QLatin1String("Name")).isString()) {
            v.fail("key Name must be a text");
        }
        font.family = object.value(QLatin1String("Name")).toString();
    }
    font.pointSize = numberKey(v, object, "Size", font.pointSize);
    // numberKey lets through 0 to 1000, so this raises the lower limit: 0.5 passes there and is
    // refused here.
    if (font.pointSize < 1) {
        v.fail("key Size must be at least 1 point");
    }
    const QJsonValue style = object.value(QLatin1String("Style"));
    if (!style.isUndefined()) {
        if (!style.isArray()) {
            v.fail("key Style must be a set");
        }
        // Styles add up, so ["fsBold", "fsItalic"] sets both flags, and an empty array leaves the
        // defaults. An entry that is not a string reads as an empty name and ends in the
        // unknown-style branch.
        for (const QJsonValue& s : style.toArray()) {
            const QString name = s.toString();
            if (name == QLatin1String("fsBold")) {
                font.bold = true;
            } else if (name == QLatin1String("fsItalic")) {
                font.italic = true;
            } else if (name == QLatin1String("fsUnderline")) {
                font.underline = true;
            } else {
                v.fail("unknown font style " + name.toStdString());
            }
        }
    }
    if (object.contains(QLatin1String("Color"))) {
        const QString colour = object.value(QLatin1String("Color")).toString();
        if (colour == QLatin1String("clBlack")) {
            font.color = 0x000000;
        } else if (colour.size() == 7 && colour.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // Drops the '#' and reads the rest as hexadecimal with red in the high byte: "#FF8000"
            // gives 0xFF8000. The length test above demands exactly six characters after the '#'.
            font.color = colour.mid(1).toUInt(&ok, 16);
            if (!ok) {
                v.fail("a colour is clBlack or #RRGGBB");
            }
        } else {
            v.fail("a colour is clBlack or #RRGGBB");
        }
    }
    return font;
}

// Updates the frame in place, each side falling back to its present setting. {"DrawTop": true}
// adds a top line and leaves the other sides and the width alone.
void readFrame(TQRFrame& frame, const PropertyValue& v)
{
    const QJsonObject object = objectOf(v, { "DrawTop", "DrawBottom", "DrawLeft", "DrawRight", "Width" });
    frame.DrawTop = boolKey(v, object, "DrawTop", frame.DrawTop);
    frame.DrawBottom = boolKey(v, object, "DrawBottom", frame.DrawBottom);
    frame.DrawLeft = boolKey(v, object, "DrawLeft", frame.DrawLeft);
    frame.DrawRight = boolKey(v, object, "DrawRight", frame.DrawRight);
    // The width is a whole number of design pixels, so a fraction is cut off: 1.5 becomes 1.
    frame.Width = static_cast<int>(numberKey(v, object, "Width", frame.Width));
}

// Registers T with what all elements share and returns the builder, so the caller can chain the
// properties of its own class. T must derive from TQRPrintable and have a constructor that takes
// the parent.
template <class T> KindBuilder<T> elementKind(ControlRegistry& registry, const char* name)
{
    // The parent passed here makes the element a child of its band, which is how
    // TQRCustomBand::elements() finds it. Elements are drawn in creation order, so the order of
    // construction decides what lies on top.
    return registry.add<T>(name, [](const Placement& p) { return new T(p.parent); })
        .standsOnlyIn(ElementRole, std::string(name) + " stands only on a band")
        .property("Left", ValueType::Integer, [](T& e, const PropertyValue& v) { e.SetLeft(millimetres(v)); })
        .property("Top", ValueType::Integer, [](T& e, const PropertyValue& v) { e.SetTop(millimetres(v)); })
        .property("Width", ValueType::Integer, [](T& e, const PropertyValue& v) { e.SetWidth(millimetres(v)); })
        .property("Height", ValueType::Integer, [](T& e, const PropertyValue& v) { e.SetHeight(millimetres(v)); })
        .property("Font", ValueType::Object, [](T& e, const PropertyValue& v) { e.SetFont(reportFont(v)); })
        .template choice<TAlignment>(
            "Alignment", { "taLeftJustify", "taCenter", "taRightJustify" }, &TQRPrintable::SetAlignment)
        .property("Frame", ValueType::Object, [](T& e, const PropertyValue& v) { readFrame(e.Frame(), v); });
}

// Adds the two layout switches of TQRCustomLabel to the element properties, so T must derive from
// that class. TQRShape has no text and is registered through elementKind directly.
template <class T> KindBuilder<T> labelKind(ControlRegistry& registry, const char* name)
{
    return elementKind<T>(registry, name)
        .boolean("AutoSize", &TQRCustomLabel::SetAutoSize)
        .boolean("WordWrap", &TQRCustomLabel::SetWordWrap);
}

// The shared part of the three band classes. It faces both ways: a band stands in a report under
// BandRole and holds elements under ElementRole. Only the height is read as a measure, since a
// band has no left, top or width of its own.
template <class T> KindBuilder<T> bandKind(ControlRegistry& registry, const char* name)
{
    return registry.add<T>(name, [](const Placement& p) { return new T(p.parent); })
        .standsOnlyIn(BandRole, std::string(name) + " stands only in a TQuickRep")
        .holdsOnly(ElementRole, std::string(name) + " holds only report elements")
        .property("Height", ValueType::Integer, [](T& b, const PropertyValue& v) { b.SetHeight(millimetres(v)); })
        .property("Frame", ValueType::Object, [](T& b, const PropertyValue& v) { readFrame(b.Frame(), v); });
}

} // namespace

// Registers every report class with the given registry. The property names and choice names here
// are what layout files spell, so renaming one breaks the layouts that use it.
void registerReportControls(ControlRegistry& registry)
{
    // The report is constructed with the form itself, whereas bands and elements are constructed
    // with the placement's parent.
    registry.add<TQuickRep>("TQuickRep", [](const Placement& p) { return new TQuickRep(&p.form); })
        .holdsOnly(BandRole, "a TQuickRep holds only bands")
        .reference<data::TDataSet>("DataSet", "TDataSet", &TQuickRep::SetDataSet)
        .text("ReportTitle", &TQuickRep::SetReportTitle)
        .property("Font", ValueType::Object, [](TQuickRep& r, const PropertyValue& v) { r.SetFont(reportFont(v)); })
        .property("Page",
                  ValueType::Object,
                  [](TQuickRep& r, const PropertyValue& v) {
                      const QJsonObject o = objectOf(v,
                                                     { "PaperSize",
                                                       "Orientation",
                                                       "TopMargin",
                                                       "BottomMargin",
                                                       "LeftMargin",
                                                       "RightMargin",
                                                       "Columns",
                                                       "ColumnSpace" });
                      TQRPage& page = r.Page();
                      // A missing PaperSize means A4 and a missing Orientation means portrait,
                      // whatever the page held before. The margins and column settings below fall
                      // back to the page's present values instead.
                      const QString paper = o.value(QLatin1String("PaperSize")).toString(QStringLiteral("A4"));
                      if (paper == QLatin1String("A4")) {
                          // The sizes are those of the upright sheet in millimetres. Landscape is
                          // kept as a separate flag and the two sides are not swapped here.
                          page.PaperWidth = 210;
                          page.PaperHeight = 297;
                      } else if (paper == QLatin1String("Letter")) {
                          page.PaperWidth = 215.9;
                          page.PaperHeight = 279.4;
                      } else {
                          v.fail("PaperSize is A4 or Letter");
                      }
                      const QString orientation
                          = o.value(QLatin1String("Orientation")).toString(QStringLiteral("poPortrait"));
                      if (orientation != QLatin1String("poPortrait") && orientation != QLatin1String("poLandscape")) {
                          v.fail("Orientation is poPortrait or poLandscape");
                      }
                      page.Landscape = orientation == QLatin1String("poLandscape");
                      page.TopMargin = numberKey(v, o, "TopMargin", page.TopMargin);
                      page.BottomMargin = numberKey(v, o, "BottomMargin", page.BottomMargin);
                      page.LeftMargin = numberKey(v, o, "LeftMargin", page.LeftMargin);
                      page.RightMargin = numberKey(v, o, "RightMargin", page.RightMargin);
                      // Cuts off the fraction, then keeps at least one column: 2.9 gives 2, and
                      // both 0 and 0.5 give 1.
                      page.Columns = std::max(1, static_cast<int>(numberKey(v, o, "Columns", page.Columns)));
                      page.ColumnSpace = numberKey(v, o, "ColumnSpace", page.ColumnSpace);
                  })
        .property("PrinterSettings", ValueType::Object, [](TQuickRep& r, const PropertyValue& v) {
            const QJsonObject o = objectOf(v, { "Copies", "Duplex", "FirstPage", "LastPage", "OutputBin" });
            TQRPrinterSettings& s = r.PrinterSettings();
            // At least one copy, by the same rule as Columns. The page numbers and the bin below
            // have no such floor, so 0 is stored as it is.
            s.Copies = std::max(1, static_cast<int>(numberKey(v, o, "Copies", s.Copies)));
            s.Duplex = boolKey(v, o, "Duplex", s.Duplex);
            s.FirstPage = static_cast<int>(numberKey(v, o, "FirstPage", s.FirstPage));
            s.LastPage = static_cast<int>(numberKey(v, o, "LastPage", s.LastPage));
            s.OutputBin = static_cast<int>(numberKey(v, o, "OutputBin", s.OutputBin));
        });

    // The names run in the order of the TQRBandType enumerators, and nothing else here links a
    // name to its value. rbSubDetail and rbChild are left out because the constructors of those
    // bands set them.
    bandKind<TQRBand>(registry, "TQRBand")
        .choice<TQRBandType>("BandType", { "rbPageHeader", "rbDetail", "rbPageFooter" }, &TQRBand::SetBandType);
    // Any TQRCustomBand can be the parent, including a sub-detail or another child band, so child
    // bands can form a chain.
    bandKind<TQRChildBand>(registry, "TQRChildBand")
        .reference<TQRCustomBand>("ParentBand", "band", &TQRChildBand::SetParentBand);
    bandKind<TQRSubDetail>(registry, "TQRSubDetail")
        .reference<data::TDataSet>("DataSet", "TDataSet", &TQRSubDetail::SetDataSet);

    labelKind<TQRLabel>(registry, "TQRLabel").text("Caption", &TQRLabel::SetCaption);
    labelKind<TQRDBText>(registry, "TQRDBText")
        .reference<data::TDataSet>("DataSet", "TDataSet", &TQRDBText::SetDataSet)
        .name("DataField", &TQRDBText::SetDataField);
    labelKind<TQRSysData>(registry, "TQRSysData")
        .choice<TQRSysDataType>("Data", { "qrsPageNumber", "qrsReportTitle" }, &TQRSysData::SetData)
        .text("Text", &TQRSysData::SetText)
        .event("OnPrint", [](TQRSysData& element, ui::TNotifyEvent handler) {
            // Adapts a layout event handler to the OnPrint signature. The handler is captured by
            // copy because the stored function outlives this call. The event object lives on the
            // stack, so a handler must not keep the pointer after it returns.
            element.OnPrint = [handler](QObject* sender, QString& value) {
                ui::TTextEvent event(sender, value);
                handler(&event);
            };
        });
    elementKind<TQRShape>(registry, "TQRShape")
        .choice<TQRShapeType>("Shape", { "qrsHorLine", "qrsVertLine", "qrsRectangle" }, &TQRShape::SetShape)
        .property("Pen", ValueType::Object, [](TQRShape& s, const PropertyValue& v) {
            // Width is the sole key of a pen. Without it the shape keeps its present width, and a
            // fraction is cut off.
            const QJsonObject o = objectOf(v, { "Width" });
            s.SetPenWidth(static_cast<int>(numberKey(v, o, "Width", s.PenWidth())));
        });
}

} // namespace qel::report
