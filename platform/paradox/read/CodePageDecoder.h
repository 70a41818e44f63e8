// CodePageDecoder: text of a table's single-byte code page to UTF-8 by table lookup.
// The 256-entry byte-to-UTF-8 table is built once per code page with iconv and shared by
// every table in that code page; decoding is then one lookup per byte (ASCII copied as is).
// The double-byte code pages of East Asian tables go through iconv text by text instead.
// Usage: CodePageDecoder d(1252); std::string s = d.decode(bytes, n);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qel::paradox {

class CodePageDecoder
{
public:
    // codePage: the header's code page number (437, 850, 1252, ...). sortOrderName helps with
    // files that record no code page (0), such as HP Roman-8 tables. An unknown code page falls
    // back to 437, the code page of DOS tables.
    explicit CodePageDecoder(std::uint16_t codePage, std::string_view sortOrderName = {});

    // Appends the UTF-8 text of n bytes, one character per byte (a zero byte gives U+0000, as the
    // binary parts of formatted memos need); bytes with no mapping give U+FFFD.
    void append(std::string& out, const std::uint8_t* p, std::size_t n) const;
    std::string decode(const std::uint8_t* p, std::size_t n) const
    {
        std::string s;
        append(s, p, n);
        return s;
    }

    // Whether bytes 0x00..0x7F decode to themselves, one byte each.
    bool keepsAscii() const { return m_table->asciiIdentity && !m_table->multiByte; }

    // The iconv name of the charset in use, e.g. "CP1252".
    const std::string& charsetName() const { return m_table->name; }

    struct Entry
    {
        char bytes[3];
        std::uint8_t length;
    };
    struct Table
    {
        std::string name;
        std::array<Entry, 256> entries {};
        bool asciiIdentity = true; // bytes 0x01..0x7F map to themselves
        bool multiByte = false; // DBCS code pages (932, 936, 949, 950): iconv on the whole text
    };

private:
    const Table* m_table;
};

} // namespace qel::paradox
