// TestProbe: focus and layout lines for the end-to-end tests.
#include "app/TestProbe.h"

#include "app/TMainForm.h"
#include "app/TSizerData.h"
#include "platform/ui/TControl.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QTextStream>
#include <QWidget>

#include <cstdlib>

namespace qel::app {

namespace {

// Records focus moves, message boxes and main-window layouts as lines of text in a file. Focus
// arrives through a signal of the application, the other two through an event filter on the
// application object, and both paths end in write. installTestProbe makes the Probe with qApp as
// its parent, so the application object must already exist and deletes the probe at its own end.
class Probe : public QObject
{
public:
    explicit Probe(const QString& path)
        : QObject(qApp)
        , m_file(path)
    {
        // Append keeps the lines of earlier runs that used the same file.
        m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now) {
                write(QStringLiteral("focus ") + probeName(now));
            }
        });
        // The main window is created later; the filter watches for it among every object.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                write(QStringLiteral("box ") + box->windowTitle() + QStringLiteral(" | ")
                      + box->text().replace('\n', QStringLiteral("\\n")));
            }
        }
        // The filter is in place before the main window exists, so MainForm may still be null
        // here.
        if (event->type() == QEvent::Resize && MainForm && watched == MainForm) {
            // After the window has handled the resize, and with it its layout.
            QMetaObject::invokeMethod(
                this, [this] { writeBounds(); }, Qt::QueuedConnection);
        }
        // False passes the event on to its receiver, so the probe only watches.
        return false;
    }

private:
    void write(const QString& line)
    {
        // The temporary stream hands its text to the file when it is destroyed at the end of this
        // statement, so the flush after it pushes out the whole line.
        QTextStream(&m_file) << line << '\n';
        m_file.flush();
    }

    void writeBounds()
    {
        // This runs from the event queue, later than the resize that asked for it, so both
        // pointers are tested at this point. The figures are those of the moment it runs, not of
        // the resize event.
        if (!MainForm || !MainForm->Sizer) {
            return;
        }
        write(QStringLiteral("size %1 %2").arg(MainForm->Width()).arg(MainForm->Height()));
        const TSizerData& sizer = *MainForm->Sizer;
        for (int i = 1; i <= sizer.Count; ++i) {
            const ui::TControl* c = sizer.SizedControls[i].control;
            write(QStringLiteral("bounds %1 %2 %3 %4 %5")
                      .arg(QString::fromStdString(c->Name()))
                      .arg(c->Left())
                      .arg(c->Top())
                      .arg(c->Width())
                      .arg(c->Height()));
        }
        write(QStringLiteral("end"));
    }

    QFile m_file;
};

} // namespace

// Walks up from the widget itself and stops at the first non-empty object name; with none up to
// the top, or for a null widget, the result is an empty string.
QString probeName(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (!w->objectName().isEmpty()) {
            return w->objectName();
        }
    }
    return QString();
}

void installTestProbe()
{
    const char* path = std::getenv("QEL_TEST_PROBE");
    // A variable that is set but empty counts as not set.
    if (path && *path) {
        new Probe(QString::fromLocal8Bit(path));
    }
}

} // namespace qel::app
