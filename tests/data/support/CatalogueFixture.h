// CatalogueFixture: writes small catalogues of the four tables (MATERIAL, SUPPLIER, MATSUPP,
// SYNON) with chosen records in the shape of the shipped catalogue (app/catalogue, through the
// sample tool's writer), adds the nine catalogue indexes through TTable::AddIndex, and takes
// fingerprints of files to show they were not changed.
// Usage:
//   TempDir dir;
//   CatalogueData data = smallCatalogue();
//   writeCatalogue(dir.path(), data, {.password = "amber5"});
//   addCatalogueIndexes(dir.path());             // the nine indexes, as the index rebuild adds them
//   auto before = fingerprintFiles(dir.path(), {".db", ".mb"});
#pragma once

#include "app/catalogue/CatalogueIndexes.h"
#include "tools/support/CatalogueWriter.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qel::data::testing {

// The records are the catalogue tools' own, so fixtures and sample catalogues share one shape.
using tools::CatalogueData;
using tools::LinkRecord;
using tools::PerfumeRecord;
using tools::SupplierRecord;
using tools::SynonymRecord;

// Password, file-name case (upper by default) and whether SYNON.DB is written at all.
using CatalogueOptions = tools::CatalogueFiles;

// Writes the four tables (keyed on their first fields) into a directory: the sample tool's writer.
using tools::writeCatalogue;

// A small catalogue: six perfumes (two names that differ only in case, one with a quote, one
// with accents, one without links), four firms named aa.., abc.., abe.., ac.., links of both
// kinds, and synonyms.
CatalogueData smallCatalogue();

// Adds the nine catalogue indexes in build order through TTable::AddIndex over a directory
// (the session must hold the password): the program's own list.
using catalogue::addCatalogueIndexes;

// The extensions of every file that writeCatalogue and addCatalogueIndexes leave: tables, memos,
// primary indexes and the two group indexes with their trees.
const std::vector<std::string>& indexedCatalogueExtensions();

// SHA-256 of each file in dir whose extension (without regard to case) is in extensions,
// keyed by file name.
std::map<std::string, std::string> fingerprintFiles(const std::filesystem::path& dir,
                                                    const std::vector<std::string>& extensions);

} // namespace qel::data::testing
