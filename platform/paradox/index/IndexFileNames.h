// IndexFileNames: the names of a table's index files. A table "T.DB" keeps its primary
// index in "T.PX", a single-field index on field nn (two hex digits, so that every one of the
// 255 possible fields has a name) in "T.Xnn" with its tree "T.Ynn", and its named indexes in
// "T.XGn"/"T.YGn", n counting from 0 in the order they were added. Names are matched without
// regard to case; new files take the letter case of the table file's extension.
// Usage: for (const auto& f : listIndexFiles("/data/C.DB")) use(f.path, f.kind, f.number);
#pragma once

#include "platform/paradox/AsciiCase.h"
#include "platform/paradox/index/IndexDefinition.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qel::paradox {

struct IndexFileName
{
    std::filesystem::path path;
    IndexDefinition::Kind kind = IndexDefinition::Secondary;
    int number = 0; // Xnn: the table field number nn; XGn: n; PX: 0
};

// The .PX, .Xnn and .XGn files beside dbFile whose base name is the table's (without regard to
// case): the .PX first, then .XGn by n, then .Xnn by nn. Of names that differ only in case the
// first in byte order counts. A directory that cannot be read gives ParadoxError(Io).
std::vector<IndexFileName> listIndexFiles(const std::filesystem::path& dbFile);

// Extensions without the dot, upper case: "PX", "X0A", "XG1"; tree files "Y0A", "YG1".
std::string indexExtension(IndexDefinition::Kind kind, int number);
std::string treeExtension(IndexDefinition::Kind kind, int number);

// The path for a new index file beside dbFile: an existing file of that name in any case, else
// the table's base name with the extension in the case of the table file's extension.
std::filesystem::path indexFilePath(const std::filesystem::path& dbFile, const std::string& extension);

} // namespace qel::paradox
