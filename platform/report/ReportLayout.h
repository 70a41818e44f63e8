// ReportLayout: runs a report's bands over its datasets and produces laid-out pages.
//  - Nothing is laid out when the report's dataset is closed or holds no record.
//  - For each record of the master: the detail bands, then each sub-detail through its own
//    dataset from First to the last record; every band is followed by its chain of child bands.
//  - The page header stands at the top of every page, the page footer at its foot; the page
//    number is known to both.
//  - A band that does not fit in the room left above the page footer starts the next column or
//    page. A band taller than a whole page's room is broken: what fits goes on this page, cut
//    between lines of text (never through one), and the rest continues on the next pages.
//  - Wrapping texts grow their band by their extra lines; one-line texts are cut at the band's
//    right edge.
// The master and sub-detail datasets are left on their first records.
// Usage: LaidOutReport pages = ReportLayout(report).run();
#pragma once

#include "platform/report/LaidOutReport.h"
#include "platform/report/TextMetrics.h"

namespace qel::report {

class TQuickRep;
class TQRCustomBand;

class ReportLayout
{
public:
    explicit ReportLayout(const TQuickRep& report);
    LaidOutReport run();

private:
    struct Item
    {
        double top;
        double bottom;
        bool isText;
        TextRun text; // positions relative to the band's top-left
        LineRun line;
    };
    struct Piece
    {
        double height = 0;
        std::vector<Item> items;
    };

    Piece measure(const TQRCustomBand& band, double width, int pageNumber);
    void placeChain(const TQRCustomBand& band);
    void place(Piece piece);
    void output(const Piece& piece, double x, double y, double cut);
    void startPage();
    void finishPage();
    void nextColumnOrPage();
    const TQRCustomBand* bandOfType(int type) const;

    const TQuickRep& m_report;
    TextMetrics m_metrics;
    LaidOutReport m_out;
    double m_paperWidth = 0;
    double m_paperHeight = 0;
    double m_bodyTop = 0;
    double m_bodyBottom = 0;
    double m_columnWidth = 0;
    double m_y = 0;
    int m_column = 0;
    bool m_pageOpen = false;
};

} // namespace qel::report
