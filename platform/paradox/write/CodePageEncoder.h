// CodePageEncoder: UTF-8 text to a table's single-byte code page, through iconv.
// The writer's counterpart of CodePageDecoder: one converter per table, reused for every value.
// Usage: CodePageEncoder e(1252); if (auto bytes = e.encode("Crème")) store(*bytes);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qel::paradox {

class CodePageEncoder
{
public:
    // codePage: 437, 850, 1252, ... Throws std::runtime_error when iconv knows no such code page.
    explicit CodePageEncoder(std::uint16_t codePage);
    ~CodePageEncoder();
    CodePageEncoder(const CodePageEncoder&) = delete;
    CodePageEncoder& operator=(const CodePageEncoder&) = delete;

    // The text in the code page, or nothing when it is not valid UTF-8 or holds a character the
    // code page lacks. Plain ASCII is copied without calling iconv.
    std::optional<std::string> encode(std::string_view utf8) const;

private:
    void* m_cd; // iconv_t
};

} // namespace qel::paradox
