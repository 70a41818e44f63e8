// TApplication: title, help, event loop and the default error box.
#include "platform/ui/TApplication.h"

#include "platform/ui/LayoutValues.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TForm.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QTimer>

namespace qel::ui {

TApplication Application;

void TApplication::Initialize()
{
    // Without a class name the font replaces the per-class fonts of the platform theme too
    // (the message box font among them).
    QApplication::setFont(defaultFont());
}

QFont TApplication::defaultFont()
{
    QFont font(LayoutValues::fontFamily(QStringLiteral("Arial")));
    font.setPixelSize(11);
    return font;
}

void TApplication::SetTitle(const QString& title)
{
    // Kept here, not as Qt's application display name: Qt would append that to every window's
    // caption ("QEL — QelDemo"), and a caption is the form's own text alone.
    m_title = title;
}

void TApplication::Run()
{
    if (m_terminated) {
        return;
    }
    if (m_mainForm) {
        m_mainForm->Show();
    }
    QApplication::exec();
}

void TApplication::Terminate()
{
    m_terminated = true;
    QCoreApplication::exit(0);
}

bool TApplication::HelpContext(int)
{
    if (m_helpFile.isEmpty()) {
        return false;
    }
    const QFileInfo info(m_helpFile);
    bool opened = false;
    if (info.isFile() && info.isReadable()) {
        const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
        opened = m_urlOpener ? m_urlOpener(url) : QDesktopServices::openUrl(url);
    }
    if (!opened) {
        MessageBoxes::error(QStringLiteral("Cannot open the help file %1.").arg(m_helpFile));
    }
    return opened;
}

void TApplication::ShowException(const std::exception& error)
{
    ShowException(std::string(error.what()));
}

void TApplication::ShowException(const std::string& message)
{
    MessageBoxes::show(TMsgDlgType::mtError, m_title, QString::fromStdString(message));
}

void TApplication::ShowExceptionLater(const std::exception& error)
{
    std::string message = error.what();
    if (m_passiveErrors.insert(message).second) {
        QTimer::singleShot(0, qApp, [this, message] { ShowException(message); });
    }
}

void TApplication::guard(const TNotifyEvent& handler, QObject* sender)
{
    if (!handler) {
        return;
    }
    guard([&] { handler(sender); });
}

void TApplication::guard(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        Application.ShowException(e);
    } catch (...) {
        Application.ShowException(std::string("Unknown error"));
    }
}

} // namespace qel::ui
