// Collation: byte order, case folding and the three levels of the language orders.
#include "platform/paradox/collate/Collation.h"

#include "platform/paradox/AsciiCase.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace qel::paradox {

namespace {

// Base letters of U+00C0..U+00FF, lower case; 0 keeps the code point itself (× ÷ Þ þ).
constexpr std::array<char, 64> Latin1Base = {
    'a', 'a', 'a', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i', // C0-CF
    'd', 'n', 'o', 'o', 'o', 'o', 'o', 0,   'o', 'u', 'u', 'u', 'u', 'y', 0,   's', // D0-DF
    'a', 'a', 'a', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i', // E0-EF
    'd', 'n', 'o', 'o', 'o', 'o', 'o', 0,   'o', 'u', 'u', 'u', 'u', 'y', 0,   'y', // F0-FF
};

// First-level weight of a code point: its base letter in lower case where it has one.
char32_t baseWeight(char32_t c)
{
    if (c < 0x80) {
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    }
    if (c >= 0xC0 && c <= 0xFF) {
        const char base = Latin1Base[c - 0xC0];
        return base ? static_cast<char32_t>(base) : c;
    }
    switch (c) {
    case 0x152: // Œ œ
    case 0x153:
        return 'o';
    case 0x160: // Š š
    case 0x161:
        return 's';
    case 0x17D: // Ž ž
    case 0x17E:
        return 'z';
    case 0x178: // Ÿ
        return 'y';
    default:
        return c;
    }
}

// Decodes the character at s[i] and steps past it; a malformed byte stands alone, as the code
// point of its value.
char32_t nextChar(const unsigned char* s, std::size_t n, std::size_t& i)
{
    const unsigned char c = s[i];
    if (c < 0x80) {
        ++i;
        return c;
    }
    const std::size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > n) {
        ++i;
        return c;
    }
    char32_t cp = c & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        if ((s[i + k] & 0xC0) != 0x80) {
            ++i;
            return c;
        }
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    i += len;
    return cp;
}

// Appends a code point in the UTF-8 layout (up to 21 bits), whose byte order is code point order.
void appendChar(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One level of a key: its bytes with 00 written as 00 01, then the end mark 00 00, so that a
// level ends before any longer one that shares its bytes and the next level starts cleanly.
void appendLevel(std::string_view bytes, std::string& out)
{
    for (char b : bytes) {
        out += b;
        if (b == '\0') {
            out += '\x01';
        }
    }
    out += '\0';
    out += '\0';
}

int sign(int v)
{
    return (v > 0) - (v < 0);
}

int compareBytes(std::string_view a, std::string_view b)
{
    return sign(a.compare(b));
}

// The first level of a language order: the base letters of both texts in turn.
int compareBaseLetters(std::string_view a, std::string_view b)
{
    const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
    const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
    // Identical leading bytes weigh the same; skip them, then step back to just after the last
    // ASCII byte so that decoding resumes at the start of a character (an ASCII byte is always
    // a character of its own). Texts in a sorted list mostly share a long prefix.
    const std::size_t shorter = std::min(a.size(), b.size());
    std::size_t same = 0;
    while (same < shorter && pa[same] == pb[same]) {
        ++same;
    }
    while (same > 0 && pa[same - 1] >= 0x80) {
        --same;
    }
    std::size_t i = same;
    std::size_t j = same;
    while (i < a.size() && j < b.size()) {
        char32_t x;
        char32_t y;
        if (pa[i] < 0x80 && pb[j] < 0x80) { // plain ASCII needs no decoding
            x = baseWeight(pa[i++]);
            y = baseWeight(pb[j++]);
        } else {
            x = baseWeight(nextChar(pa, a.size(), i));
            y = baseWeight(nextChar(pb, b.size(), j));
        }
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    if (i < a.size()) {
        return 1;
    }
    return j < b.size() ? -1 : 0;
}

} // namespace

bool isLanguageOrder(std::uint8_t sortOrder, std::string_view sortOrderName)
{
    if (sortOrderName.empty()) {
        return sortOrder != 0;
    }
    return !lowerAscii(sortOrderName).starts_with("ascii");
}

bool isLanguageOrder(const TableHeader& header)
{
    return isLanguageOrder(header.sortOrder, header.sortOrderName);
}

TextCollation textCollation(const TableHeader& header, bool caseInsensitive)
{
    return { isLanguageOrder(header), caseInsensitive };
}

std::string foldCase(std::string_view utf8)
{
    std::string out(utf8);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // U+00C0..U+00DE are C3 80..C3 9E; their small letters are C3 A0..C3 BE.
            const auto d = static_cast<unsigned char>(out[i + 1]);
            if (d >= 0x80 && d <= 0x9E && d != 0x97) {
                out[i + 1] = static_cast<char>(d + 0x20);
            }
            ++i;
        }
    }
    return out;
}

std::string collationKey(std::string_view utf8, TextCollation collation)
{
    if (!collation.languageOrder) {
        return collation.caseInsensitive ? foldCase(utf8) : std::string(utf8);
    }
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    std::string base;
    base.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        appendChar(baseWeight(nextChar(p, utf8.size(), i)), base);
    }
    std::string key;
    key.reserve(utf8.size() * 3 + 6);
    appendLevel(base, key);
    appendLevel(foldCase(utf8), key);
    if (!collation.caseInsensitive) {
        appendLevel(utf8, key);
    }
    return key;
}

int compareText(std::string_view a, std::string_view b, TextCollation collation)
{
    if (!collation.languageOrder) {
        return collation.caseInsensitive ? compareBytes(foldCase(a), foldCase(b)) : compareBytes(a, b);
    }
    if (const int c = compareBaseLetters(a, b); c != 0) {
        return c;
    }
    if (const int c = compareBytes(foldCase(a), foldCase(b)); c != 0 || collation.caseInsensitive) {
        return c;
    }
    return compareBytes(a, b);
}

std::uint64_t baseLetterPrefix(std::string_view utf8)
{
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    std::uint64_t key = 0;
    std::size_t i = 0;
    for (int k = 0; k < 8; ++k) {
        std::uint64_t weight = 0;
        if (i < utf8.size()) {
            const char32_t w = baseWeight(nextChar(p, utf8.size(), i));
            if (w >= 0x80) {
                // Wider weights do not fit a byte: the rest reads as FF, so only texts that are
                // equal up to here tie, and the full comparison decides for them.
                const std::uint64_t ones = ~std::uint64_t { 0 };
                return k == 0 ? ones : (key << (8 * (8 - k))) | (ones >> (8 * k));
            }
            weight = w;
        }
        key = (key << 8) | weight;
    }
    return key;
}

} // namespace qel::paradox
