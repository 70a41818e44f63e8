// CatalogueFixture: writes small catalogues of the four tables (MATERIAL, SUPPLIER, MATSUPP,
// SYNON) with chosen records through the table writer, adds the nine catalogue indexes
// through TTable::AddIndex, and takes fingerprints of files to show they were not changed.
// Usage:
//   TempDir dir;
//   CatalogueData data = smallCatalogue();
//   writeCatalogue(dir.path(), data, {.password = "amber5"});
//   addCatalogueIndexes(dir.path());             // the nine indexes, as the index rebuild adds them
//   auto before = fingerprintFiles(dir.path(), {".db", ".mb"});
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qel::data::testing {

struct MaterialRecord
{
    std::int32_t id = 0;
    std::string name;
    std::string type;
    std::string odour; // memo
    std::string creat1;
    std::string desin1;
    std::string glasw1;
    std::string composition; // memo
    std::string literature; // memo
    std::string materialId; // catalogue reference ("QP-00012")
};

struct SupplierRecord
{
    std::int32_t id = 0;
    std::string name;
    std::string address;
    std::string city;
    std::string country;
    std::string phone;
};

struct LinkRecord
{
    std::int32_t materialId = 0;
    std::int32_t supplierId = 0;
    std::string supplierType; // "B" brand, "S" sales
};

struct SynonymRecord
{
    std::int32_t materialId = 0;
    std::int32_t pos = 0;
    std::string name;
    std::string sf;
};

struct CatalogueData
{
    std::vector<MaterialRecord> materials;
    std::vector<SupplierRecord> suppliers;
    std::vector<LinkRecord> links;
    std::vector<SynonymRecord> synonyms;
};

struct CatalogueOptions
{
    std::string password; // empty: tables unprotected
    bool upperCaseNames = true; // MATERIAL.DB etc.; false: material.db
    bool withSynonyms = true; // false: no SYNON.DB at all
};

// Writes the four tables (keyed on their first fields) into dir. Empty texts are stored blank.
void writeCatalogue(const std::filesystem::path& dir, const CatalogueData& data, const CatalogueOptions& options = {});

// A small catalogue: six perfumes (two names that differ only in case, one with a quote, one
// with accents, one without links), four firms named aa.., abc.., abe.., ac.., links of both
// kinds, and synonyms.
CatalogueData smallCatalogue();

// One step of the index rebuild's build list.
struct IndexStep
{
    std::string table; // as named: "supplier.db"
    std::string name; // "supname"
    std::string fields; // "Name"
    bool primary = false;
};
// The nine catalogue indexes in build order.
const std::vector<IndexStep>& catalogueIndexSteps();
// Adds them through TTable::AddIndex over the directory (the session must hold the password).
void addCatalogueIndexes(const std::filesystem::path& dir);

// SHA-256 of each file in dir whose extension (without regard to case) is in extensions,
// keyed by file name.
std::map<std::string, std::string> fingerprintFiles(const std::filesystem::path& dir,
                                                    const std::vector<std::string>& extensions);

} // namespace qel::data::testing
