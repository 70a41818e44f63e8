// ProgramLocation: the program's directory and base name, worked out from the full path of
// the program file in the fixed capacities of the main window's fields. The full path is cut
// to 80 characters first, so both parts come from those characters only; the base name is the
// file name (cut to 40) up to its first dot, or the whole (cut) name when it holds no dot, as
// program files here carry no extension: /opt/qel/qeldemo reads /opt/qel/qeldemo.INI.
// Usage: auto loc = programLocation(QCoreApplication::applicationFilePath().toStdString());
//        std::string ini = configurationFileName(loc.ExeDirectory, loc.ExeBaseName);
#pragma once

#include "app/ShortString.h"

#include <optional>
#include <string>
#include <string_view>

namespace qel::app {

struct ProgramLocation
{
    ShortString<80> ExeDirectory; // ends in '/' for an ordinary path
    ShortString<40> ExeBaseName;
};

ProgramLocation programLocation(std::string_view programFilePath);

// The full path of the running program file (QCoreApplication::applicationFilePath()), or the
// path set by overrideProgramFilePath. Tests point the program at a directory of their own.
std::string programFilePath();
void overrideProgramFilePath(std::optional<std::string> path);

// ExeDirectory + ExeBaseName + ".INI"; never cut.
std::string configurationFileName(const ShortString<80>& exeDirectory, const ShortString<40>& exeBaseName);

} // namespace qel::app
