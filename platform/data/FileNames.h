// FileNames: how the dataset layer compares the names of files, tables, fields and settings:
// the ASCII letters without regard to case whatever the locale, other bytes as they are; and
// finding a file in a directory the same way. The rules are the file layer's, so a name the
// program compares matches the file the tables are read from.
// Usage: if (equalsNoCase(section, "Database")) ...; auto db = findFileNoCase(dir, "material.db");
//        auto key = upperAscii(typed);
#pragma once

#include "platform/paradox/AsciiCase.h"
#include "platform/paradox/FileLookup.h"

namespace qel::data {

using paradox::equalsNoCase;
using paradox::findFileNoCase;
using paradox::lowerAscii;
using paradox::upperAscii;

} // namespace qel::data
