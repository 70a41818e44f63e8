// Helpers for the tests of the window layouts in forms/: a QApplication for the test binary,
// a form loaded from its compiled-in layout without its form class, typed look-ups by component
// name that fail the test (not crash) when a component is missing, and screenshots written into
// the build tree (<build>/screenshots/<name>.png) for a person to look at.
// Usage: auto form = loadLayout("MainForm"); auto* b = component<TBitBtn>(*form, "FirstButton");
#pragma once

#include "platform/ui/TControl.h"
#include "platform/ui/TForm.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QString>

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
