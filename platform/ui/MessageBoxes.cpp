// MessageBoxes: modal boxes with one OK button, and the test hook.
#include "platform/ui/MessageBoxes.h"

#include "platform/ui/TApplication.h"
#include "platform/ui/TModalResult.h"

#include <QApplication>
#include <QMessageBox>

namespace qel::ui {

// Shows modal message boxes, or hands them to an installed hook instead. The convenience calls
// pick a caption with captionOf and end in show, the single place that decides between the hook
// and a real QMessageBox. The hook lives in one function-local static, shared by the setter, the
// clearing call and show, and stays in force until it is replaced or cleared.
MessageBoxes::Hook& MessageBoxes::hook()
{
    static Hook h;
    return h;
}

void MessageBoxes::setTestHook(Hook h)
{
    hook() = std::move(h);
}

void MessageBoxes::clearTestHook()
{
    // Assigning nullptr empties the std::function, so show tests it as false and opens real boxes
    // again.
    hook() = nullptr;
}

QString MessageBoxes::captionOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QStringLiteral("Warning");
    case TMsgDlgType::mtError:
        return QStringLiteral("Error");
    case TMsgDlgType::mtInformation:
        return QStringLiteral("Information");
    case TMsgDlgType::mtConfirmation:
        return QStringLiteral("Confirm");
    case TMsgDlgType::mtCustom:
        break;
    }
    // Custom boxes take the application title as it is at the time of the call.
    return Application.Title();
}

QString MessageBoxes::displayText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == '\r') {
            // CR LF stays one break; a CR alone becomes one.
            if (i + 1 < text.size() && text.at(i + 1) == '\n') {
                // Drops only the CR; the LF is copied on the next pass. So "a\r\nb\rc" becomes
                // "a\nb\nc".
                continue;
            }
            shown += '\n';
        } else {
            shown += c;
        }
    }
    return shown;
}

int MessageBoxes::show(TMsgDlgType type, const QString& caption, const QString& text)
{
    if (hook()) {
        // The hook gets the text before displayText changes it, and its answer is returned as is,
        // so a test may answer something other than mrOk.
        return hook()(Record { type, caption, text });
    }
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (type) {
    case TMsgDlgType::mtWarning:
        icon = QMessageBox::Warning;
        break;
    case TMsgDlgType::mtError:
        icon = QMessageBox::Critical;
        break;
    case TMsgDlgType::mtInformation:
        icon = QMessageBox::Information;
        break;
    case TMsgDlgType::mtConfirmation:
        icon = QMessageBox::Question;
        break;
    case TMsgDlgType::mtCustom:
        break;
    }
    QMessageBox box(icon, caption, displayText(text), QMessageBox::Ok);
    // By default Qt guesses whether a text is rich text; plain text keeps markup characters in a
    // message visible.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    // The result of exec is not used: closing the box with Escape also counts as mrOk.
    return mrOk;
}

int MessageBoxes::error(const QString& text)
{
    return show(TMsgDlgType::mtError, captionOf(TMsgDlgType::mtError), text);
}

int MessageBoxes::warning(const QString& text)
{
    return show(TMsgDlgType::mtWarning, captionOf(TMsgDlgType::mtWarning), text);
}

int MessageBoxes::information(const QString& text)
{
    return show(TMsgDlgType::mtInformation, captionOf(TMsgDlgType::mtInformation), text);
}

int MessageBoxes::MessageDlg(const std::string& text, TMsgDlgType type, int)
{
    return show(type, captionOf(type), QString::fromStdString(text));
}

} // namespace qel::ui
