// TApplication: the application object (global `Application`): title, help file, main form,
// the event loop, and the default error box for exceptions that escape an event handler.
// Every event that a user action raises (clicks, keys, tab changes, edits, grid moves) runs
// through guard(): a std::exception is shown in a modal box captioned with the title and the
// program goes on; nothing escapes into Qt.
// Usage: Application.SetTitle("QelDemo"); Application.SetMainForm(form); Application.Run();
#pragma once

#include "platform/ui/TNotifyEvent.h"

#include <QFont>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <set>
#include <string>

namespace qel::ui {

class TForm;

class TApplication
{
public:
    // Sets up the running QApplication: every window and message box uses defaultFont()
    // unless its layout names a font of its own. Call once the QApplication exists.
    void Initialize();
    // Arial's metrics (Liberation Sans through fontconfig), 11 pixels high: the font of the
    // program's windows and of its message boxes.
    static QFont defaultFont();

    const QString& Title() const { return m_title; }
    // The caption of the default error box. Window captions do not carry it.
    void SetTitle(const QString& title);
    const QString& HelpFile() const { return m_helpFile; }
    void SetHelpFile(const QString& path) { m_helpFile = path; }
    TForm* MainForm() const { return m_mainForm; }
    void SetMainForm(TForm* form) { m_mainForm = form; }

    // Shows the main form and runs the event loop until Terminate or the main form closes.
    void Run();
    // Ends the event loop after the current event.
    void Terminate();
    bool Terminated() const { return m_terminated; }

    // Shows the help file at a context (0: its default topic) with the desktop's viewer. An
    // empty help file name shows nothing; a file that cannot be opened is reported in an error
    // box naming it. Returns whether the file was handed to a viewer.
    bool HelpContext(int context);

    // The default error box: a modal box captioned with the title and the exception's message.
    void ShowException(const std::exception& error);
    void ShowException(const std::string& message);

    // The default error box once the current event is handled, for failures met where a box
    // cannot open (painting, a control refreshing its text), which repeat on every repaint: a
    // message is shown once only.
    void ShowExceptionLater(const std::exception& error);

    // Runs handler(sender) when set, catching every exception into the default error box.
    static void guard(const TNotifyEvent& handler, QObject* sender);
    static void guard(const std::function<void()>& action);

    // Test seam: how the help file is opened (default QDesktopServices::openUrl).
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { m_urlOpener = std::move(opener); }

private:
    QString m_title;
    QString m_helpFile;
    TForm* m_mainForm = nullptr;
    bool m_terminated = false;
    std::function<bool(const QUrl&)> m_urlOpener;
    std::set<std::string> m_passiveErrors; // shown or waiting to be
};

extern TApplication Application;

} // namespace qel::ui
