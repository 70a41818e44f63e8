// FileLookup: case-insensitive file lookup over one directory listing.
#include "platform/paradox/FileLookup.h"

#include <string>
#include <system_error>

namespace qel::paradox {
namespace {

bool equalsAsciiNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::filesystem::path> findFileNoCase(const std::filesystem::path& directory, std::string_view name)
{
    if (name.empty() || name.find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    std::error_code ec;
    const auto exact = directory / std::string(name);
    if (std::filesystem::exists(exact, ec)) {
        return exact;
    }
    std::optional<std::string> best;
    for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (equalsAsciiNoCase(entry, name) && (!best || entry < *best)) {
            best = entry;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return directory / *best;
}

std::optional<std::filesystem::path> findFileNoCase(const std::filesystem::path& file)
{
    const auto dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    return findFileNoCase(dir, file.filename().string());
}

} // namespace qel::paradox
