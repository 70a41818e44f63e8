// make-sample-catalogue: writes a perfume catalogue as the four password-protected Paradox
// tables MATERIAL.DB, SUPPLIER.DB, MATSUPP.DB and SYNON.DB with their memo and primary index
// files, then adds the catalogue's nine indexes through the dataset layer's AddIndex.
// Usage: make-sample-catalogue DIR [--perfumes N] [--sample SOURCEDIR] [--no-indexes]
//   without --perfumes: the sample catalogue from the source files (sample/*.tsv)
//   --perfumes N: a synthetic catalogue of N perfumes (about N/10 firms, 1-4 links each)
//   --no-indexes: only the tables and their primary indexes
// The tables' password is the table password setting (QEL_TABLE_PASSWORD or the password
// file); without one the tool refuses to run. Exit status 0 on success, 1 on any error, 2 on
// bad arguments.
#include "app/catalogue/CatalogueIndexes.h"
#include "platform/data/TSession.h"
#include "platform/paradox/AsciiCase.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/settings/TablePassword.h"
#include "tools/support/CatalogueWriter.h"
#include "tools/support/SampleSource.h"
#include "tools/support/SyntheticCatalogue.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Removes the index and validity files of the four tables from an earlier run, so that the
// indexes added afterwards are the only ones (an old .XG0 would otherwise push a new index to
// .XG1 and keep stale entries).
void removeOldIndexFiles(const fs::path& directory)
{
    std::vector<fs::path> doomed;
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string stem = qel::paradox::lowerAscii(entry.path().stem().string());
        const std::string ext = qel::paradox::lowerAscii(entry.path().extension().string());
        const bool ours = stem == "material" || stem == "supplier" || stem == "matsupp" || stem == "synon";
        const bool index = ext == ".px" || ext == ".val" || (ext.size() == 4 && (ext[1] == 'x' || ext[1] == 'y'));
        if (ours && index && entry.is_regular_file()) {
            doomed.push_back(entry.path());
        }
    }
    for (const auto& p : doomed) {
        fs::remove(p);
    }
}

int usage()
{
    std::fprintf(stderr, "usage: make-sample-catalogue DIR [--perfumes N] [--sample SOURCEDIR] [--no-indexes]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    fs::path directory;
    fs::path sampleDir;
    int perfumes = -1;
    bool indexes = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-indexes") {
            indexes = false;
        } else if (arg == "--perfumes" && i + 1 < argc) {
            const std::string n = argv[++i];
            const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), perfumes);
            if (ec != std::errc() || end != n.data() + n.size() || perfumes < 0) {
                std::fprintf(stderr, "make-sample-catalogue: --perfumes needs a number of 0 or more\n");
                return 2;
            }
        } else if (arg == "--sample" && i + 1 < argc) {
            sampleDir = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && directory.empty()) {
            directory = arg;
        } else {
            return usage();
        }
    }
    if (directory.empty()) {
        return usage();
    }

    const std::string password = qel::settings::readTablePasswordSetting();
    if (password.empty()) {
        std::fprintf(stderr,
                     "make-sample-catalogue: no table password is set; set QEL_TABLE_PASSWORD or write it to "
                     "~/.config/qel/table-password\n");
        return 1;
    }

    try {
        qel::tools::CatalogueData data;
        if (perfumes >= 0) {
            data = qel::tools::makeSyntheticCatalogue(perfumes);
        } else {
            if (sampleDir.empty()) {
                sampleDir = qel::tools::findSampleSource(argv[0]);
            }
            if (sampleDir.empty()) {
                std::fprintf(stderr, "make-sample-catalogue: no sample source found; name it with --sample\n");
                return 1;
            }
            data = qel::tools::loadSampleSource(sampleDir);
        }
        fs::create_directories(directory);
        removeOldIndexFiles(directory);
        const auto written = qel::tools::writeCatalogue(directory, data, { .password = password });
        for (const auto& t : written) {
            std::printf("%s: %zu records\n", t.dbFile.c_str(), t.recordCount);
        }
        if (indexes) {
            qel::data::Session().AddPassword(password);
            qel::catalogue::addCatalogueIndexes(directory);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-sample-catalogue: %s\n", e.what());
        return 1;
    }
    return 0;
}
