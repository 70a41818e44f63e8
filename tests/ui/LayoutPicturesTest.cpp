// Tests of the pictures in forms/pictures/: sizes and colour counts, the two-image button
// glyphs (normal left, disabled right, transparent lower-left pixel), the arrow glyphs' shapes,
// that every picture a layout names is compiled in and every compiled-in picture is used, and
// that qel_draw_pictures still draws the committed glyphs and icon pixel for pixel.

#include "tests/ui/LayoutSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QImage picture(const std::string& name)
{
    return QImage(QString::fromStdString(":/forms/pictures/" + name)).convertToFormat(QImage::Format_ARGB32);
}

QSet<QRgb> coloursOf(const QImage& img, int x0, int width)
{
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = x0; x < x0 + width; ++x) {
            colours.insert(img.pixel(x, y));
        }
    }
    return colours;
}

bool isTransparent(QRgb c)
{
    return qAlpha(c) == 0;
}
bool isBlack(QRgb c)
{
    return qAlpha(c) == 255 && qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40;
}
bool isRed(QRgb c)
{
    return qAlpha(c) == 255 && qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90;
}

const std::vector<std::string> kGlyphs
    = { "first.png",     "prior.png", "next.png",  "last.png", "print.png", "select.png",
        "selectall.png", "clear.png", "close.png", "ok.png",   "show.png",  "hide.png" };

TEST(Pictures, SizesAndColourCounts)
{
    struct Case
    {
        std::string name;
        QSize size;
    };
    std::vector<Case> cases = { { "logo.png", { 288, 72 } }, { "qel.png", { 32, 32 } } };
    for (const std::string& g : kGlyphs) {
        cases.push_back({ g, { 32, 16 } });
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage img = picture(c.name);
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.size(), c.size);
        EXPECT_LE(coloursOf(img, 0, img.width()).size(), 16);
    }
    // The logo sits on the white picture panel: no transparent pixel. The icon has a
    // transparent background around the flacon.
    const QImage logo = picture("logo.png");
    for (const QRgb c : coloursOf(logo, 0, logo.width())) {
        EXPECT_EQ(qAlpha(c), 255);
    }
    const QImage icon = picture("qel.png");
    EXPECT_TRUE(isTransparent(icon.pixel(0, 0)));
    EXPECT_TRUE(isTransparent(icon.pixel(31, 0)));
    EXPECT_FALSE(isTransparent(icon.pixel(16, 20)));
}

// Disabled image: the normal image's outline in grey, embossed with white, nothing else.
TEST(Pictures, GlyphsHoldANormalAndADisabledImage)
{
    const QRgb grey = qRgb(128, 128, 128);
    const QRgb white = qRgb(255, 255, 255);
    for (const std::string& name : kGlyphs) {
        SCOPED_TRACE(name);
        const QImage img = picture(name);
        ASSERT_EQ(img.size(), QSize(32, 16));
        EXPECT_TRUE(isTransparent(img.pixel(0, 15))) << "lower-left pixel";
        EXPECT_TRUE(isTransparent(img.pixel(16, 15)));
        int normal = 0, disabled = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const QRgb n = img.pixel(x, y);
                const QRgb d = img.pixel(16 + x, y);
                normal += !isTransparent(n);
                disabled += !isTransparent(d);
                EXPECT_TRUE(isTransparent(d) || d == grey || d == white) << x << "," << y;
                if (isBlack(n)) {
                    EXPECT_EQ(d, grey) << "outline at " << x << "," << y;
                }
                if (d == grey) {
                    EXPECT_FALSE(isTransparent(n)) << "grey outside the shape at " << x << "," << y;
                }
            }
        }
        EXPECT_GT(normal, 20);
        EXPECT_GT(disabled, 10);
        // The normal image is in colour, not only in greys.
        bool coloured = false;
        for (const QRgb c : coloursOf(img, 0, 16)) {
            coloured |= !isTransparent(c) && (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c));
        }
        EXPECT_TRUE(coloured);
    }
    EXPECT_NE(picture("show.png"), picture("hide.png"));
}

struct Columns
{
    int first = -1; // leftmost column with an opaque pixel
    int last = -1; // rightmost
    int heightAt(const QImage& img, int x) const
    {
        int n = 0;
        for (int y = 0; y < 16; ++y) {
            n += !isTransparent(img.pixel(x, y));
        }
        return n;
    }
};

Columns opaqueColumns(const QImage& img)
{
    Columns c;
    for (int x = 0; x < 16; ++x) {
        for (int y = 0; y < 16; ++y) {
            if (!isTransparent(img.pixel(x, y))) {
                if (c.first < 0) {
                    c.first = x;
                }
                c.last = x;
            }
        }
    }
    return c;
}

// Red arrows with a black outline; first and last have an upright bar at the arrow's tip.
TEST(Pictures, NavigationArrowsPointTheRightWay)
{
    struct Arrow
    {
        const char* name;
        bool pointsLeft;
        bool bar;
    };
    const std::vector<Arrow> arrows = {
        { "first.png", true, true },
        { "prior.png", true, false },
        { "next.png", false, false },
        { "last.png", false, true },
    };
    for (const Arrow& a : arrows) {
        SCOPED_TRACE(a.name);
        const QImage img = picture(a.name);
        int red = 0, black = 0;
        for (const QRgb c : coloursOf(img, 0, 16)) {
            red += isRed(c);
            black += isBlack(c);
        }
        EXPECT_EQ(red, 1);
        EXPECT_EQ(black, 1);
        const Columns cols = opaqueColumns(img);
        ASSERT_GE(cols.first, 0);
        const int tipSide = a.pointsLeft ? cols.first : cols.last;
        const int baseSide = a.pointsLeft ? cols.last : cols.first;
        if (a.bar) {
            // The bar is the tall edge on the tip side.
            EXPECT_GE(cols.heightAt(img, tipSide), 12);
        } else {
            EXPECT_LT(cols.heightAt(img, tipSide), 4);
            EXPECT_GE(cols.heightAt(img, baseSide), 12);
        }
    }
    // Next and last are the mirror images of prior and first.
    for (const auto& [left, right] : std::vector<std::pair<const char*, const char*>> { { "prior.png", "next.png" },
                                                                                        { "first.png", "last.png" } }) {
        const QImage l = picture(left).copy(0, 0, 16, 16);
        const QImage r = picture(right).copy(0, 0, 16, 16);
        EXPECT_EQ(l.mirrored(true, false), r) << left << " / " << right;
    }
}

void collectPictures(const QJsonValue& value, QSet<QString>& out)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if ((it.key() == "Glyph" || it.key() == "Picture" || it.key() == "Icon") && it.value().isString()) {
                out.insert(it.value().toString());
            } else {
                collectPictures(it.value(), out);
            }
        }
    } else if (value.isArray()) {
        for (const QJsonValue& v : value.toArray()) {
            collectPictures(v, out);
        }
    }
}

TEST(Pictures, EveryPictureALayoutNamesIsCompiledInAndEveryOneIsUsed)
{
    QSet<QString> named;
    for (const char* layout : { "MainForm", "SearchWindow", "LogoDialog", "AboutBox", "IndexForm" }) {
        QFile file(QStringLiteral(":/forms/%1.json").arg(QLatin1String(layout)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << layout;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << layout << ": " << error.errorString().toStdString();
        collectPictures(doc.object(), named);
    }
    for (const QString& path : named) {
        EXPECT_TRUE(path.startsWith(":/forms/pictures/")) << path.toStdString();
        EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
    }
    const QStringList compiled = QDir(":/forms/pictures").entryList(QDir::Files);
    EXPECT_EQ(compiled.size(), 14);
    for (const QString& file : compiled) {
        EXPECT_TRUE(named.contains(":/forms/pictures/" + file)) << file.toStdString() << " is used by no layout";
    }
}

// The committed pictures are the drawing tool's output; a picture changed by hand, or a tool
// change without redrawing, shows here. The logo's text depends on the installed fonts, so it
// is compared by size only.
TEST(Pictures, DrawingToolReproducesTheCommittedPictures)
{
    qel::ui::layouttest::ensureApplication();
    const QString tool = QStringLiteral(QEL_BIN_DIR) + "/qel_draw_pictures";
    ASSERT_TRUE(QFile::exists(tool)) << "build the qel_draw_pictures target first";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess run;
    run.start(tool, { dir.path() });
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    std::vector<std::string> exact = kGlyphs;
    exact.push_back("qel.png");
    for (const std::string& name : exact) {
        const QImage drawn = QImage(dir.filePath(QString::fromStdString(name))).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(drawn, picture(name)) << name;
    }
    const QImage logo(dir.filePath("logo.png"));
    EXPECT_EQ(logo.size(), QSize(288, 72));
}

} // namespace
