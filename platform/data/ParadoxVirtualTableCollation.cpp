// ParadoxVirtualTableCollation: case- and accent-folding comparison with a byte-order tie-break.
#include "platform/data/ParadoxVirtualTableCollation.h"

#include "platform/data/ParadoxVirtualTableData.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace qel::data {

namespace {

// Base letters of U+00C0..U+00FF, lower case; 0 keeps the code point itself (× ÷ Þ þ).
constexpr std::array<char, 64> latin1Base = {
    'a', 'a', 'a', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i', // C0-CF
    'd', 'n', 'o', 'o', 'o', 'o', 'o', 0,   'o', 'u', 'u', 'u', 'u', 'y', 0,   's', // D0-DF
    'a', 'a', 'a', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i', // E0-EF
    'd', 'n', 'o', 'o', 'o', 'o', 'o', 0,   'o', 'u', 'u', 'u', 'u', 'y', 0,   'y', // F0-FF
};

// Primary weight of a code point: its base letter in lower case where it has one.
char32_t primary(char32_t c)
{
    if (c < 0x80) {
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    }
    if (c >= 0xC0 && c <= 0xFF) {
        const char base = latin1Base[c - 0xC0];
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

// Decodes one UTF-8 code point; a malformed byte stands for itself.
char32_t next(const unsigned char* s, std::size_t n, std::size_t& i)
{
    const unsigned char c = s[i];
    if (c < 0x80) {
        ++i;
        return c;
    }
    int len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + static_cast<std::size_t>(len) > n) {
        ++i;
        return c;
    }
    char32_t cp = c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        if ((s[i + static_cast<std::size_t>(k)] & 0xC0) != 0x80) {
            ++i;
            return c;
        }
        cp = (cp << 6) | (s[i + static_cast<std::size_t>(k)] & 0x3F);
    }
    i += static_cast<std::size_t>(len);
    return cp;
}

int collate(void*, int na, const void* a, int nb, const void* b)
{
    return compareIntl(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(na)),
                       std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(nb)));
}

} // namespace

int compareIntl(std::string_view a, std::string_view b)
{
    const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
    const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
    // Identical leading bytes weigh the same; skip them, then step back to just after the
    // last ASCII byte so that decoding resumes where it would have stood (an ASCII byte is
    // never part of a longer sequence). Texts in a sorted list mostly share a long prefix.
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
        // Plain ASCII letters and digits are the common case; skip decoding for them.
        char32_t x;
        char32_t y;
        if (pa[i] < 0x80 && pb[j] < 0x80) {
            x = primary(pa[i++]);
            y = primary(pb[j++]);
        } else {
            x = primary(next(pa, a.size(), i));
            y = primary(next(pb, b.size(), j));
        }
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    if (i < a.size()) {
        return 1;
    }
    if (j < b.size()) {
        return -1;
    }
    const int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

std::uint64_t intlPrefix(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::uint64_t key = 0;
    std::size_t i = 0;
    for (int k = 0; k < 8; ++k) {
        std::uint64_t weight = 0;
        if (i < text.size()) {
            const char32_t w = primary(next(p, text.size(), i));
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

std::uint64_t bytePrefix(std::string_view text)
{
    std::uint64_t key = 0;
    for (std::size_t k = 0; k < 8; ++k) {
        key = (key << 8) | (k < text.size() ? static_cast<unsigned char>(text[k]) : 0U);
    }
    return key;
}

int registerIntlCollation(sqlite3* db)
{
    return sqlite3_create_collation_v2(
        db, ParadoxVirtualTableData::IntlCollation, SQLITE_UTF8, nullptr, collate, nullptr);
}

} // namespace qel::data
