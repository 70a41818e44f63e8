// print_job_driver: runs print jobs of the print layer in a real window system, for the
// end-to-end test that cancels one of them with a real mouse click (e2e-cancel.sh).
// Usage: print_job_driver COPIES PAGES SLOW_COPY DELAY_MS
//   Prints COPIES jobs of PAGES pages each on the default printer; the pages of copy SLOW_COPY
//   (1-based) take DELAY_MS each, so that a user has time to press Cancel. Every page reads
//   "Driver copy C page P". Writes to standard output, one line each:
//     "copy C started"; for the slow copy, once its progress window is on screen,
//     "cancel at X Y" (the Cancel button's centre in its window's client area); then
//     "copy C sent" or "copy C cancelled", or "copy C error: MESSAGE".
#include "platform/report/print/PrintJob.h"

#include <QApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPushButton>
#include <QThread>

#include <cstdio>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The Cancel button of the visible progress window, or null.
QPushButton* visibleCancelButton()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowTitle() != QLatin1String("Printing progress")) {
            continue;
        }
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            if (button->text() == QLatin1String("Cancel") && button->isVisible()) {
                return button;
            }
        }
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        say(QStringLiteral("usage: print_job_driver COPIES PAGES SLOW_COPY DELAY_MS"));
        return 2;
    }
    const int copies = args[1].toInt();
    const int pages = args[2].toInt();
    const int slowCopy = args[3].toInt();
    const int delayMs = args[4].toInt();
    const QPageLayout layout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    for (int copy = 1; copy <= copies; ++copy) {
        say(QStringLiteral("copy %1 started").arg(copy));
        bool announced = false;
        try {
            const bool sent = qel::report::runPrintJob(
                -1, QStringLiteral("Driver"), layout, pages, [&](QPainter& painter, int page) {
                    const double dotsPerMm = painter.device()->logicalDpiX() / 25.4;
                    QFont font(QStringLiteral("Liberation Sans"));
                    font.setPixelSize(static_cast<int>(5 * dotsPerMm));
                    painter.setFont(font);
                    painter.drawText(QPointF(5 * dotsPerMm, 20 * dotsPerMm),
                                     QStringLiteral("Driver copy %1 page %2").arg(copy).arg(page + 1));
                    if (copy != slowCopy) {
                        return;
                    }
                    QThread::msleep(static_cast<unsigned long>(delayMs));
                    QPushButton* cancel = visibleCancelButton();
                    if (!announced && cancel != nullptr && cancel->window()->isActiveWindow()) {
                        const QPoint centre = cancel->mapTo(cancel->window(), cancel->rect().center());
                        say(QStringLiteral("cancel at %1 %2").arg(centre.x()).arg(centre.y()));
                        announced = true;
                    }
                });
            say(QStringLiteral("copy %1 %2")
                    .arg(copy)
                    .arg(sent ? QStringLiteral("sent") : QStringLiteral("cancelled")));
        } catch (const qel::report::PrintServiceError& error) {
            say(QStringLiteral("copy %1 error: %2").arg(copy).arg(QString::fromUtf8(error.what())));
            return 1;
        }
    }
    return 0;
}
