// ProgramLocation: splitting the program file's path into directory and base name.
#include "app/ProgramLocation.h"

#include <QCoreApplication>

namespace qel::app {

namespace {
std::optional<std::string>& programFileOverride()
{
    static std::optional<std::string> path;
    return path;
}
} // namespace

std::string programFilePath()
{
    if (programFileOverride()) {
        return *programFileOverride();
    }
    return QCoreApplication::applicationFilePath().toStdString();
}

void overrideProgramFilePath(std::optional<std::string> path)
{
    programFileOverride() = std::move(path);
}

ProgramLocation programLocation(std::string_view programFilePath)
{
    ProgramLocation loc;
    loc.ExeDirectory = programFilePath;
    const std::string& full = loc.ExeDirectory.str();
    const std::size_t slash = full.rfind('/');

    // The file name: everything after the last separator, cut to 40, then cut before its first dot.
    loc.ExeBaseName = std::string_view(full).substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string& name = loc.ExeBaseName.str();
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos) {
        loc.ExeBaseName = std::string_view(name).substr(0, dot);
    }

    // The directory: everything up to and including the last separator.
    loc.ExeDirectory = slash == std::string::npos ? std::string_view() : std::string_view(full).substr(0, slash + 1);
    return loc;
}

std::string configurationFileName(const ShortString<80>& exeDirectory, const ShortString<40>& exeBaseName)
{
    return exeDirectory.str() + exeBaseName.str() + ".INI";
}

} // namespace qel::app
