// read_bench: reading speed of the Paradox reader on a large catalogue, against pxlib and
// against the bare cost of reading the same bytes.
// Builds a synthetic catalogue of 100,000 perfumes in a temporary folder (removed on every
// path), then prints, for MATERIAL.DB: our time and pxlib's to read every record's non-memo
// fields, our time with the memos included, open() alone, and the time to read the files raw
// (into memory, touching every byte), with the ratios. Each figure is the median of five
// interleaved rounds. Our reader decrypts on several threads, pxlib and the raw read on one:
// the figures are given twice, with the threads our reader uses here and with this process
// kept on one processor. Both readers' non-memo cells are checked to be the same. Asserts
// nothing.
// Usage: read_bench [PERFUMES]
extern "C" {
#include <paradox.h>
}

#include "bench/BenchSupport.h"
#include "platform/paradox/ParallelFor.h"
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

double seconds(const std::function<std::size_t()>& body)
{
    const auto start = std::chrono::steady_clock::now();
    g_sink = g_sink + body();
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    return d.count();
}

// Reads every record; hash (when given) takes the non-memo cells as text, blank ones empty.
std::size_t readOurs(const fs::path& db, bool memos, qel::bench::TextHash* hash = nullptr)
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
            if (hash && fields[f].type != FieldType::Memo) {
                hash->add(v.isText() ? v.toText() : v.isInt() ? std::to_string(v.toInt()) : std::string());
            }
        }
    }
    return touched;
}

void quiet(pxdoc_t*, int, const char*, void*) { }

std::size_t readPxlib(const fs::path& db, qel::bench::TextHash* hash = nullptr)
{
    pxdoc_t* px = PX_new2(quiet, nullptr, nullptr, nullptr);
    if (PX_open_file(px, db.c_str()) < 0) {
        PX_delete(px);
        throw std::runtime_error("pxlib cannot open " + db.string());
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
                std::string text;
                if (PX_get_data_alpha(px, p, fields[f].px_flen, &s) > 0 && s) {
                    touched += std::strlen(s);
                    text = s;
                    px->free(px, s);
                }
                if (hash) {
                    hash->add(text);
                }
                break;
            }
            case pxfLong: {
                long v = 0;
                const bool given = PX_get_data_long(px, p, fields[f].px_flen, &v) > 0;
                touched += static_cast<std::size_t>(v);
                if (hash) {
                    hash->add(given ? std::to_string(v) : std::string());
                }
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

// Five interleaved rounds of every measurement, so that a busy machine hurts them all alike;
// prints the medians.
void measure(const fs::path& db, const fs::path& mb, const char* title)
{
    std::vector<double> ours, theirs, oursMemo, openOnly, raw, rawDb;
    for (int round = 0; round < 5; ++round) {
        ours.push_back(seconds([&] { return readOurs(db, false); }));
        theirs.push_back(seconds([&] { return readPxlib(db); }));
        oursMemo.push_back(seconds([&] { return readOurs(db, true); }));
        openOnly.push_back(seconds([&] { return ParadoxTable::open(db, Password)->recordCount(); }));
        raw.push_back(seconds([&] { return readRaw({ db, mb }); }));
        rawDb.push_back(seconds([&] { return readRaw({ db }); }));
    }
    using qel::bench::median;
    std::printf("\n%s: ours on up to %zu threads, pxlib and the raw read on one; medians of 5 rounds (%s)\n",
                title,
                qel::paradox::workerThreads(),
                qel::bench::loadNote().c_str());
    std::printf("  ours, non-memo fields:        %8.1f ms\n", median(ours) * 1e3);
    std::printf("  pxlib, non-memo fields:       %8.1f ms   pxlib / ours = %.2f (goal >= 3)\n",
                median(theirs) * 1e3,
                median(theirs) / median(ours));
    std::printf("  ours, memos included:         %8.1f ms\n", median(oursMemo) * 1e3);
    std::printf("  ours, open() alone:           %8.1f ms\n", median(openOnly) * 1e3);
    std::printf("  raw read of .DB + .MB:        %8.1f ms   ours with memos / raw = %.2f (goal <= 4)\n",
                median(raw) * 1e3,
                median(oursMemo) / median(raw));
    std::printf("  raw read of .DB alone:        %8.1f ms   ours without memos / raw .DB = %.2f\n",
                median(rawDb) * 1e3,
                median(ours) / median(rawDb));
}

} // namespace

int main(int argc, char** argv)
{
    const int perfumes = argc > 1 ? std::atoi(argv[1]) : 100000;
    try {
        qel::bench::TempFolder dir("qel-read-bench");
        std::printf("building a catalogue of %d perfumes in %s ...\n", perfumes, dir.path().c_str());
        const auto build = std::chrono::steady_clock::now();
        qel::tools::writeCatalogue(dir.path(), qel::tools::makeSyntheticCatalogue(perfumes), { .password = Password });
        const std::chrono::duration<double> built = std::chrono::steady_clock::now() - build;
        const fs::path db = dir.path() / "MATERIAL.DB";
        const fs::path mb = dir.path() / "MATERIAL.MB";
        std::printf("written in %.2f s: MATERIAL.DB %ju bytes, MATERIAL.MB %ju bytes\n",
                    built.count(),
                    static_cast<std::uintmax_t>(fs::file_size(db)),
                    static_cast<std::uintmax_t>(fs::file_size(mb)));

        PX_boot();
        qel::bench::TextHash ourCells, theirCells;
        readOurs(db, false, &ourCells);
        readPxlib(db, &theirCells);
        std::printf("both readers give the same non-memo cells: %s\n",
                    ourCells.value() == theirCells.value() ? "yes" : "NO");
        measure(db, mb, "all threads");
        qel::bench::pinToOneProcessor();
        measure(db, mb, "one processor");
        PX_shutdown();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "read_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
