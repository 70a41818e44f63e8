// Configuration: the two entries of the program's configuration file, read once at start-up:
// [Database] Path, the catalogue directory (capacity 80, given a trailing '/' when it lacks
// one and has room), and [Help] File Name, the help file (capacity 80). Missing entries read
// empty; an empty path becomes "/". Values are used as they stand (no validation).
// Usage: Configuration c = readConfigurationFile(configurationFileName(dir, base));
//        database->Params = {c.databaseParam()};
#pragma once

#include "app/ShortString.h"

#include <string>

namespace qel::app {

struct Configuration
{
    ShortString<80> DatabasePath;
    ShortString<80> HelpFileName;

    // The connection's one parameter line: "Path=" followed by DatabasePath.
    std::string databaseParam() const { return "Path=" + DatabasePath.str(); }
};

// The driver name of the catalogue connection.
inline constexpr const char* CatalogueDriverName = "STANDARD";

// Applies the trailing-separator rule to a configured directory value.
ShortString<80> databasePathFrom(const std::string& configuredValue);

// Reads the configuration file; a missing file gives empty values (DatabasePath "/").
Configuration readConfigurationFile(const std::string& fileName);

} // namespace qel::app
