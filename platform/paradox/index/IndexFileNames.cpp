// IndexFileNames: finding and naming the index files beside a table.
#include "platform/paradox/index/IndexFileNames.h"

#include "platform/paradox/AsciiCase.h"
#include "platform/paradox/FileLookup.h"
#include "platform/paradox/ParadoxError.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <system_error>

namespace qel::paradox {

namespace fs = std::filesystem;

namespace {

// Finds the index files that sit beside a table and works out the names for new ones. Listing
// reads the table's directory, keeps the names whose base matches the table's, classifies them by
// extension and orders them through a map keyed by rank and number. Naming runs the other way,
// from kind and number to an extension and from there to a path, where a file already on disk
// takes precedence over a new name. Nothing is remembered between calls, so the answers follow the
// directory as it stands.
int hexDigit(char c)
{
    c = lowerAscii(c);
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Classifies an extension (without the dot); false for anything that is not an index file.
bool classify(std::string_view ext, IndexDefinition::Kind& kind, int& number)
{
    if (ext.size() == 2 && lowerAscii(ext[0]) == 'p' && lowerAscii(ext[1]) == 'x') {
        kind = IndexDefinition::Primary;
        number = 0;
        return true;
    }
    // G is not a hex digit, so an extension that matches here cannot also match the Xnn form
    // below.
    if (ext.size() == 3 && lowerAscii(ext[0]) == 'x' && lowerAscii(ext[1]) == 'g' && ext[2] >= '0' && ext[2] <= '9') {
        kind = IndexDefinition::Group;
        number = ext[2] - '0';
        return true;
    }
    if (ext.size() == 3 && lowerAscii(ext[0]) == 'x' && hexDigit(ext[1]) >= 0 && hexDigit(ext[2]) >= 0) {
        kind = IndexDefinition::Secondary;
        // "X1F" gives 1 * 16 + 15 = 31. "X00" is refused because field numbers start at 1; kind
        // and number are already set by then, so they count only when the result is true.
        number = hexDigit(ext[1]) * 16 + hexDigit(ext[2]);
        return number > 0;
    }
    return false;
}

} // namespace

std::vector<IndexFileName> listIndexFiles(const fs::path& dbFile)
{
    fs::path dir = dbFile.parent_path();
    // A bare name such as "C.DB" has an empty parent path, which cannot be opened as a directory.
    if (dir.empty()) {
        dir = ".";
    }
    const std::string stem = dbFile.stem().string();
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        throw ParadoxError(ReadError::Io, dir, "cannot list the directory: " + ec.message());
    }
    std::vector<std::string> names;
    for (const fs::directory_entry& e : it) {
        std::error_code typeEc;
        // With the error code overload an entry whose type cannot be read is passed over instead
        // of ending the listing with an exception.
        if (e.is_regular_file(typeEc)) {
            names.push_back(e.path().filename().string());
        }
    }
    // Directory order is unspecified. Sorting first makes the emplace below, which keeps the entry
    // already there, settle on "T.PX" rather than "t.px" on every run.
    std::sort(names.begin(), names.end());
    // Key: kind and number; the first name in byte order wins.
    std::map<std::pair<int, int>, IndexFileName> found;
    for (const std::string& name : names) {
        const auto dot = name.rfind('.');
        if (dot == std::string::npos || !equalsNoCase(std::string_view(name).substr(0, dot), stem)) {
            continue;
        }
        IndexFileName f;
        if (!classify(std::string_view(name).substr(dot + 1), f.kind, f.number)) {
            continue;
        }
        f.path = dir / name;
        // Listing order: PX, then XGn, then Xnn.
        const int rank = f.kind == IndexDefinition::Primary ? 0 : f.kind == IndexDefinition::Group ? 1 : 2;
        found.emplace(std::make_pair(rank, f.number), f);
    }
    std::vector<IndexFileName> out;
    for (auto& [key, f] : found) {
        out.push_back(f);
    }
    return out;
}

std::string indexExtension(IndexDefinition::Kind kind, int number)
{
    char buf[8];
    switch (kind) {
    case IndexDefinition::Primary:
        return "PX";
    case IndexDefinition::Group:
        std::snprintf(buf, sizeof buf, "XG%d", number);
        return buf;
    case IndexDefinition::Secondary:
        break;
    }
    // Two hex digits: field 10 gives "X0A", field 255 gives "XFF".
    std::snprintf(buf, sizeof buf, "X%02X", static_cast<unsigned>(number & 0xFF));
    return buf;
}

std::string treeExtension(IndexDefinition::Kind kind, int number)
{
    std::string ext = indexExtension(kind, number);
    if (kind != IndexDefinition::Primary) {
        ext[0] = 'Y';
    }
    return ext;
}

fs::path indexFilePath(const fs::path& dbFile, const std::string& extension)
{
    const fs::path dir = dbFile.parent_path();
    const std::string tableExt = dbFile.extension().string();
    // One lower-case letter is enough: beside "T.Db" the extension is written in lower case.
    const bool lowerCase = std::any_of(tableExt.begin(), tableExt.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    std::string ext = extension;
    for (char& c : ext) {
        c = lowerCase ? lowerAscii(c) : upperAscii(c);
    }
    const std::string name = dbFile.stem().string() + "." + ext;
    if (auto existing = findFileNoCase(dir.empty() ? fs::path(".") : dir, name)) {
        // The search ran in "." for a bare table name; dropping the directory again gives the
        // caller a bare name back.
        return dir.empty() ? existing->filename() : *existing;
    }
    return dir / name;
}

} // namespace qel::paradox
