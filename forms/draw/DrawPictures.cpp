// Draws every picture that the window layouts use and writes them as indexed PNG files.
//
// The button glyphs are 16 x 16 pixel art, each stored as a 32 x 16 picture: the normal image on
// the left, the disabled image (grey outline with a white emboss) on the right; the lower-left
// pixel is transparent. The window icon and the logo are painted with antialiasing and then
// mapped onto a 16-colour palette of their own.
//
// Usage: qel_draw_pictures <output folder>     (the folder is normally forms/pictures)

#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kGlyphSize = 16;
constexpr QRgb kTransparent = qRgba(255, 0, 255, 0);

// Pixel-art colours by letter; '.' is transparent.
const std::map<char, QRgb>& glyphColours()
{
    static const std::map<char, QRgb> colours = {
        { 'k', qRgb(0, 0, 0) }, // outline
        { 'r', qRgb(224, 32, 32) }, // red fill
        { 'R', qRgb(128, 0, 0) }, // dark red
        { 'G', qRgb(24, 150, 40) }, // green fill
        { 'N', qRgb(0, 0, 128) }, // navy
        { 'b', qRgb(40, 90, 220) }, // blue
        { 'e', qRgb(150, 190, 240) }, // light blue
        { 'c', qRgb(200, 232, 248) }, // glass
        { 's', qRgb(192, 192, 192) }, // silver
        { 'g', qRgb(128, 128, 128) }, // grey
        { 'w', qRgb(255, 255, 255) }, // white
        { 'y', qRgb(255, 224, 64) }, // yellow
        { 'p', qRgb(240, 150, 170) }, // pink
        { 'u', qRgb(140, 80, 40) }, // brown
        { 'l', qRgb(0, 200, 0) }, // lamp green
    };
    return colours;
}

using Grid = std::array<std::string, kGlyphSize>;

Grid emptyGrid()
{
    Grid g;
    g.fill(std::string(kGlyphSize, '.'));
    return g;
}

Grid mirrored(const Grid& g)
{
    Grid m;
    for (int y = 0; y < kGlyphSize; ++y) {
        m[y] = std::string(g[y].rbegin(), g[y].rend());
    }
    return m;
}

// Fills the pixels whose centres satisfy inside(x, y) with fill; those of them that touch an
// outside pixel (4-neighbourhood) become the outline, so every shape gets a crisp 1-pixel edge.
void fillShape(Grid& g, const std::function<bool(double, double)>& inside, char fill, char outline = 'k')
{
    auto in = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < kGlyphSize && y < kGlyphSize && inside(x + 0.5, y + 0.5);
    };
    for (int y = 0; y < kGlyphSize; ++y) {
        for (int x = 0; x < kGlyphSize; ++x) {
            if (!in(x, y)) {
                continue;
            }
            const bool edge = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
            g[y][x] = edge ? outline : fill;
        }
    }
}

double segmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    const double qx = ax + t * dx - px, qy = ay + t * dy - py;
    return std::sqrt(qx * qx + qy * qy);
}

// Triangle pointing left with its tip at column tipX, rows 1..14, base at column 10 + (tipX - 4).
std::function<bool(double, double)> leftTriangle(double tipX)
{
    return [tipX](double x, double y) { return x >= tipX + std::abs(y - 8.0) && x <= tipX + 7.0; };
}

Grid priorGrid()
{
    Grid g = emptyGrid();
    fillShape(g, leftTriangle(4.0), 'r');
    return g;
}

Grid firstGrid()
{
    Grid g = emptyGrid();
    fillShape(
        g, [](double x, double y) { return x >= 3.0 && x <= 6.0 && y >= 1.0 && y <= 15.0; }, 'r');
    fillShape(g, leftTriangle(6.0), 'r');
    return g;
}

Grid printGrid()
{
    return Grid {
        "................", "....kkkkkkkk....", "....kwwwwwwk....", "....kwkkkkwk....",
        "....kwwwwwwk....", ".kkkkkkkkkkkkkk.", ".kwwwwwwwwwwwwk.", ".kssssssssssssk.",
        ".ksssssssssllsk.", ".kggggggggggggk.", ".kkkkkkkkkkkkkk.", "...kwwwwwwwwk...",
        "...kwkkkkkkwk...", "...kwwwwwwwwk...", "...kkkkkkkkkk...", "................",
    };
}

Grid selectGrid()
{
    return Grid {
        "................", "...kkkkk........", "..kwwccck.......", ".kwwcccccck.....",
        ".kwccccccck.....", ".kccccccccck....", ".kccccccccck....", ".kccccccccck....",
        "..kccccckk......", "...kkkkkkRk.....", ".........kRk....", "..........kRk...",
        "...........kRk..", "............kRk.", ".............kk.", "................",
    };
}

Grid selectAllGrid()
{
    return Grid {
        "................", ".kkkkkkkkkkkkkk.", ".kNNNNNNNNNNNNk.", ".kNNNNNNNNNNNNk.",
        ".kwwwwswwwwwwwk.", ".kssssssssssssk.", ".kwwwwswwwwwwwk.", ".kssssssssssssk.",
        ".kwwwwswwwwwwwk.", ".kssssssssssssk.", ".kwwwwswwwwwwwk.", ".kssssssssssssk.",
        ".kwwwwswwwwwwwk.", ".kkkkkkkkkkkkkk.", "................", "................",
    };
}

Grid clearGrid()
{
    Grid g = emptyGrid();
    // An eraser lying at 45 degrees: blue sleeve at the top right, pink rubber at the bottom left.
    auto band = [](double x, double y, double from, double to) {
        const double along = (x - y) / std::sqrt(2.0); // across the eraser
        const double across = (x + y) / std::sqrt(2.0); // along the eraser
        return std::abs(along - 0.0) <= 3.2 && across >= from && across <= to;
    };
    fillShape(
        g, [&](double x, double y) { return band(x, y, 11.4, 18.0); }, 'b');
    fillShape(
        g, [&](double x, double y) { return band(x, y, 6.0, 11.4); }, 'p');
    return g;
}

Grid closeGrid()
{
    Grid g = emptyGrid();
    fillShape(
        g,
        [](double x, double y) {
            const double dx = x - 8.0, dy = y - 8.0;
            if (std::abs(dx) > 6.0 || std::abs(dy) > 6.0) {
                return false;
            }
            return std::abs(dx - dy) <= 2.2 || std::abs(dx + dy) <= 2.2;
        },
        'r');
    return g;
}

Grid okGrid()
{
    Grid g = emptyGrid();
    fillShape(
        g,
        [](double x, double y) {
            return segmentDistance(x, y, 2.5, 8.5, 6.2, 12.2) <= 1.75
                || segmentDistance(x, y, 6.2, 12.2, 13.5, 3.5) <= 1.75;
        },
        'G');
    return g;
}

Grid eyeGrid()
{
    return Grid {
        "................", "................", "................", "................",
        ".....kkkkkk.....", "...kkwwbbwwkk...", "..kwwwbbbbwwwk..", ".kwwwbbkkbbwwwk.",
        ".kwwwbbkkbbwwwk.", "..kwwwbbbbwwwk..", "...kkwwbbwwkk...", ".....kkkkkk.....",
        "................", "................", "................", "................",
    };
}

Grid hideGrid()
{
    Grid g = eyeGrid();
    fillShape(
        g,
        [](double x, double y) {
            return std::abs(x + y - 16.0) <= 1.6 && x >= 2.0 && x <= 14.0 && y >= 2.0 && y <= 14.0;
        },
        'r');
    return g;
}

// Normal image on the left, disabled on the right: outline pixels turn grey, with a white copy
// one pixel down and right, and everything else is left out.
QImage glyphPicture(const Grid& g, const std::string& outlineColours = "k")
{
    const auto& colours = glyphColours();
    // Entries 0 to 2 are fixed: transparent, the disabled grey and the disabled white.
    QVector<QRgb> table { kTransparent, qRgb(128, 128, 128), qRgb(255, 255, 255) };
    std::vector<uint> pixels(size_t(2 * kGlyphSize * kGlyphSize), 0);
    auto at = [&](int x, int y) -> uint& { return pixels[size_t(y * 2 * kGlyphSize + x)]; };
    for (int y = 0; y < kGlyphSize; ++y) {
        for (int x = 0; x < kGlyphSize; ++x) {
            const char ch = g[y][x];
            if (ch == '.') {
                continue;
            }
            const auto it = colours.find(ch);
            if (it == colours.end()) {
                std::fprintf(stderr, "unknown colour letter '%c'\n", ch);
                std::exit(2);
            }
            qsizetype i = table.indexOf(it->second);
            if (i < 0) {
                table.append(it->second);
                i = table.size() - 1;
            }
            at(x, y) = uint(i);
        }
    }
    auto isOutline = [&](int x, int y) { return outlineColours.find(g[y][x]) != std::string::npos; };
    for (int y = 0; y + 1 < kGlyphSize; ++y) {
        for (int x = 0; x + 1 < kGlyphSize; ++x) {
            if (isOutline(x, y)) {
                at(kGlyphSize + x + 1, y + 1) = 2;
            }
        }
    }
    for (int y = 0; y < kGlyphSize; ++y) {
        for (int x = 0; x < kGlyphSize; ++x) {
            if (isOutline(x, y)) {
                at(kGlyphSize + x, y) = 1;
            }
        }
    }
    if (table.size() > 16) {
        std::fprintf(stderr, "glyph uses %d colours\n", int(table.size()));
        std::exit(2);
    }
    // The lower-left pixel names the transparent colour for loaders that key on it.
    at(0, kGlyphSize - 1) = 0;
    QImage img(2 * kGlyphSize, kGlyphSize, QImage::Format_Indexed8);
    img.setColorTable(table);
    for (int y = 0; y < kGlyphSize; ++y) {
        for (int x = 0; x < 2 * kGlyphSize; ++x) {
            img.setPixel(x, y, at(x, y));
        }
    }
    return img;
}

// Maps a painted image onto a palette by nearest colour; fully transparent pixels take entry 0.
QImage quantize(const QImage& src, const QVector<QRgb>& palette)
{
    QImage img(src.size(), QImage::Format_Indexed8);
    img.setColorTable(palette);
    const QImage argb = src.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = argb.pixel(x, y);
            if (qAlpha(c) < 128 && qAlpha(palette[0]) == 0) {
                img.setPixel(x, y, 0);
                continue;
            }
            int best = 0;
            long bestDistance = -1;
            for (int i = 0; i < palette.size(); ++i) {
                if (qAlpha(palette[i]) == 0) {
                    continue;
                }
                const long dr = qRed(c) - qRed(palette[i]);
                const long dg = qGreen(c) - qGreen(palette[i]);
                const long db = qBlue(c) - qBlue(palette[i]);
                const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                if (bestDistance < 0 || d < bestDistance) {
                    bestDistance = d;
                    best = i;
                }
            }
            img.setPixel(x, y, uint(best));
        }
    }
    return img;
}

const QColor kPurpleDeep(58, 16, 96);
const QColor kPurple(110, 48, 150);
const QColor kLilac(190, 150, 220);
const QColor kGoldDark(150, 105, 20);
const QColor kGold(214, 170, 50);
const QColor kGoldLight(248, 226, 140);

// The flacon that both the icon and the logo show, drawn into the box (x, y, w, h).
void paintFlacon(QPainter& p, const QRectF& box)
{
    const double w = box.width(), h = box.height();
    auto at = [&](double fx, double fy) { return QPointF(box.left() + fx * w, box.top() + fy * h); };

    // Cap and neck.
    QRectF cap(at(0.30, 0.0), at(0.70, 0.22));
    QLinearGradient capFill(cap.topLeft(), cap.topRight());
    capFill.setColorAt(0.0, kGoldDark);
    capFill.setColorAt(0.35, kGoldLight);
    capFill.setColorAt(1.0, kGoldDark);
    p.setPen(QPen(kGoldDark.darker(150), std::max(1.0, w / 30.0)));
    p.setBrush(capFill);
    p.drawRoundedRect(cap, w * 0.05, w * 0.05);
    QRectF neck(at(0.38, 0.22), at(0.62, 0.32));
    p.drawRect(neck);

    // Body: a rounded glass block with a violet gradient and a highlight stripe.
    QRectF body(at(0.04, 0.32), at(0.96, 1.0));
    body.adjust(0.5, 0.5, -0.5, -0.5);
    QLinearGradient glass(body.topLeft(), body.bottomRight());
    glass.setColorAt(0.0, kLilac);
    glass.setColorAt(0.45, kPurple);
    glass.setColorAt(1.0, kPurpleDeep);
    p.setPen(QPen(kPurpleDeep.darker(140), std::max(1.0, w / 30.0)));
    p.setBrush(glass);
    p.drawRoundedRect(body, w * 0.16, w * 0.16);

    QPainterPath shine;
    QRectF stripe(at(0.16, 0.40), at(0.30, 0.90));
    shine.addRoundedRect(stripe, w * 0.06, w * 0.06);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawPath(shine);

    // Label on the glass.
    QRectF label(at(0.40, 0.55), at(0.86, 0.80));
    p.setBrush(kGoldLight);
    p.setPen(QPen(kGoldDark, std::max(1.0, w / 40.0)));
    p.drawRoundedRect(label, w * 0.03, w * 0.03);
}

QImage iconPicture()
{
    QImage canvas(32, 32, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        paintFlacon(p, QRectF(4.5, 1.5, 23, 29));
    }
    const QVector<QRgb> palette {
        kTransparent,        qRgb(0, 0, 0),
        qRgb(255, 255, 255), kPurpleDeep.darker(140).rgb(),
        kPurpleDeep.rgb(),   kPurple.rgb(),
        qRgb(150, 100, 190), kLilac.rgb(),
        qRgb(225, 205, 240), kGoldDark.darker(150).rgb(),
        kGoldDark.rgb(),     kGold.rgb(),
        kGoldLight.rgb(),    qRgb(128, 128, 128),
        qRgb(192, 192, 192), qRgb(90, 40, 120),
    };
    return quantize(canvas, palette);
}

QImage logoPicture()
{
    QImage canvas(288, 72, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        paintFlacon(p, QRectF(14.5, 5.5, 40, 61));

        // The product word, in a violet gradient.
        QFont word("Liberation Serif");
        word.setPixelSize(54);
        word.setBold(true);
        word.setLetterSpacing(QFont::AbsoluteSpacing, 4);
        QPainterPath text;
        text.addText(72, 46, word, QStringLiteral("QEL"));
        QLinearGradient ink(0, 8, 0, 48);
        ink.setColorAt(0.0, kPurple);
        ink.setColorAt(1.0, kPurpleDeep);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(text);

        // A gold rule and the line beneath it.
        p.setPen(QPen(kGold, 2));
        p.drawLine(QPointF(74, 56.5), QPointF(276, 56.5));
        QFont tag("Liberation Sans");
        tag.setPixelSize(10);
        tag.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
        p.setFont(tag);
        p.setPen(kPurpleDeep);
        p.drawText(QRectF(74, 58, 202, 13),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("PERFUMES \u00B7 BRANDS \u00B7 SUPPLIERS"));

        // A few sparkles to the right of the word.
        p.setPen(Qt::NoPen);
        p.setBrush(kGold);
        for (const QPointF& c : { QPointF(226, 20), QPointF(248, 36), QPointF(264, 16) }) {
            QPainterPath star;
            const double r = c.x() == 252 ? 6.0 : 4.5;
            star.moveTo(c.x(), c.y() - r);
            star.quadTo(c, QPointF(c.x() + r, c.y()));
            star.quadTo(c, QPointF(c.x(), c.y() + r));
            star.quadTo(c, QPointF(c.x() - r, c.y()));
            star.quadTo(c, QPointF(c.x(), c.y() - r));
            p.drawPath(star);
        }
    }
    const QVector<QRgb> palette {
        qRgb(255, 255, 255),
        qRgb(0, 0, 0),
        qRgb(128, 128, 128),
        qRgb(200, 200, 200),
        kPurpleDeep.darker(140).rgb(),
        kPurpleDeep.rgb(),
        qRgb(84, 32, 124),
        kPurple.rgb(),
        qRgb(150, 100, 190),
        kLilac.rgb(),
        qRgb(228, 212, 240),
        kGoldDark.darker(150).rgb(),
        kGoldDark.rgb(),
        kGold.rgb(),
        kGoldLight.rgb(),
        qRgb(250, 244, 214),
    };
    return quantize(canvas, palette);
}

bool save(const QImage& img, const QDir& dir, const char* name)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s %dx%d, %d colours\n", qPrintable(path), img.width(), img.height(), int(img.colorCount()));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    bool ok = true;
    ok &= save(glyphPicture(firstGrid()), dir, "first.png");
    ok &= save(glyphPicture(priorGrid()), dir, "prior.png");
    ok &= save(glyphPicture(mirrored(priorGrid())), dir, "next.png");
    ok &= save(glyphPicture(mirrored(firstGrid())), dir, "last.png");
    ok &= save(glyphPicture(printGrid()), dir, "print.png");
    ok &= save(glyphPicture(selectGrid()), dir, "select.png");
    ok &= save(glyphPicture(selectAllGrid(), "kN"), dir, "selectall.png");
    ok &= save(glyphPicture(clearGrid()), dir, "clear.png");
    ok &= save(glyphPicture(closeGrid()), dir, "close.png");
    ok &= save(glyphPicture(okGrid()), dir, "ok.png");
    ok &= save(glyphPicture(eyeGrid()), dir, "show.png");
    ok &= save(glyphPicture(hideGrid()), dir, "hide.png");
    ok &= save(iconPicture(), dir, "qel.png");
    ok &= save(logoPicture(), dir, "logo.png");
    return ok ? 0 : 1;
}
