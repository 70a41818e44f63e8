// IndexCheck: existence tests of "material.db" and "material.xg1".
#include "app/IndexCheck.h"

#include "platform/data/FileNames.h"

#include <filesystem>
#include <system_error>

namespace qel::app {

bool catalogueFileExists(const std::string& fileName)
{
    const auto found = data::findFileNoCase(std::filesystem::path(fileName));
    std::error_code ec;
    return found && std::filesystem::is_regular_file(*found, ec);
}

bool indexRebuildNeeded(const std::string& databasePath)
{
    // The directory, a separator and the file name; with a trailing separator already in the
    // directory the doubled one reads as one.
    return catalogueFileExists(databasePath + "/material.db") && !catalogueFileExists(databasePath + "/material.xg1");
}

} // namespace qel::app
