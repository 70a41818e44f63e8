// StatementText: small text routines used wherever a user's text goes into a statement or a
// filter expression: ASCII-only case conversion (only a-z / A-Z change; accented letters and
// every other byte stay), doubling of single quotes, and the trim of codes 0 to 32.
// Usage: std::string pattern = doubledQuotes(asciiUpper(typed));
#pragma once

#include <string>
#include <string_view>

namespace qel::app {

std::string asciiUpper(std::string_view text);
std::string asciiLower(std::string_view text);
// Every ' becomes ''.
std::string doubledQuotes(std::string_view text);
// Removes the leading and trailing characters whose codes are 0 to 32.
std::string_view trimmedControl(std::string_view text);
// True when text is a decimal 32-bit integer as the engine writes one: an optional '-' and digits.
bool isIntegerText(std::string_view text);

} // namespace qel::app
