// ProfileFile: reads entries of a Windows-style profile (.INI) file. Section and key names
// match without regard to ASCII case; the first matching section and, inside it, the first
// matching key win; blanks around a value are dropped and one pair of surrounding double
// quotes removed; lines starting with ';' are comments (no inline comments); CRLF and LF
// line ends both work. A missing file, section or key gives the caller's default.
// The file is read at each call and never written.
// Usage: ProfileFile ini("/opt/qel/qeldemo.INI"); auto path = ini.readString("Database", "Path", "");
#pragma once

#include <QtGlobal>

#include <string>
#include <string_view>

namespace qel::app {

class ProfileFile
{
public:
    explicit ProfileFile(std::string fileName);

    const std::string& fileName() const { return m_fileName; }

    // The value of key in section, or defaultValue when the file, section or key is missing.
    std::string readString(std::string_view section, std::string_view key, std::string_view defaultValue) const;

    // Lines longer than this are cut; a profile line is short, and a hostile file must not make
    // the reader allocate without bound.
    static constexpr qint64 MaxLineLength = 64 * 1024;
    // Bytes read at most; the rest of a larger file is ignored.
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

private:
    std::string m_fileName;
};

} // namespace qel::app
