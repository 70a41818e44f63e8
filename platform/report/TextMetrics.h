// TextMetrics: widths, line heights and word wrapping of report text in millimetres, the same
// on every output device. Qt's metrics at a device's own resolution differ from device to
// device (hinting, rounding to device pixels), so a wrapped text would break into other lines
// on paper than on screen. Here every font is measured once at a large reference pixel size
// with hinting off, and drawn at that size through a scaled painter (drawText), so the glyphs
// stand where the measurement put them at any resolution.
// Usage: TextMetrics m; auto lines = m.wrap(text, font, 179.9); double h = m.lineHeight(font);
#pragma once

#include "platform/report/LaidOutReport.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QPainter;

namespace qel::report {

class TextMetrics
{
public:
    TextMetrics();
    ~TextMetrics();

    double width(const QString& text, const FontSpec& font) const; // mm
    double lineHeight(const FontSpec& font) const; // mm, one line's step
    double ascent(const FontSpec& font) const; // mm from a line's top to its baseline

    // A line of text with its width in mm.
    struct Line
    {
        QString text;
        double width = 0;
    };
    // Breaks text at blanks into lines no wider than widthMm; a word wider than that is cut
    // between characters. Line breaks in the text start new lines. An empty text is one line.
    QStringList wrap(const QString& text, const FontSpec& font, double widthMm) const;
    std::vector<Line> wrapLines(const QString& text, const FontSpec& font, double widthMm) const;
    // The text on one line: line breaks become blanks and the text is cut at the last
    // character that ends within widthMm.
    QString fitOneLine(const QString& text, const FontSpec& font, double widthMm) const;
    Line fitLine(const QString& text, const FontSpec& font, double widthMm) const;

    // The font at the reference size, and how many millimetres one of its pixels is.
    static QFont referenceFont(const FontSpec& font);
    static double mmPerReferencePixel();

private:
    struct Entry;
    const Entry& entry(const FontSpec& font) const;
    mutable std::vector<std::pair<FontSpec, std::unique_ptr<Entry>>> m_entries;
};

// Draws one laid-out line of text with its top-left corner at (x, y) device pixels, for a
// device of devicePixelsPerMm, at the same glyph positions on every device.
void drawReportText(QPainter& painter,
                    double x,
                    double y,
                    double devicePixelsPerMm,
                    const QString& text,
                    const FontSpec& font);
// The same with the font prepared once for many texts: referenceFont(font) and its ascent in
// reference pixels.
void drawReportText(QPainter& painter,
                    double x,
                    double y,
                    double devicePixelsPerMm,
                    const QString& text,
                    const QFont& referenceFont,
                    double referenceAscent,
                    std::uint32_t color);

} // namespace qel::report
