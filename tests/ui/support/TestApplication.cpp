// TestApplication: a QApplication for the whole test run, made by a GoogleTest environment.
#include "tests/ui/support/TestApplication.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cctype>
#include <memory>

namespace qel::ui::uitest {

namespace {

// Creates the QApplication when GoogleTest sets up its environments and destroys it after the last
// test. Registration happens during static initialisation, so linking this code in is enough. The
// free functions put layouts and pictures into a test's temporary directory and turn descriptions
// into test names.
class QtEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Has to precede the QApplication, which picks its platform plugin while being
        // constructed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to argc and argv, so they must outlive it.
        static int argc = 1;
        static char name[] = "qel-ui-tests";
        static char* argv[] = { name, nullptr };
        m_app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

// GoogleTest takes ownership of the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

QString writeLayout(const QTemporaryDir& dir, const QString& name, const std::string& text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }
    file.write(text.data(), static_cast<qint64>(text.size()));
    return path;
}

QString writePicture(const QTemporaryDir& dir, const QString& name, int width, int height, bool twoHalves)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 30));
    if (twoHalves) {
        QPainter p(&image);
        // The right half takes the odd pixel: a width of 5 gives 2 and 3.
        p.fillRect(width / 2, 0, width - width / 2, height, QColor(30, 30, 200));
    }
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return path;
}

std::string caseName(const std::string& what)
{
    std::string name = what;
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

} // namespace qel::ui::uitest
