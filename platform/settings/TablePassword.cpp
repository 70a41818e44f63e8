// TablePassword: the password setting from the environment or a private file.
#include "platform/settings/TablePassword.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace qel::settings {

// Takes the password from the environment or from a private file. A variable that is set wins even
// when it is empty, so the file is then not consulted. The folder comes from XDG_CONFIG_HOME if
// that is non-empty, or else from HOME; with neither, the result is empty, as it is for a missing
// file.
std::string readTablePasswordSetting()
{
    if (const char* env = std::getenv("QEL_TABLE_PASSWORD")) {
        return env;
    }
    std::filesystem::path dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        dir = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = std::filesystem::path(home) / ".config";
    } else {
        return {};
    }
    const auto file = dir / "qel" / "table-password";
    struct stat st
    {
    };
    if (::stat(file.c_str(), &st) != 0) {
        return {};
    }
    if ((st.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        std::fprintf(
            stderr, "qel: ignoring %s: other users can read it (make it private with chmod 600)\n", file.c_str());
        return {};
    }
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    // getline drops only the \n, so a file with Windows line ends would otherwise leave a \r in
    // the password.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

} // namespace qel::settings
