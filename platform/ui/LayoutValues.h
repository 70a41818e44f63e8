// LayoutValues: reading the value types of window layouts (colours, fonts, pictures, enumerations,
// sets) from JSON, and the named system colours. Every reader throws LayoutError with the given
// context ("MainForm.json: Panel1.Color") when the value has the wrong type or an unknown name.
// Usage: QColor c = LayoutValues::color(value, where);
#pragma once

#include <QColor>
#include <QFont>
#include <QJsonValue>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class QWidget;

namespace qel::ui {

class LayoutValues
{
public:
    static QString string(const QJsonValue& value, const std::string& where);
    static int integer(const QJsonValue& value, const std::string& where);
    static bool boolean(const QJsonValue& value, const std::string& where);
    static QStringList strings(const QJsonValue& value, const std::string& where);
    // One of names; returns its index.
    static int choice(const QJsonValue& value, const std::vector<const char*>& names, const std::string& where);
    // A set of names; each must be one of names.
    static QStringList set(const QJsonValue& value, const std::vector<const char*>& names, const std::string& where);
    // taLeftJustify, taCenter or taRightJustify, as a horizontal alignment.
    static Qt::Alignment alignment(const QJsonValue& value, const std::string& where);
    // "clBtnFace" or "#RRGGBB".
    static QColor color(const QJsonValue& value, const std::string& where);
    static QColor namedColor(const QString& name, bool* ok = nullptr);
    // Applies a font object ({"Name", "Height", "Color", "Style"}) onto base; the colour, when
    // given, goes to *color.
    static QFont font(const QJsonValue& value, QFont base, QColor* color, const std::string& where);
    // Applies a font object onto widget's font; its colour, when given, becomes the colour of
    // the widget's texts while it is enabled.
    static void applyFont(QWidget& widget, const QJsonValue& value, const std::string& where);
    // The family a layout's font name resolves to ("Arial", "MS Sans Serif" -> Liberation Sans).
    static QString fontFamily(const QString& name);
    // A picture from a resource or file path; throws when it cannot be read.
    static QPixmap picture(const QJsonValue& value, const std::string& where);
};

} // namespace qel::ui
