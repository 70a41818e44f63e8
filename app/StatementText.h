// StatementText: small text routines used wherever a user's text goes into a statement or a
// filter expression: doubling of single quotes, the trim of codes 0 to 32 and the integer test.
// Case conversion of the ASCII letters is the data layer's (platform/data/FileNames.h).
// Usage: std::string pattern = doubledQuotes(data::upperAscii(typed));
#pragma once

#include <string>
#include <string_view>

namespace qel::app {

// Every ' becomes ''.
std::string doubledQuotes(std::string_view text);
// Removes the leading and trailing characters whose codes are 0 to 32.
std::string_view trimmedControl(std::string_view text);
// True when text is a decimal 32-bit integer as the engine writes one: an optional '-' and digits.
bool isIntegerText(std::string_view text);

} // namespace qel::app
