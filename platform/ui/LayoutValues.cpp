// LayoutValues: JSON value readers for window layouts.
#include "platform/ui/LayoutValues.h"

#include "platform/ui/LayoutError.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPalette>
#include <QWidget>

#include <utility>

namespace qel::ui {

namespace {

// Turns JSON values from a window layout into Qt values, or throws LayoutError through the helper
// fail. The simple readers check the JSON type first and then convert, and the richer ones build
// on them: choice and color start from string, set starts from strings, and font sends each of its
// keys to one of these. The caller's where text travels down unchanged, except that font adds its
// key, so a message points at the exact entry. No state is kept between calls; system colours come
// from the application palette on each lookup, so a QGuiApplication must exist by then.
[[noreturn]] void fail(const std::string& where, const std::string& what)
{
    throw LayoutError(where + ": " + what);
}

QColor paletteColor(QPalette::ColorRole role)
{
    // The Active group is read whatever the state of the window, so a named colour does not change
    // when a window loses focus.
    return QGuiApplication::palette().color(QPalette::Active, role);
}

} // namespace

QString LayoutValues::string(const QJsonValue& value, const std::string& where)
{
    // QJsonValue::toString gives an empty string for other types, so without this test a number
    // would pass silently as empty text.
    if (!value.isString()) {
        fail(where, "expected a string");
    }
    return value.toString();
}

int LayoutValues::integer(const QJsonValue& value, const std::string& where)
{
    // JSON has one number type, which Qt reports as double, so whole numbers such as 5 arrive here
    // too.
    if (!value.isDouble()) {
        fail(where, "expected an integer");
    }
    const double d = value.toDouble();
    if (d != static_cast<double>(static_cast<long long>(d)) || d < -1000000 || d > 1000000) {
        fail(where, "expected an integer between -1000000 and 1000000");
    }
    // The value is whole and within a million either way here, so the cast loses nothing. A value
    // such as 2.5 was refused above because it truncates to 2.
    return static_cast<int>(d);
}

bool LayoutValues::boolean(const QJsonValue& value, const std::string& where)
{
    // Nothing is coerced: 0, 1 and "true" are refused as well.
    if (!value.isBool()) {
        fail(where, "expected true or false");
    }
    return value.toBool();
}

QStringList LayoutValues::strings(const QJsonValue& value, const std::string& where)
{
    if (!value.isArray()) {
        fail(where, "expected an array of strings");
    }
    QStringList list;
    for (const QJsonValue& item : value.toArray()) {
        // One wrong element rejects the whole array; an empty array is valid and gives an empty
        // list.
        if (!item.isString()) {
            fail(where, "expected an array of strings");
        }
        list << item.toString();
    }
    return list;
}

// The result is the position in names, so a caller that maps it to an enum must list the names in
// the enum's order. With { "a", "b" }, "b" gives 1. The comparison is case-sensitive.
int LayoutValues::choice(const QJsonValue& value, const std::vector<const char*>& names, const std::string& where)
{
    const QString text = string(value, where);
    int index = 0;
    for (const char* name : names) {
        if (text == QLatin1String(name)) {
            return index;
        }
        ++index;
    }
    // The helper is [[noreturn]], which is why no return follows; an unknown name never yields an
    // index.
    fail(where, "unknown value '" + text.toStdString() + "'");
}

// Checks each item against names and returns the list as it was written, with its order and
// duplicates kept. An empty array is the empty set. The first unknown item ends the reading.
QStringList LayoutValues::set(const QJsonValue& value, const std::vector<const char*>& names, const std::string& where)
{
    const QStringList list = strings(value, where);
    for (const QString& item : list) {
        bool known = false;
        for (const char* name : names) {
            known = known || item == QLatin1String(name);
        }
        if (!known) {
            fail(where, "unknown value '" + item.toStdString() + "'");
        }
    }
    return list;
}

Qt::Alignment LayoutValues::alignment(const QJsonValue& value, const std::string& where)
{
    // The case numbers are positions in this list, so reordering it changes the results. The
    // default branch serves index 0, taLeftJustify, alone, since choice throws on an unknown name.
    switch (choice(value, { "taLeftJustify", "taCenter", "taRightJustify" }, where)) {
    case 1:
        return Qt::AlignHCenter;
    case 2:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

QColor LayoutValues::namedColor(const QString& name, bool* ok)
{
    // The table holds palette roles rather than colours, so although it is static, a later palette
    // change shows in the next lookup.
    static const std::pair<const char*, QPalette::ColorRole> system[] = {
        { "clBtnFace", QPalette::Button },      { "clBtnHighlight", QPalette::Light },
        { "clBtnShadow", QPalette::Dark },      { "clBtnText", QPalette::ButtonText },
        { "clWindow", QPalette::Base },         { "clWindowText", QPalette::Text },
        { "clHighlight", QPalette::Highlight }, { "clHighlightText", QPalette::HighlightedText },
    };
    // The values read 0xRRGGBB. QColor's QRgb constructor ignores the alpha byte, so the zero
    // there still gives opaque colours.
    static const std::pair<const char*, QRgb> fixed[] = {
        { "clBlack", 0x000000 }, { "clWhite", 0xFFFFFF },  { "clGray", 0x808080 }, { "clSilver", 0xC0C0C0 },
        { "clNavy", 0x000080 },  { "clMaroon", 0x800000 }, { "clRed", 0xFF0000 },  { "clGreen", 0x008000 },
        { "clBlue", 0x0000FF },  { "clYellow", 0xFFFF00 }, { "clTeal", 0x008080 }, { "clPurple", 0x800080 },
        { "clOlive", 0x808000 }, { "clLime", 0x00FF00 },   { "clAqua", 0x00FFFF }, { "clFuchsia", 0xFF00FF },
    };
    // Success is assumed up front and withdrawn only at the end, so the early returns need not
    // touch ok. Callers may pass null and test the returned colour with isValid instead.
    if (ok) {
        *ok = true;
    }
    for (const auto& [n, role] : system) {
        if (name == QLatin1String(n)) {
            // The button-highlight colour of Windows is white on the classic scheme.
            return role == QPalette::Light ? QColor(Qt::white) : paletteColor(role);
        }
    }
    for (const auto& [n, rgb] : fixed) {
        if (name == QLatin1String(n)) {
            return QColor(rgb);
        }
    }
    // QColor would also accept "#RGB" and names such as "red"; the length and the leading # keep
    // those out. The isValid test then drops seven-character texts with non-hex digits, such as
    // "#12345G".
    if (name.size() == 7 && name.startsWith('#')) {
        QColor c(name);
        if (c.isValid()) {
            return c;
        }
    }
    if (ok) {
        *ok = false;
    }
    return {};
}

QColor LayoutValues::color(const QJsonValue& value, const std::string& where)
{
    bool ok = false;
    const QString text = string(value, where);
    QColor c = namedColor(text, &ok);
    if (!ok) {
        fail(where, "unknown colour '" + text.toStdString() + "'");
    }
    return c;
}

// Matching ignores case, so "ARIAL" is mapped too; other names pass through unchanged.
QString LayoutValues::fontFamily(const QString& name)
{
    if (name.compare("Arial", Qt::CaseInsensitive) == 0 || name.compare("MS Sans Serif", Qt::CaseInsensitive) == 0) {
        return QStringLiteral("Liberation Sans");
    }
    return name;
}

// Works on its own copy of base, so keys absent from the object keep base's settings, and a throw
// halfway leaves the caller's font untouched.
QFont LayoutValues::font(const QJsonValue& value, QFont base, QColor* color, const std::string& where)
{
    if (!value.isObject()) {
        fail(where, "expected a font object");
    }
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string key = it.key().toStdString();
        // Extends the context for messages: "Panel1.Font" and the key "Height" give
        // "Panel1.Font.Height".
        const std::string at = where + "." + key;
        if (key == "Name") {
            base.setFamily(fontFamily(string(it.value(), at)));
        } else if (key == "Height") {
            const int h = integer(it.value(), at);
            // Zero is refused because a pixel size must be greater than 0.
            if (h == 0 || h > 500 || h < -500) {
                fail(at, "font height out of range");
            }
            // The sign is dropped: -11 and 11 both give a font 11 pixels high.
            base.setPixelSize(h < 0 ? -h : h);
        } else if (key == "Color") {
            // The colour is parsed even when the caller passed no place for it, so a bad name
            // still throws.
            const QColor c = LayoutValues::color(it.value(), at);
            if (color) {
                *color = c;
            }
        } else if (key == "Style") {
            // The list replaces the whole style: a flag not named is switched off, and an empty
            // array clears all four even if base had them set.
            const QStringList styles = set(it.value(), { "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut" }, at);
            base.setBold(styles.contains("fsBold"));
            base.setItalic(styles.contains("fsItalic"));
            base.setUnderline(styles.contains("fsUnderline"));
            base.setStrikeOut(styles.contains("fsStrikeOut"));
        } else if (key == "Charset" || key == "Pitch") {
            // Windows font-mapping hints; fontconfig decides here.
        } else {
            // Unknown keys throw rather than being skipped, so a misspelt key does not go
            // unnoticed.
            fail(at, "unknown font key");
        }
    }
    return base;
}

void LayoutValues::applyFont(QWidget& widget, const QJsonValue& value, const std::string& where)
{
    // A default QColor is invalid and stays so unless the object has a Color key, which is how the
    // test below tells that a colour was given.
    QColor colour;
    // The object is read completely before setFont runs, so a faulty one leaves the widget's font
    // and palette as they were.
    widget.setFont(font(value, widget.font(), &colour, where));
    if (colour.isValid()) {
        // The colour of enabled texts only: a disabled control keeps the greyed texts of the
        // disabled group, as it shows that it is disabled.
        QPalette p = widget.palette();
        // Three roles are set because widgets differ in the one they draw with: labels use
        // WindowText, edits Text and buttons ButtonText.
        for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
            p.setColor(group, QPalette::WindowText, colour);
            p.setColor(group, QPalette::Text, colour);
            p.setColor(group, QPalette::ButtonText, colour);
        }
        widget.setPalette(p);
    }
}

QPixmap LayoutValues::picture(const QJsonValue& value, const std::string& where)
{
    const QString path = string(value, where);
    QPixmap pixmap;
    // load returns false both for a missing file and for data that Qt cannot decode, so the two
    // share one message.
    if (path.isEmpty() || !pixmap.load(path)) {
        fail(where, "cannot read picture '" + path.toStdString() + "'");
    }
    return pixmap;
}

} // namespace qel::ui
