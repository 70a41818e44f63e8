// CatalogueData: the records of a perfume catalogue in memory, before they are written as the
// four Paradox tables (MATERIAL.DB, SUPPLIER.DB, MATSUPP.DB, SYNON.DB). Text is UTF-8.
// Filled from the sample source files (SampleSource) or made up (SyntheticCatalogue), written
// by CatalogueWriter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qel::tools {

struct PerfumeRecord
{
    std::int32_t id = 0;
    std::string name;
    std::string type;
    std::string odour; // memo
    std::string creator; // Creat1
    std::string designer; // Desin1
    std::string glassware; // Glasw1
    std::string composition; // memo
    std::string literature; // memo
    std::string materialCode; // MaterialID, a catalogue reference such as "QP-01007"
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
    std::string supplierType; // "B" brand, "S" sales firm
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
    std::vector<PerfumeRecord> perfumes;
    std::vector<SupplierRecord> suppliers;
    std::vector<LinkRecord> links;
    std::vector<SynonymRecord> synonyms;
};

} // namespace qel::tools
