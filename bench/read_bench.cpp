// read_bench: reading speed of the Paradox reader on a large catalogue, against pxlib and
// against the bare cost of reading the same bytes.
// Builds a synthetic catalogue of 100,000 perfumes in a temporary folder, then prints, for
// MATERIAL.DB: our time and pxlib's to read every record's non-memo fields, our time with the
// memos included, and the time to read the files raw (into memory, touching every byte), with
// the ratios. Each figure is the best of five interleaved rounds. Asserts nothing.
// Usage: read_bench [PERFUMES]
extern "C" {
#include <paradox.h>
}

#include "platform/paradox/read/ParadoxTable.h"
#include "tools/support/CatalogueWriter.h"
#include "tools/support/SyntheticCatalogue.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using qel::paradox::FieldType;
using qel::paradox::ParadoxTable;

namespace {

const char* const Password = "bench1";
volatile std::size_t g_sink = 0; // keeps the reads from being optimised away

double bestSeconds(int runs, const std::function<std::size_t()>& body)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        g_sink = g_sink + body();
        const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
        best = std::min(best, d.count());
    }
    return best;
}

std::size_t readOurs(const fs::path& db, bool memos)
{
    auto table = ParadoxTable::open(db, Password);
    std::size_t touched = 0;
    const auto& fields = table->fields();
    for (std::size_t r = 0; r < table->recordCount(); ++r) {
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (!memos && fields[f].type == FieldType::Memo) {
                continue;
            }
            const auto v = table->value(r, f);
            touched += v.isText() ? v.toText().size() : v.isInt() ? static_cast<std::size_t>(v.toInt()) : 1;
        }
    }
    return touched;
}

void quiet(pxdoc_t*, int, const char*, void*) { }

std::size_t readPxlib(const fs::path& db)
{
    pxdoc_t* px = PX_new2(quiet, nullptr, nullptr, nullptr);
    if (PX_open_file(px, db.c_str()) < 0) {
        std::fprintf(stderr, "pxlib cannot open %s\n", db.c_str());
        std::exit(1);
    }
    PX_set_targetencoding(px, "UTF-8");
    const int fieldCount = PX_get_num_fields(px);
    pxfield_t* fields = PX_get_fields(px);
    std::vector<char> record(static_cast<std::size_t>(PX_get_recordsize(px)));
    std::size_t touched = 0;
    for (int r = 0; r < PX_get_num_records(px); ++r) {
        if (PX_get_record(px, r, record.data()) == nullptr) {
            break;
        }
        int offset = 0;
        for (int f = 0; f < fieldCount; ++f) {
            char* p = record.data() + offset;
            offset += fields[f].px_flen;
            switch (fields[f].px_ftype) {
            case pxfAlpha: {
                char* s = nullptr;
                if (PX_get_data_alpha(px, p, fields[f].px_flen, &s) > 0 && s) {
                    touched += std::strlen(s);
                    px->free(px, s);
                }
                break;
            }
            case pxfLong: {
                long v = 0;
                PX_get_data_long(px, p, fields[f].px_flen, &v);
                touched += static_cast<std::size_t>(v);
                break;
            }
            default:
                break; // memo fields: pxlib cannot read the .MB
            }
        }
    }
    PX_close(px);
    PX_delete(px);
    return touched;
}

std::size_t readRaw(const std::vector<fs::path>& files)
{
    std::size_t sum = 0;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::vector<unsigned char> bytes(fs::file_size(file));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        for (unsigned char c : bytes) {
            sum += c;
        }
    }
    return sum;
}

} // namespace

int main(int argc, char** argv)
{
    const int perfumes = argc > 1 ? std::atoi(argv[1]) : 100000;
    const fs::path dir = fs::temp_directory_path() / ("qel-read-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::printf("building a catalogue of %d perfumes in %s ...\n", perfumes, dir.c_str());
    const auto build = std::chrono::steady_clock::now();
    qel::tools::writeCatalogue(dir, qel::tools::makeSyntheticCatalogue(perfumes), { .password = Password });
    const std::chrono::duration<double> built = std::chrono::steady_clock::now() - build;
    const fs::path db = dir / "MATERIAL.DB";
    const fs::path mb = dir / "MATERIAL.MB";
    std::printf("written in %.2f s: MATERIAL.DB %ju bytes, MATERIAL.MB %ju bytes\n",
                built.count(),
                static_cast<std::uintmax_t>(fs::file_size(db)),
                static_cast<std::uintmax_t>(fs::file_size(mb)));

    PX_boot();
    // Rounds interleave the measurements so that a busy machine hurts them all alike.
    double ours = 1e30;
    double theirs = 1e30;
    double oursMemo = 1e30;
    double openOnly = 1e30;
    double raw = 1e30;
    double rawDb = 1e30;
    for (int round = 0; round < 5; ++round) {
        ours = std::min(ours, bestSeconds(1, [&] { return readOurs(db, false); }));
        theirs = std::min(theirs, bestSeconds(1, [&] { return readPxlib(db); }));
        oursMemo = std::min(oursMemo, bestSeconds(1, [&] { return readOurs(db, true); }));
        openOnly = std::min(openOnly, bestSeconds(1, [&] { return ParadoxTable::open(db, Password)->recordCount(); }));
        raw = std::min(raw, bestSeconds(1, [&] { return readRaw({ db, mb }); }));
        rawDb = std::min(rawDb, bestSeconds(1, [&] { return readRaw({ db }); }));
    }
    PX_shutdown();

    std::printf("ours, non-memo fields:        %8.1f ms\n", ours * 1e3);
    std::printf(
        "pxlib, non-memo fields:       %8.1f ms   pxlib / ours = %.2f (goal >= 3)\n", theirs * 1e3, theirs / ours);
    std::printf("ours, memos included:         %8.1f ms\n", oursMemo * 1e3);
    std::printf("ours, open() alone:           %8.1f ms\n", openOnly * 1e3);
    std::printf("raw read of .DB + .MB:        %8.1f ms   ours with memos / raw = %.2f (goal <= 4)\n",
                raw * 1e3,
                oursMemo / raw);
    std::printf(
        "raw read of .DB alone:        %8.1f ms   ours without memos / raw .DB = %.2f\n", rawDb * 1e3, ours / rawDb);
    fs::remove_all(dir);
    return 0;
}
