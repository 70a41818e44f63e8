// AsciiCase: case folding of the ASCII letters only, for names of files, tables, fields,
// indexes and settings, which compare without regard to case whatever the locale; other bytes
// (UTF-8 sequences included) are left as they are.
// Usage: if (equalsNoCase(entry, "MATERIAL.DB")) ...; auto key = lowerAscii(fileName); upperAscii("x.db")
#pragma once

#include <string>
#include <string_view>

namespace qel::paradox {

constexpr char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Each character of s through fold.
template <char (*fold)(char)> std::string foldedAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out) {
        c = fold(c);
    }
    return out;
}

inline std::string lowerAscii(std::string_view s)
{
    return foldedAscii<lowerAscii>(s);
}

inline std::string upperAscii(std::string_view s)
{
    return foldedAscii<upperAscii>(s);
}

constexpr bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace qel::paradox
