// Helpers for the tests of the window layouts in forms/: a QApplication for the test binary,
// a form loaded from its compiled-in layout without its form class, typed look-ups by component
// name that fail the test (not crash) when a component is missing, and screenshots written into
// the build tree (<build>/screenshots/<name>.png) for a person to look at.
// Usage: auto form = loadLayout("MainForm"); auto* b = component<TBitBtn>(*form, "FirstButton");
#pragma once

#include "platform/ui/TBitBtn.h"
#include "platform/ui/TControl.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TTabbedNotebook.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QPixmap>
#include <QString>
#include <QStyle>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qel::ui::layouttest {

inline void ensureApplication()
{
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "layout-test";
        static char* argv[] = { name, nullptr };
        static QApplication app(argc, argv);
    }
}

// The layout ":/forms/<name>.json" loaded into a bare form: every handler name is accepted
// and bound to nothing, so the layout is checked without the program's form classes.
inline std::unique_ptr<TForm> loadLayout(const std::string& name)
{
    ensureApplication();
    auto form = std::make_unique<TForm>();
    form->loadUnbound(QString::fromStdString(":/forms/" + name + ".json"));
    return form;
}

// The component called name as a T, or nullptr after recording a failure.
template <class T> T* component(const TForm& form, const std::string& name)
{
    QObject* object = form.findComponent(name);
    if (!object) {
        ADD_FAILURE() << "component " << name << " is missing";
        return nullptr;
    }
    T* typed = dynamic_cast<T*>(object);
    if (!typed) {
        ADD_FAILURE() << "component " << name << " is a " << object->metaObject()->className();
    }
    return typed;
}

struct Bounds
{
    const char* name;
    int left;
    int top;
    int width;
    int height;
};

inline void expectBounds(const TForm& form, const Bounds& b)
{
    SCOPED_TRACE(b.name);
    auto* control = component<TControl>(form, b.name);
    if (!control) {
        return;
    }
    EXPECT_EQ(control->Left(), b.left) << "left";
    EXPECT_EQ(control->Top(), b.top) << "top";
    EXPECT_EQ(control->Width(), b.width) << "width";
    EXPECT_EQ(control->Height(), b.height) << "height";
}

// The text a caption shows: accelerator marks removed, "&&" kept as one ampersand.
inline QString shownText(const QString& caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == '&' && i + 1 < caption.size()) {
            ++i;
        }
        shown += caption.at(i);
    }
    return shown;
}

// No caption of a label or a button is cut off: every text fits its control in the control's
// own font (a button also holds its 16-pixel glyph and the margins beside it).
inline void expectCaptionsFit(const TForm& form)
{
    for (TLabel* label : form.findChildren<TLabel*>()) {
        const QString text = shownText(label->Caption());
        if (text.isEmpty()) {
            continue;
        }
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(text), label->Width())
            << label->objectName().toStdString() << " \"" << text.toStdString() << "\"";
        EXPECT_LE(QFontMetrics(label->font()).height(), label->Height()) << label->objectName().toStdString();
    }
    for (TBitBtn* button : form.findChildren<TBitBtn*>()) {
        const QString text = shownText(button->Caption());
        const int glyph = button->Glyph().isNull() ? 0 : 16 + 4;
        EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(text) + glyph + 8, button->Width())
            << button->objectName().toStdString() << " \"" << text.toStdString() << "\"";
    }
    // A tab's caption plus the style's own padding must fit the tab, or the style elides it.
    for (TTabbedNotebook* book : form.findChildren<TTabbedNotebook*>()) {
        QTabBar* tabs = book->tabBar();
        const int padding = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            const QString text = shownText(tabs->tabText(i));
            EXPECT_LE(QFontMetrics(tabs->font()).horizontalAdvance(text) + padding, tabs->tabRect(i).width())
                << book->objectName().toStdString() << " tab \"" << text.toStdString() << "\"";
        }
    }
}

inline QString screenshotDir()
{
    // QEL_BIN_DIR is <build>/bin; the pictures go beside it.
    return QDir::cleanPath(QStringLiteral(QEL_BIN_DIR) + QStringLiteral("/../screenshots"));
}

// Writes what widget shows into <build>/screenshots/<name>.png and fails when it cannot.
inline void saveScreenshot(QWidget* widget, const QString& name)
{
    QDir().mkpath(screenshotDir());
    const QPixmap shot = widget->grab();
    ASSERT_FALSE(shot.isNull()) << name.toStdString();
    const QString path = screenshotDir() + "/" + name + ".png";
    EXPECT_TRUE(shot.save(path, "PNG")) << path.toStdString();
}

} // namespace qel::ui::layouttest
