// Configuration: reading [Database] Path and [Help] File Name.
#include "app/Configuration.h"

#include "app/ProfileFile.h"

namespace qel::app {

ShortString<80> databasePathFrom(const std::string& configuredValue)
{
    ShortString<80> path(configuredValue);
    // An empty value counts as not ending in a separator; a full one has no room for one.
    if (path.lastByte() != '/' && !path.full()) {
        path.append("/");
    }
    return path;
}

Configuration readConfigurationFile(const std::string& fileName)
{
    const ProfileFile profile(fileName);
    Configuration config;
    config.DatabasePath = databasePathFrom(profile.readString("Database", "Path", ""));
    config.HelpFileName = profile.readString("Help", "File Name", "");
    return config;
}

} // namespace qel::app
