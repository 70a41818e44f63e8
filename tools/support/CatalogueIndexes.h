// CatalogueIndexes: adds the catalogue's nine indexes to the four closed tables of a directory,
// in the order the program's index rebuild adds them, through the dataset layer's AddIndex.
// Used by make-sample-catalogue and the benchmarks that build catalogues of their own.
// Usage: qel::tools::addCatalogueIndexes(dir, password);
#pragma once

#include <filesystem>
#include <string>

namespace qel::tools {

// Gives the session the password, then adds every index; AddIndex's errors (EDatabaseError,
// naming the table) propagate. The primary ones replace the .PX written with each table.
void addCatalogueIndexes(const std::filesystem::path& directory, const std::string& password);

} // namespace qel::tools
