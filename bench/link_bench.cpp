// link_bench: the first and the warm statements of the two pages' link lists (a perfume's brand
// and sales firms; a firm's perfumes) through local SQL alone, over a catalogue on disk.
// Every "first" figure is a fresh local SQL engine over the same open tables, so that it pays
// what the main window's first statement pays (registering the tables, the column caches and
// the equality lookups), and is repeated ROUNDS times within the process; "warm" figures reuse
// one engine. The tables are opened (and so read and decrypted) once, before any timing.
// Every statement's answer is checked against the first round's, which asserts nothing but
// prints a warning and fails the run when two rounds disagree.
// Usage: link_bench DIR PASSWORD [ROUNDS]
//   (e.g. QEL_TABLE_PASSWORD=bench2 make-sample-catalogue DIR --perfumes 100000 first)
#include "bench/BenchSupport.h"
#include "platform/data/LocalSql.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TSession.h"
#include "platform/paradox/read/ParadoxTable.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace qel::data;
using qel::bench::median;
using qel::bench::timeMs;

namespace {

std::string firmsStatement(char letter, int perfume)
{
    return std::string("Select m1.ID,m1.Name,m1.Address,m1.City,m1.Country,m1.Phone from Supplier m1, MatSupp m2 "
                       "where m1.ID = m2.SupplierID and m2.SupplierType = '")
        + letter + "' and m2.MaterialID = " + std::to_string(perfume);
}

std::string perfumesStatement(int firm)
{
    return "Select m1.Name,m2.SupplierType AS Brand_Sales,m1.ID,m1.Type,m1.Odour from Material m1, MatSupp m2 "
           "where m1.ID = m2.MaterialID and m2.SupplierID = "
        + std::to_string(firm) + " order by m2.SupplierType, m1.Name";
}

// The rows of an answer as one text, to compare rounds.
std::string answer(const LocalSqlResult& r)
{
    std::string all;
    for (std::size_t row = 0; row < r.rowCount(); ++row) {
        for (int c = 0; c < r.columnCount(); ++c) {
            all += r.isNull(row, c) ? std::string_view("<null>") : r.text(row, c);
            all += '|';
        }
        all += '\n';
    }
    return all;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: link_bench DIR PASSWORD [ROUNDS]\n");
        return 2;
    }
    const int rounds = std::max(5, argc > 3 ? std::atoi(argv[3]) : 9);
    try {
        Session().AddPassword(argv[2]);
        TDatabase db;
        db.SetDatabaseName("QEL");
        db.Params() = { std::string("Path=") + argv[1] };
        for (const char* t : { "Material", "Supplier", "MatSupp" }) {
            (void)db.OpenTableFile(t);
        }
        const int perfumes = static_cast<int>(db.OpenTableFile("Material")->recordCount());
        const int firms = static_cast<int>(db.OpenTableFile("Supplier")->recordCount());
        std::mt19937 rng(7);
        std::vector<int> perfumeIds, firmIds;
        for (int i = 0; i < 50; ++i) {
            perfumeIds.push_back(1 + static_cast<int>(rng() % static_cast<unsigned>(perfumes)));
            firmIds.push_back(1 + static_cast<int>(rng() % static_cast<unsigned>(firms)));
        }
        const LocalSql::TableProvider provider = [&db](const std::string& name) { return db.OpenTableFile(name); };

        std::vector<double> brandFirst, salesFirst, firmFirst, brand, sales, firm;
        std::vector<std::string> expected;
        bool agree = true;
        for (int round = 0; round < rounds; ++round) {
            std::vector<std::string> answers;
            {
                LocalSql sql(provider);
                LocalSqlResult r;
                brandFirst.push_back(timeMs([&] { r = sql.query(firmsStatement('B', perfumeIds[0])); }));
                answers.push_back(answer(r));
                salesFirst.push_back(timeMs([&] { r = sql.query(firmsStatement('S', perfumeIds[0])); }));
                answers.push_back(answer(r));
                std::vector<double> b, s;
                for (std::size_t i = 1; i < perfumeIds.size(); ++i) {
                    b.push_back(timeMs([&] { r = sql.query(firmsStatement('B', perfumeIds[i])); }));
                    answers.push_back(answer(r));
                    s.push_back(timeMs([&] { r = sql.query(firmsStatement('S', perfumeIds[i])); }));
                    answers.push_back(answer(r));
                }
                brand.push_back(median(b));
                sales.push_back(median(s));
            }
            {
                LocalSql sql(provider);
                LocalSqlResult r;
                firmFirst.push_back(timeMs([&] { r = sql.query(perfumesStatement(firmIds[0])); }));
                answers.push_back(answer(r));
                std::vector<double> f;
                for (std::size_t i = 1; i < firmIds.size(); ++i) {
                    f.push_back(timeMs([&] { r = sql.query(perfumesStatement(firmIds[i])); }));
                    answers.push_back(answer(r));
                }
                firm.push_back(median(f));
            }
            if (round == 0) {
                expected = answers;
            } else if (answers != expected) {
                agree = false;
            }
        }
        std::size_t rows = 0;
        std::uint64_t hash = 1469598103934665603ULL; // FNV-1a of every answer, to compare builds
        for (const auto& a : expected) {
            rows += static_cast<std::size_t>(std::count(a.begin(), a.end(), '\n'));
            for (const char c : a) {
                hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
            }
        }
        std::printf("%d perfumes, %d firms; %d rounds; %s; the engine's own threads only\n",
                    perfumes,
                    firms,
                    rounds,
                    qel::bench::loadNote().c_str());
        std::printf("medians (ms)                     first      warm\n");
        std::printf("  brand firms of a perfume    %8.3f  %8.3f\n", median(brandFirst), median(brand));
        std::printf("  sales firms of a perfume    %8.3f  %8.3f\n", median(salesFirst), median(sales));
        std::printf("  perfumes of a firm          %8.3f  %8.3f\n", median(firmFirst), median(firm));
        std::printf("rows in all answers of a round: %zu (hash %016llx); rounds %s\n",
                    rows,
                    static_cast<unsigned long long>(hash),
                    agree ? "agree" : "DISAGREE");
        return agree ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "link_bench: %s\n", e.what());
        return 1;
    }
}
