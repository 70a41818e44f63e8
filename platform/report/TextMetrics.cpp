// TextMetrics: reference-size measurement and scaled drawing.
#include "platform/report/TextMetrics.h"

#include <QColor>
#include <QPainter>

#include <cmath>

namespace qel::report {

namespace {
// Reference pixel size: one hundred pixels per point.
constexpr double ReferencePixelsPerPoint = 100.0;
constexpr double MmPerPoint = 25.4 / 72.0;
} // namespace

// Defined here because the header only declares it; the constructor and destructor are defaulted
// below this point, where unique_ptr can see the complete type.
struct TextMetrics::Entry
{
    explicit Entry(const QFont& f)
        : metrics(f)
    {
    }
    QFontMetricsF metrics;
};

TextMetrics::TextMetrics() = default;
TextMetrics::~TextMetrics() = default;

QFont TextMetrics::referenceFont(const FontSpec& font)
{
    QFont f(font.family);
    // 10 pt becomes 1000 pixels and 10.5 pt 1050; sizes are thus kept to a hundredth of a point.
    f.setPixelSize(static_cast<int>(std::lround(font.pointSize * ReferencePixelsPerPoint)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    // Hinting would shift glyph edges to whole pixels, and widths would no longer scale evenly.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

double TextMetrics::mmPerReferencePixel()
{
    // About 0.00353 mm, so the 1000 pixels of a 10 pt font come to 3.53 mm.
    return MmPerPoint / ReferencePixelsPerPoint;
}

// Finds the metrics by a linear search and adds them on first use, which is why m_entries is
// mutable. Each Entry sits on the heap, so a returned reference stays valid when the vector grows.
const TextMetrics::Entry& TextMetrics::entry(const FontSpec& font) const
{
    for (const auto& [spec, e] : m_entries) {
        if (spec == font) {
            return *e;
        }
    }
    m_entries.emplace_back(font, std::make_unique<Entry>(referenceFont(font)));
    return *m_entries.back().second;
}

double TextMetrics::width(const QString& text, const FontSpec& font) const
{
    return entry(font).metrics.horizontalAdvance(text) * mmPerReferencePixel();
}

double TextMetrics::lineHeight(const FontSpec& font) const
{
    return entry(font).metrics.height() * mmPerReferencePixel();
}

double TextMetrics::ascent(const FontSpec& font) const
{
    return entry(font).metrics.ascent() * mmPerReferencePixel();
}

QStringList TextMetrics::wrap(const QString& text, const FontSpec& font, double widthMm) const
{
    QStringList lines;
    for (Line& line : wrapLines(text, font, widthMm)) {
        lines.push_back(std::move(line.text));
    }
    return lines;
}

std::vector<TextMetrics::Line> TextMetrics::wrapLines(const QString& text, const FontSpec& font, double widthMm) const
{
    const QFontMetricsF& m = entry(font).metrics;
    const double mm = mmPerReferencePixel();
    // The limit is turned into reference pixels once, so measurements compare with it directly:
    // 100 mm is about 28346 pixels.
    const double limit = widthMm / mm;
    std::vector<Line> lines;
    QString normalised = text;
    // The pair goes first; replacing single carriage returns first would turn one Windows line
    // break into two.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normalised.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        // Leading, trailing and repeated blanks disappear here. A blank line has no words, joins
        // to an empty text of width 0 and so still yields a line.
        const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Most paragraphs fit on one line: one measurement.
        const QString joined = words.join(QLatin1Char(' '));
        const double whole = m.horizontalAdvance(joined);
        if (whole <= limit) {
            lines.push_back({ joined, whole * mm });
            continue;
        }
        QString line;
        double lineWidth = 0;
        for (QString word : words) {
            // The whole candidate is measured instead of adding up word widths, so the blank and
            // any kerning are included.
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            const double candidateWidth = m.horizontalAdvance(candidate);
            if (candidateWidth <= limit) {
                line = candidate;
                lineWidth = candidateWidth;
                continue;
            }
            if (!line.isEmpty()) {
                lines.push_back({ line, lineWidth * mm });
                line.clear();
            }
            // A word wider than the line is cut between characters.
            double wordWidth = m.horizontalAdvance(word);
            while (wordWidth > limit && word.size() > 1) {
                // At least one character is taken even if it is wider than the limit, otherwise
                // the loop would never end. With equal characters and room for 5, a word of 12
                // gives pieces of 5 and 5.
                qsizetype n = 1;
                while (n < word.size() && m.horizontalAdvance(word.left(n + 1)) <= limit) {
                    ++n;
                }
                lines.push_back({ word.left(n), m.horizontalAdvance(word.left(n)) * mm });
                word = word.mid(n);
                wordWidth = m.horizontalAdvance(word);
            }
            // The uncut word, or the last piece of a cut one, opens the next line, and following
            // words may still join it.
            line = word;
            lineWidth = wordWidth;
        }
        lines.push_back({ line, lineWidth * mm });
    }
    return lines;
}

QString TextMetrics::fitOneLine(const QString& text, const FontSpec& font, double widthMm) const
{
    return fitLine(text, font, widthMm).text;
}

TextMetrics::Line TextMetrics::fitLine(const QString& text, const FontSpec& font, double widthMm) const
{
    QString line = text;
    // Pairs first again, so that a Windows line break becomes one blank and not two. Unlike
    // wrapLines, this keeps repeated blanks.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QFontMetricsF& m = entry(font).metrics;
    const double mm = mmPerReferencePixel();
    const double limit = widthMm / mm;
    const double whole = m.horizontalAdvance(line);
    if (whole <= limit) {
        return { line, whole * mm };
    }
    // Binary search for the longest prefix that fits.
    qsizetype lo = 0;
    qsizetype hi = line.size();
    while (lo < hi) {
        // The prefix of length lo is known to fit, and those longer than hi are taken not to.
        // Rounding up guarantees progress: with lo 3 and hi 4, mid is 4, while rounding down would
        // give 3 again and again.
        const qsizetype mid = (lo + hi + 1) / 2;
        if (m.horizontalAdvance(line.left(mid)) <= limit) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return { line.left(lo), m.horizontalAdvance(line.left(lo)) * mm };
}

void drawReportText(QPainter& painter,
                    double x,
                    double y,
                    double devicePixelsPerMm,
                    const QString& text,
                    const FontSpec& font)
{
    const QFont f = TextMetrics::referenceFont(font);
    drawReportText(painter, x, y, devicePixelsPerMm, text, f, QFontMetricsF(f).ascent(), font.color);
}

void drawReportText(QPainter& painter,
                    double x,
                    double y,
                    double devicePixelsPerMm,
                    const QString& text,
                    const QFont& referenceFont,
                    double referenceAscent,
                    std::uint32_t color)
{
    // At 600 dpi the factor is about 0.0833, so a 10 pt font of 1000 reference pixels is drawn
    // 83.3 device pixels high.
    const double scale = devicePixelsPerMm * TextMetrics::mmPerReferencePixel();
    const QTransform saved = painter.transform();
    // Translating before scaling keeps x and y in device pixels; in the other order they would be
    // shrunk as well.
    painter.translate(x, y);
    painter.scale(scale, scale);
    painter.setFont(referenceFont);
    // fromRgb ignores the alpha byte, so 0x00FF0000 draws opaque red.
    painter.setPen(QColor::fromRgb(static_cast<QRgb>(color)));
    // drawText places the baseline at the given point; moving down by the ascent makes y the top
    // of the line.
    painter.drawText(QPointF(0, referenceAscent), text);
    // Only the transform is put back; the font and pen stay set on the painter.
    painter.setTransform(saved);
}

} // namespace qel::report
