// IndexCheck: start-up's test whether the catalogue's indexes must be rebuilt: the perfume
// table "material.db" is present in the database directory and its secondary index file
// "material.xg1" is not. Both names are looked up without regard to case; a directory of
// that name does not count as the file.
// Usage: if (indexRebuildNeeded(DatabasePath.str())) IndexForm->RebuildIndexes();
#pragma once

#include <string>

namespace qel::app {

bool indexRebuildNeeded(const std::string& databasePath);

// True when the file exists (found without regard to case) and is no directory.
bool catalogueFileExists(const std::string& fileName);

} // namespace qel::app
