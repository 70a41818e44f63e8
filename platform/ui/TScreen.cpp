// TScreen: busy cursor and screen size.
#include "platform/ui/TScreen.h"

#include <QApplication>
#include <QScreen>

namespace qel::ui {

// Defines the shared screen object, which mirrors its cursor state onto Qt's override cursor stack
// and reads its size from the primary screen.
TScreen Screen;

void TScreen::SetCursor(TCursor cursor)
{
    if (cursor == m_cursor) {
        return;
    }
    // Qt stacks override cursors, so the earlier one is popped first and at most one entry pushed
    // here remains.
    if (m_cursor != crDefault) {
        QApplication::restoreOverrideCursor();
    }
    if (cursor != crDefault) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    m_cursor = cursor;
}

int TScreen::Width() const
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}

int TScreen::Height() const
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

} // namespace qel::ui
