// CatalogueFixture: fixture catalogues written with the table writer.
#include "tests/data/support/CatalogueFixture.h"

#include "platform/paradox/AsciiCase.h"

#include <QCryptographicHash>

#include <fstream>
#include <iterator>

namespace qel::data::testing {

namespace fs = std::filesystem;

// Builds fixed fixture records in memory and takes fingerprints of the files that a directory of
// tables holds. The records go to the table writer as plain data, and the extension list names the
// file kinds to compare. A test fingerprints a directory before and after an operation and
// compares the two maps, so a file that was changed, added or removed shows up as a difference.
CatalogueData smallCatalogue()
{
    CatalogueData d;
    d.perfumes = {
        { 1,
          "Zephyr Blanc",
          "eau de toilette",
          "green and airy",
          "Ines Varo",
          "Odile Marr",
          "Verrerie Sud",
          "bergamot, vetiver",
          "Notes, 1998",
          "QP-00001" },
        { 2, "L'Heure Verte", "eau de parfum", "galbanum", "Ines Varo", "", "", "galbanum, iris", "", "QP-00002" },
        { 3, "ambre nuit", "extrait", "warm amber", "Paul Serre", "", "", "labdanum", "", "QP-00003" },
        { 4, "\xC3\x89t\xC3\xA9 Dor\xC3\xA9", "cologne", "citrus", "", "", "", "", "", "QP-00004" },
        { 5, "Brume", "eau de toilette", "", "", "", "", "", "", "QP-00005" },
        { 6, "Cuir Fum\xC3\xA9", "eau de parfum", "smoky leather", "", "", "", "birch tar", "", "QP-00006" },
        { 7, "Ambre Nuit", "eau de parfum", "amber, lighter", "Paul Serre", "", "", "labdanum", "", "QP-00007" },
    };
    // Primary order (by ID) differs from name order on purpose.
    d.suppliers = {
        { 11, "Abc Maison", "1 rue Haute", "Lyon", "France", "04 11" },
        { 12, "Acacia Verre", "2 Quay", "Leeds", "England", "0113" },
        { 13, "abe Essences", "3 Via Nova", "Parma", "Italy", "0521" },
        { 14, "Aaron Flacons", "4 Strasse", "Kiel", "Germany", "0431" },
    };
    // Perfume 6 has no link at all, and perfume 5 links to firm 99, which is not among the
    // suppliers above, so lookups meet both an empty and an unmatched case.
    d.links = {
        { 1, 11, "B" }, { 1, 12, "S" }, { 1, 13, "S" }, { 2, 14, "B" }, { 3, 11, "S" },
        { 3, 12, "B" }, { 4, 13, "B" }, { 5, 99, "S" }, { 7, 12, "S" },
    };
    // The second value restarts at 1 for each perfume: perfume 1 has synonyms 1 and 2, perfume 3
    // has synonym 1.
    d.synonyms = {
        { 1, 1, "Zephyr", "ZB" },
        { 1, 2, "Blanc Zephyr", "BZ" },
        { 3, 1, "Nuit d'Ambre", "NA" },
    };
    return d;
}

const std::vector<std::string>& indexedCatalogueExtensions()
{
    static const std::vector<std::string> extensions = { ".db", ".mb", ".px", ".xg0", ".xg1", ".yg0", ".yg1" };
    return extensions;
}

std::map<std::string, std::string> fingerprintFiles(const fs::path& dir, const std::vector<std::string>& extensions)
{
    // An ordered map keyed by name makes two results comparable with ==, whatever order the
    // directory iterator yields its entries in.
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // Both sides are folded, so "SUPPLIER.DB" matches ".db"; the key below keeps the file
        // name's own case. Subdirectories are not entered.
        const std::string ext = paradox::lowerAscii(entry.path().extension().string());
        bool wanted = false;
        for (const auto& e : extensions) {
            wanted = wanted || paradox::lowerAscii(e) == ext;
        }
        if (!wanted || !entry.is_regular_file()) {
            continue;
        }
        // Binary mode keeps the bytes as they are on disk, without newline translation.
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        out[entry.path().filename().string()]
            = QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
                  .toHex()
                  .toStdString();
    }
    return out;
}

} // namespace qel::data::testing
