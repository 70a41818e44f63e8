// StatementText: case conversion, quote doubling and trimming for statement texts.
#include "app/StatementText.h"

#include <charconv>
#include <cstdint>

namespace qel::app {

std::string doubledQuotes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out.push_back(c);
        if (c == '\'') {
            out.push_back('\'');
        }
    }
    return out;
}

std::string_view trimmedControl(std::string_view text)
{
    // Where char is signed, the bytes of multi-byte UTF-8 characters are negative; without the
    // cast they would count as control codes and be trimmed.
    auto isControl = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && isControl(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isControl(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool isIntegerText(std::string_view text)
{
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Testing ptr against end refuses "17x", and ec refuses 2147483648, one above the 32-bit
    // range. Leading blanks fail too, as from_chars skips none.
    return !text.empty() && ec == std::errc() && ptr == end && text.front() != '+';
}

} // namespace qel::app
