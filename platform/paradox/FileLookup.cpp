// FileLookup: case-insensitive file lookup over one directory listing.
#include "platform/paradox/FileLookup.h"

#include "platform/paradox/AsciiCase.h"

#include <string>
#include <system_error>

namespace qel::paradox {

// Tries the name as spelled first and lists the directory only when that fails. Filesystem errors
// go into ec instead of being thrown, so an unreadable directory gives nullopt.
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
        // Listing order is unspecified; keeping the smallest name makes the choice repeatable.
        if (equalsNoCase(entry, name) && (!best || entry < *best)) {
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
    // A bare "material.db" has an empty parent, which cannot be listed, so "." stands in and the
    // result becomes "./material.db".
    const auto dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    return findFileNoCase(dir, file.filename().string());
}

} // namespace qel::paradox
