// FileLookup: finds a file in a directory without regard to case, as Windows would.
// An exact match wins; otherwise the one entry whose name matches case-insensitively (ASCII
// folding), the first in byte order when several do.
// Usage: auto p = findFileNoCase("/data", "material.db"); if (p) open(*p);
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace qel::paradox {

std::optional<std::filesystem::path> findFileNoCase(const std::filesystem::path& directory, std::string_view name);
// Same, for a path whose last component is matched without regard to case.
std::optional<std::filesystem::path> findFileNoCase(const std::filesystem::path& file);

} // namespace qel::paradox
