// LaidOutReport: the pages of a report after layout, as plain drawing operations in
// millimetres from the paper's top-left corner, with no device in them. The preview, the PDF
// writer and the printer paint the same operations (ReportRenderer); ReportFile saves and
// loads them. Only Qt Core types, so the file reader builds without the GUI layers.
// Usage: for (const auto& page : report.pages) for (const auto& text : page.texts) ...
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace qel::report {

// A font as the report names it; Liberation Sans stands in for "Arial" through fontconfig.
struct FontSpec
{
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::uint32_t color = 0x000000; // 0xRRGGBB

    bool operator==(const FontSpec&) const = default;
};

// One line of text, its top-left corner at (x, y) mm; width is its measured width in mm.
struct TextRun
{
    double x = 0;
    double y = 0;
    double width = 0;
    int font = 0; // index into LaidOutReport::fonts
    QString text;

    bool operator==(const TextRun&) const = default;
};

// A straight line from (x1, y1) to (x2, y2) mm, drawn with a pen penWidth mm wide.
struct LineRun
{
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    double penWidth = 0.26;
    std::uint32_t color = 0x000000;

    bool operator==(const LineRun&) const = default;
};

struct LaidOutPage
{
    std::vector<LineRun> lines;
    std::vector<TextRun> texts;

    bool operator==(const LaidOutPage&) const = default;
};

struct LaidOutReport
{
    QString title;
    double paperWidth = 210; // mm, as the page stands (portrait or landscape already applied)
    double paperHeight = 297;
    std::vector<FontSpec> fonts;
    std::vector<LaidOutPage> pages;

    // Index of font in fonts, added when new.
    int fontIndex(const FontSpec& font);
    bool operator==(const LaidOutReport&) const = default;
};

} // namespace qel::report
