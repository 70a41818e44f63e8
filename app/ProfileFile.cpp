// ProfileFile: line-by-line scan of a profile file for one section and key.
#include "app/ProfileFile.h"

#include "platform/data/FileNames.h"

#include <QFile>

namespace qel::app {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// One pair of double quotes around the whole value is removed.
std::string_view unquoted(std::string_view value)
{
    // The size test keeps a lone quote character from serving as both ends of a pair. Only the
    // outermost pair goes, so ""a"" becomes "a" with its inner quotes kept.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value.remove_prefix(1);
        value.remove_suffix(1);
    }
    return value;
}

} // namespace

ProfileFile::ProfileFile(std::string fileName)
    : m_fileName(std::move(fileName))
{
}

std::string ProfileFile::readString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    QFile file(QString::fromStdString(m_fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened for whatever reason counts as missing.
        return std::string(defaultValue);
    }
    const std::string wantedSection(trimmed(section));
    const std::string wantedKey(trimmed(key));

    enum class Where { Before, Inside, After };
    Where where = Where::Before;
    qint64 consumed = 0;
    bool firstLine = true;
    // The limit is tested before each read, so consumed may pass MaxFileSize by at most one piece
    // of MaxLineLength bytes.
    while (where != Where::After && !file.atEnd() && consumed < MaxFileSize) {
        QByteArray raw = file.readLine(MaxLineLength);
        consumed += raw.size();
        // The tail of an over-long line is read and dropped.
        while (!raw.endsWith('\n') && !file.atEnd() && consumed < MaxFileSize) {
            // Left unread, the tail would come back as a line of its own and could pass for a
            // section header or a key.
            const QByteArray rest = file.readLine(MaxLineLength);
            consumed += rest.size();
            // The loop condition looks at raw, which does not change here; without this break the
            // lines after the long one would be swallowed too.
            if (rest.endsWith('\n')) {
                break;
            }
        }
        // A view into raw, valid for this pass only; the value found is therefore copied into a
        // std::string on return.
        std::string_view line(raw.constData(), static_cast<std::size_t>(raw.size()));
        // The mark has to go before the first character is tested, or a header on the first line
        // would not be seen to start with '['.
        if (firstLine && line.starts_with("\xEF\xBB\xBF")) {
            line.remove_prefix(3); // UTF-8 byte-order mark
        }
        firstLine = false;
        line = trimmed(line);
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            // For "[Help]" close is 5, so 4 characters from position 1 give "Help". Without a ']'
            // the rest of the line is the name.
            const std::string_view name
                = trimmed(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
            if (where == Where::Inside) {
                where = Where::After; // only the first section of that name is read
            } else if (data::equalsNoCase(name, wantedSection)) {
                where = Where::Inside;
            }
            continue;
        }
        if (where != Where::Inside) {
            continue;
        }
        // The first '=' divides the line, so a value may itself contain one: "Path=a=b" reads
        // "a=b".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        if (data::equalsNoCase(trimmed(line.substr(0, equals)), wantedKey)) {
            // Trimming comes before unquoting, so blanks inside the quotes survive.
            return std::string(unquoted(trimmed(line.substr(equals + 1))));
        }
    }
    return std::string(defaultValue);
}

} // namespace qel::app
