// ReportLayout: bands over data into pages.
#include "platform/report/ReportLayout.h"

#include "platform/report/QRComponents.h"
#include "platform/report/TQuickRep.h"

#include <algorithm>

namespace qel::report {

namespace {
// Slack in millimetres for comparing sums of doubles, so that a band which exactly fills the room
// is not sent on over a rounding error. output() and place() must use the same slack at a cut, or
// an item could be drawn twice or lost.
constexpr double Epsilon = 1e-6;

// A pen of 0 or less is drawn as one design pixel, so a frame or shape with no width set still
// shows.
LineRun lineRun(double x1, double y1, double x2, double y2, int designPixels)
{
    return LineRun { x1, y1, x2, y2, std::max(1, designPixels) * MmPerDesignPixel, 0x000000 };
}
} // namespace

// Keeps a reference to the report, which must outlive this object.
ReportLayout::ReportLayout(const TQuickRep& report)
    : m_report(report)
{
}

// The first band of the type in the report's order wins; null means there is none, which the
// callers take as no header or no footer.
const TQRCustomBand* ReportLayout::bandOfType(int type) const
{
    for (const TQRCustomBand* band : m_report.bands()) {
        if (static_cast<int>(band->BandType()) == type) {
            return band;
        }
    }
    return nullptr;
}

// The driver of the layout. startPage() opens a page and sets the body's limits, placeChain()
// measures bands and hands them to place(), which breaks columns and pages through
// nextColumnOrPage(), and finishPage() adds the last footer. The members hold the state of this
// one pass: m_out grows page by page, and m_y and m_column say where the next band goes.
LaidOutReport ReportLayout::run()
{
    const TQRPage& page = m_report.Page();
    m_out = LaidOutReport {};
    m_out.title = m_report.ReportTitle();
    // The page settings hold the portrait size; landscape swaps the sides here, and later steps
    // use only the swapped members.
    m_paperWidth = page.Landscape ? page.PaperHeight : page.PaperWidth;
    m_paperHeight = page.Landscape ? page.PaperWidth : page.PaperHeight;
    m_out.paperWidth = m_paperWidth;
    m_out.paperHeight = m_paperHeight;

    data::TDataSet* master = m_report.DataSet();
    // Title and paper size are set by now, so the caller gets a valid paper with no pages.
    if (!master || !master->Active() || master->RecordCount() == 0) {
        return m_out;
    }
    // At least one column, as the count divides below. With a 210 mm paper, margins of 10 and two
    // columns 6 apart, the printable width is 190 and a column is (190 - 6) / 2 = 92.
    const int columns = std::max(1, page.Columns);
    const double printable = m_paperWidth - page.LeftMargin - page.RightMargin;
    m_columnWidth = (printable - (columns - 1) * page.ColumnSpace) / columns;

    // Sorted once before the records are walked. Child bands are not gathered here because
    // placeChain() reaches them from their parents, and headers and footers are found by
    // bandOfType().
    std::vector<const TQRCustomBand*> details;
    std::vector<const TQRSubDetail*> subDetails;
    for (const TQRCustomBand* band : m_report.bands()) {
        if (band->BandType() == TQRBandType::rbDetail) {
            details.push_back(band);
        } else if (const auto* sub = qobject_cast<const TQRSubDetail*>(band)) {
            subDetails.push_back(sub);
        }
    }

    master->First();
    startPage();
    while (!master->Eof()) {
        for (const TQRCustomBand* band : details) {
            placeChain(*band);
        }
        for (const TQRSubDetail* sub : subDetails) {
            data::TDataSet* set = sub->DataSet();
            // A sub-detail without an open dataset prints nothing for this record, and the others
            // still run.
            if (!set || !set->Active()) {
                continue;
            }
            for (set->First(); !set->Eof(); set->Next()) {
                placeChain(*sub);
            }
            set->First();
        }
        master->Next();
    }
    finishPage();
    master->First();
    return m_out;
}

// Turns a band into items placed from its top-left corner, without touching the page, so that
// place() can know the height before it chooses where the band goes. Texts become one item per
// line, which is what lets a tall band be cut between lines.
ReportLayout::Piece ReportLayout::measure(const TQRCustomBand& band, double width, int pageNumber)
{
    Piece piece;
    double growth = 0;
    const TQRFrame& frame = band.Frame();
    const double h = band.Height();
    if (frame.DrawTop) {
        piece.items.push_back({ 0, 0, false, {}, lineRun(0, 0, width, 0, frame.Width) });
    }
    for (const TQRPrintable* element : band.elements()) {
        if (const auto* label = qobject_cast<const TQRCustomLabel*>(element)) {
            // A label without a font of its own takes the report's.
            const FontSpec font = label->Font().value_or(m_report.Font());
            const int fontIndex = m_out.fontIndex(font);
            const QString text = label->printText(pageNumber);
            const double lineHeight = m_metrics.lineHeight(font);
            std::vector<TextMetrics::Line> lines;
            double box = label->Width();
            if (label->WordWrap() && !label->AutoSize()) {
                lines = m_metrics.wrapLines(text, font, box);
                // The design height already holds one line, so only the extra ones add: three
                // lines of 4 mm in a 5 mm band make it 13 mm high. The largest growth among the
                // labels counts, not their sum. The cast to double comes before the subtraction,
                // as an unsigned size of 0 would wrap.
                growth = std::max(growth, (static_cast<double>(lines.size()) - 1) * lineHeight);
            } else {
                // Left-aligned text may run on to the band's right edge. Right-aligned and centred
                // text keeps the label's own box, because its position is worked out from that
                // box, unless the box has no width.
                if (label->Alignment() == TAlignment::taLeftJustify || box <= 0) {
                    box = width - label->Left();
                }
                lines.push_back(m_metrics.fitLine(text, font, std::max(0.0, box)));
            }
            for (std::size_t i = 0; i < lines.size(); ++i) {
                // A blank line draws nothing but still counts in i, so the lines after it keep
                // their place.
                if (lines[i].text.isEmpty()) {
                    continue;
                }
                const double w = lines[i].width;
                double x = label->Left();
                // For a label at 100 with a box of 40 and a text 15 wide, right alignment starts
                // at 125 and centring at 112.5.
                if (label->Alignment() == TAlignment::taRightJustify) {
                    x = label->Left() + box - w;
                } else if (label->Alignment() == TAlignment::taCenter) {
                    x = label->Left() + (box - w) / 2;
                }
                const double y = label->Top() + static_cast<double>(i) * lineHeight;
                piece.items.push_back(
                    { y, y + lineHeight, true, TextRun { x, y, w, fontIndex, std::move(lines[i].text) }, {} });
            }
        } else if (const auto* shape = qobject_cast<const TQRShape*>(element)) {
            const double l = shape->Left();
            const double t = shape->Top();
            const double r = l + shape->Width();
            const double b = t + shape->Height();
            const int pen = shape->PenWidth();
            auto add = [&](double x1, double y1, double x2, double y2) {
                // Top and bottom are put in order, since the cutting in place() relies on top
                // being the smaller.
                piece.items.push_back({ std::min(y1, y2), std::max(y1, y2), false, {}, lineRun(x1, y1, x2, y2, pen) });
            };
            switch (shape->Shape()) {
            case TQRShapeType::qrsHorLine:
                add(l, (t + b) / 2, r, (t + b) / 2);
                break;
            case TQRShapeType::qrsVertLine:
                add((l + r) / 2, t, (l + r) / 2, b);
                break;
            case TQRShapeType::qrsRectangle:
                add(l, t, r, t);
                add(l, b, r, b);
                add(l, t, l, b);
                add(r, t, r, b);
                break;
            }
        }
    }
    // The height is final only after the elements are measured, so the bottom and side frame lines
    // come after the loop. Shapes keep their design size when the band grows.
    piece.height = h + growth;
    if (frame.DrawBottom) {
        piece.items.push_back(
            { piece.height, piece.height, false, {}, lineRun(0, piece.height, width, piece.height, frame.Width) });
    }
    if (frame.DrawLeft) {
        piece.items.push_back({ 0, piece.height, false, {}, lineRun(0, 0, 0, piece.height, frame.Width) });
    }
    if (frame.DrawRight) {
        piece.items.push_back({ 0, piece.height, false, {}, lineRun(width, 0, width, piece.height, frame.Width) });
    }
    return piece;
}

// Copies the items that start above cut onto the current page, shifted by x and y. The piece
// itself stays unshifted, since place() still needs its band-relative positions for the rest.
void ReportLayout::output(const Piece& piece, double x, double y, double cut)
{
    LaidOutPage& page = m_out.pages.back();
    for (const Item& item : piece.items) {
        if (item.top >= cut - Epsilon) {
            continue;
        }
        if (item.isText) {
            TextRun run = item.text;
            run.x += x;
            run.y += y;
            page.texts.push_back(std::move(run));
        } else {
            LineRun run = item.line;
            run.x1 += x;
            run.x2 += x;
            run.y1 += y;
            run.y2 += y;
            page.lines.push_back(run);
        }
    }
}

// Puts a piece at m_y, or moves on and tries again. With a body from 20 to 270 and m_y at 250, a
// piece 30 high does not fit the 20 left but fits a fresh column, so it moves there whole. At the
// top of a column such a piece fits at once, which ends the loop.
void ReportLayout::place(Piece piece)
{
    for (;;) {
        const double x = m_report.Page().LeftMargin + m_column * (m_columnWidth + m_report.Page().ColumnSpace);
        const double room = m_bodyBottom - m_y;
        if (piece.height <= room + Epsilon) {
            // The extra 1 keeps the bottom frame line, whose top equals the piece's height and
            // would otherwise count as below the cut.
            output(piece, x, m_y, piece.height + 1);
            m_y += piece.height;
            return;
        }
        const bool fitsAWholePage = piece.height <= m_bodyBottom - m_bodyTop + Epsilon;
        const bool atTop = m_y <= m_bodyTop + Epsilon;
        if (fitsAWholePage && !atTop) {
            nextColumnOrPage();
            continue;
        }
        // Taller than a whole page's room: cut where no item straddles the cut, starting in
        // the room left on this page.
        double cut = room;
        // Lowering the cut to spare one item can put it through another listed earlier, so the
        // passes repeat until none moves it. With 70 mm of room and lines at 66 to 69 and 68 to
        // 72, the cut goes from 70 to 68 and then to 66.
        for (bool moved = true; moved;) {
            moved = false;
            for (const Item& item : piece.items) {
                if (item.top < cut - Epsilon && item.bottom > cut + Epsilon && item.top > Epsilon) {
                    cut = item.top;
                    moved = true;
                }
            }
        }
        if (cut <= Epsilon) {
            if (!atTop) {
                nextColumnOrPage(); // not one line fits in what is left here
                continue;
            }
            cut = room; // one item taller than a whole page: it is cut at the page's foot
        }
        output(piece, x, m_y, cut);
        Piece rest;
        rest.height = piece.height - cut;
        for (Item& item : piece.items) {
            // The exact opposite of the test in output(), so an item goes either on this page or
            // into the rest. The rest is moved up by the cut, to start at 0 like a freshly
            // measured piece.
            if (item.top >= cut - Epsilon) {
                item.top -= cut;
                item.bottom -= cut;
                if (item.isText) {
                    item.text.y -= cut;
                } else {
                    item.line.y1 -= cut;
                    item.line.y2 -= cut;
                }
                rest.items.push_back(std::move(item));
            }
        }
        piece = std::move(rest);
        nextColumnOrPage();
    }
}

void ReportLayout::placeChain(const TQRCustomBand& band)
{
    // Bands of a chain are placed one by one, so a child may land on a later page than its parent.
    // The walk ends at a null ChildBand(), so a chain must not lead back to itself.
    for (const TQRCustomBand* b = &band; b; b = b->ChildBand()) {
        place(measure(*b, m_columnWidth, static_cast<int>(m_out.pages.size())));
    }
}

// Adds the page first, because its number is the count of pages including it. Header and footer
// take the width between the margins, not a column's. The body starts under the header, and
// m_bodyTop is where further columns start too.
void ReportLayout::startPage()
{
    const TQRPage& page = m_report.Page();
    m_out.pages.emplace_back();
    m_pageOpen = true;
    m_column = 0;
    m_y = page.TopMargin;
    const double width = m_paperWidth - page.LeftMargin - page.RightMargin;
    const int number = static_cast<int>(m_out.pages.size());
    if (const TQRCustomBand* header = bandOfType(static_cast<int>(TQRBandType::rbPageHeader))) {
        const Piece piece = measure(*header, width, number);
        output(piece, page.LeftMargin, m_y, piece.height + 1);
        m_y += piece.height;
    }
    m_bodyTop = m_y;
    m_bodyBottom = m_paperHeight - page.BottomMargin;
    if (const TQRCustomBand* footer = bandOfType(static_cast<int>(TQRBandType::rbPageFooter))) {
        // The footer is measured now only to reserve its height; finishPage() draws it when the
        // page is full.
        m_bodyBottom -= measure(*footer, width, number).height;
    }
}

void ReportLayout::finishPage()
{
    if (!m_pageOpen) {
        return;
    }
    const TQRPage& page = m_report.Page();
    const double width = m_paperWidth - page.LeftMargin - page.RightMargin;
    if (const TQRCustomBand* footer = bandOfType(static_cast<int>(TQRBandType::rbPageFooter))) {
        const Piece piece = measure(*footer, width, static_cast<int>(m_out.pages.size()));
        // The footer's lower edge stands on the bottom margin: on a 297 mm paper with a margin of
        // 10, a footer 8 high starts at 279.
        output(piece, page.LeftMargin, m_paperHeight - page.BottomMargin - piece.height, piece.height + 1);
    }
    m_pageOpen = false;
}

// Leaves m_y at the top of a body, which place() counts on when it tries again. A further column
// on the same page needs no new header or footer.
void ReportLayout::nextColumnOrPage()
{
    if (m_column + 1 < std::max(1, m_report.Page().Columns)) {
        ++m_column;
        m_y = m_bodyTop;
        return;
    }
    finishPage();
    startPage();
}

} // namespace qel::report
