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
    f.setPixelSize(static_cast<int>(std::lround(font.pointSize * ReferencePixelsPerPoint)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

double TextMetrics::mmPerReferencePixel()
{
    return MmPerPoint / ReferencePixelsPerPoint;
}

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
    const QFontMetricsF& m = entry(font).metrics;
    const double limit = widthMm / mmPerReferencePixel();
    QStringList lines;
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normalised.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString line;
        for (QString word : words) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (m.horizontalAdvance(candidate) <= limit) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty()) {
                lines.push_back(line);
                line.clear();
            }
            // A word wider than the line is cut between characters.
            while (m.horizontalAdvance(word) > limit && word.size() > 1) {
                qsizetype n = 1;
                while (n < word.size() && m.horizontalAdvance(word.left(n + 1)) <= limit) {
                    ++n;
                }
                lines.push_back(word.left(n));
                word = word.mid(n);
            }
            line = word;
        }
        lines.push_back(line);
    }
    return lines;
}

QString TextMetrics::fitOneLine(const QString& text, const FontSpec& font, double widthMm) const
{
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QFontMetricsF& m = entry(font).metrics;
    const double limit = widthMm / mmPerReferencePixel();
    if (m.horizontalAdvance(line) <= limit) {
        return line;
    }
    // Binary search for the longest prefix that fits.
    qsizetype lo = 0;
    qsizetype hi = line.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (m.horizontalAdvance(line.left(mid)) <= limit) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return line.left(lo);
}

void drawReportText(QPainter& painter,
                    double x,
                    double y,
                    double devicePixelsPerMm,
                    const QString& text,
                    const FontSpec& font)
{
    const QFont f = TextMetrics::referenceFont(font);
    const double scale = devicePixelsPerMm * TextMetrics::mmPerReferencePixel();
    painter.save();
    painter.translate(x, y);
    painter.scale(scale, scale);
    painter.setFont(f);
    painter.setPen(QColor::fromRgb(static_cast<QRgb>(font.color)));
    painter.drawText(QPointF(0, QFontMetricsF(f).ascent()), text);
    painter.restore();
}

} // namespace qel::report
