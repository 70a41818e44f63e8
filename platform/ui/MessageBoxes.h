// MessageBoxes: the modal message boxes of the program (error, warning, information, and the
// default error box) with one "OK" button. Tests pre-answer them: with a hook installed no box
// is shown; the hook records the box and returns at once with its answer.
// The text is kept as given; a carriage return alone shows as a line break.
// Usage: MessageBoxes::error("Database not found or corrupted");
//        MessageBoxes::setTestHook([&](const MessageBoxes::Record& r) { seen.push_back(r); return mrOk; });
#pragma once

#include <QString>

#include <functional>
#include <string>

namespace qel::ui {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

class MessageBoxes
{
public:
    struct Record
    {
        TMsgDlgType type;
        QString caption;
        QString text; // as given, carriage returns kept
    };
    using Hook = std::function<int(const Record&)>;

    // Captioned "Error", "Warning", "Information"; returns mrOk.
    static int error(const QString& text);
    static int warning(const QString& text);
    static int information(const QString& text);
    // A box of a type with a caption of its own (the default error box uses the title).
    static int show(TMsgDlgType type, const QString& caption, const QString& text);
    // The class library's MessageDlg with the one OK button: caption from the type.
    static int MessageDlg(const std::string& text, TMsgDlgType type, int helpContext = 0);

    // The text as the box shows it: a lone carriage return becomes a line feed.
    static QString displayText(const QString& text);
    static QString captionOf(TMsgDlgType type);

    static void setTestHook(Hook hook);
    static void clearTestHook();

private:
    static Hook& hook();
};

} // namespace qel::ui
