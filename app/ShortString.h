// ShortString: a fixed-capacity string of N characters, as the program's path and name fields
// are kept. A value longer than the capacity is cut to its first N characters when stored.
// Text is UTF-8; the capacity counts characters (code points), never bytes, so a cut never
// splits a multi-byte character.
// Usage: ShortString<80> dir("/opt/qel/"); dir.append('/'); std::string s = dir.str();
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qel::app {

namespace detail {

// True for the bytes that start a character in UTF-8 (every byte but 10xxxxxx).
constexpr bool startsCharacter(unsigned char byte)
{
    return (byte & 0xC0) != 0x80;
}

// Number of characters in a UTF-8 text.
inline std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    for (char c : text) {
        if (startsCharacter(static_cast<unsigned char>(c))) {
            ++count;
        }
    }
    return count;
}

// The first n characters of a UTF-8 text.
inline std::string_view firstCharacters(std::string_view text, std::size_t n)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (startsCharacter(static_cast<unsigned char>(text[i]))) {
            if (seen == n) {
                return text.substr(0, i);
            }
            ++seen;
        }
    }
    return text;
}

} // namespace detail

template <std::size_t N> class ShortString
{
public:
    static constexpr std::size_t Capacity = N;

    ShortString() = default;
    ShortString(std::string_view text) { assign(text); }

    ShortString& operator=(std::string_view text)
    {
        assign(text);
        return *this;
    }

    // Stores text, cut to its first N characters.
    void assign(std::string_view text) { m_text = std::string(detail::firstCharacters(text, N)); }

    // Appends text as far as the capacity allows; the rest is dropped.
    void append(std::string_view text)
    {
        std::string joined = m_text;
        joined.append(text);
        assign(joined);
    }

    const std::string& str() const { return m_text; }
    // Length in characters.
    std::size_t length() const { return detail::characterCount(m_text); }
    bool empty() const { return m_text.empty(); }
    bool full() const { return length() >= N; }
    // The last byte of the text, or '\0' when empty (enough for separator tests).
    char lastByte() const { return m_text.empty() ? '\0' : m_text.back(); }

    bool operator==(const ShortString&) const = default;

private:
    std::string m_text;
};

} // namespace qel::app
