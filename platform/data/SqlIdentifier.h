// SqlIdentifier: a name as a quoted identifier of the local SQL dialect (SQLite): in double
// quotes, each double quote inside doubled, so that no name can end the identifier early.
// Usage: exec("DROP TABLE temp." + quoteIdentifier(name));
#pragma once

#include <string>
#include <string_view>

namespace qel::data {

inline std::string quoteIdentifier(std::string_view name)
{
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    return out + "\"";
}

} // namespace qel::data
