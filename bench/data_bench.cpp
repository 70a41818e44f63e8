// data_bench: speed of the dataset layer on a large catalogue, with the sqlite3 command-line
// tool as the peer for the statements.
// Builds a synthetic catalogue (100,000 perfumes by default) in a temporary folder, adds the
// indexes the main window's tables select, and then runs itself RUNS times (at least 5) in a
// fresh process each ("--run"), so that first-use figures repeat: connecting and opening the
// main window's five tables plus the all-records statement on the perfume list (and the same
// statement again, also through local SQL alone, and with every cell of its result read once,
// as the peer writes every cell out); quick-filter settings; the first brand and
// sales statements and warm ones; the four-criteria statement; FindNearest on the name index;
// the process's peak memory against the catalogue's size on disk. Every figure is the median
// of the runs. It then writes the same records into a SQLite file and runs the all-records
// statement in the sqlite3 tool with the same cache size, ordered by the same rule (our
// collation, loaded into the tool as an extension), and checks that both gave the same names
// in the same order; then the other statements, whose row counts are checked too.
// Asserts nothing.
// Usage: data_bench [PERFUMES] [SQLITE3-PROGRAM] [RUNS]
#include "bench/BenchSupport.h"
#include "platform/data/LocalSql.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TQuery.h"
#include "platform/data/TSession.h"
#include "platform/data/TTable.h"
#include "platform/paradox/ParallelFor.h"
#include "tools/support/CatalogueWriter.h"
#include "tools/support/SyntheticCatalogue.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace qel::data;
using qel::bench::median;
using qel::bench::msSince;
using qel::bench::timeMs;

namespace {

const char* const Password = "bench2";
constexpr int Seeks = 200;
constexpr int WarmLinkStatements = 50;

std::string brandStatement(const std::string& letter, int id)
{
    return "Select m1.ID,m1.Name,m1.Address,m1.City,m1.Country,m1.Phone from Supplier m1, MatSupp m2 where m1.ID = "
           "m2.SupplierID and m2.SupplierType = '"
        + letter + "' and m2.MaterialID = " + std::to_string(id);
}

const std::string AllRecords = "SELECT * FROM Material ORDER BY Name";
const std::string Criteria = "SELECT * FROM Material WHERE Name LIKE '%M%' AND Type LIKE '%de%' AND Odour LIKE "
                             "'%rose%' AND Composition LIKE '%musk%' ORDER BY Name";
// The quick-filter settings timed, as typed: one letter, two, three, and a letter no name starts
// with.
const char* const FilterSettings[] = { "Name = 'm*'", "Name = 'ma*'", "Name = 'mar*'", "Name = 'q*'",
                                       "Name = 'b*'", "Name = 'br*'", "Name = 'l*'",   "Name = 'lu*'" };

void runQuery(TQuery& q, const std::string& statement)
{
    q.Close();
    q.SQL().Clear();
    q.SQL().Add(statement);
    q.Open();
}

// The material ids the brand and sales statements ask for, the same in every run.
std::vector<int> linkIds(int perfumes)
{
    std::mt19937 rng(7);
    std::vector<int> ids;
    for (int i = 0; i <= WarmLinkStatements; ++i) {
        ids.push_back(1 + static_cast<int>(rng() % static_cast<unsigned>(perfumes)));
    }
    return ids;
}

void print(const char* name, double value)
{
    std::printf("%s %.17g\n", name, value);
}

// One run in a fresh process: everything the main window does on start-up and while browsing.
int runOnce(const fs::path& dir, int perfumes)
{
    Session().AddPassword(Password);
    TDatabase mainData;
    mainData.SetDatabaseName("QEL");
    mainData.Params() = { "Path=" + dir.string() };
    TQuery qrySelect, qryBrand, qrySales;
    for (TQuery* q : { &qrySelect, &qryBrand, &qrySales }) {
        q->SetDatabaseName("QEL");
    }
    qrySelect.SetFiltered(true);
    qrySelect.SetFilterOptions({ TFilterOption::foCaseInsensitive });
    TTable TableSupLink, TableSinon, TableMaterial, TableSupLink2, TableSupplierName;
    TDataSource SourceMaterial, SourceSupplierName;
    SourceMaterial.SetDataSet(&qrySelect);
    SourceSupplierName.SetDataSet(&TableSupplierName);
    struct Setup
    {
        TTable* table;
        const char* name;
        const char* indexName;
        const char* indexFields;
        TDataSource* master;
        const char* masterFields;
    };
    const Setup setups[] = {
        { &TableSupLink, "MATSUPP.DB", "", "materialid", &SourceMaterial, "ID" },
        { &TableSinon, "SYNON.DB", "", "materialid", &SourceMaterial, "ID" },
        { &TableMaterial, "Material.Db", "NameOrder", "", nullptr, "" },
        { &TableSupLink2, "MatSupp.Db", "", "SupplierId", &SourceSupplierName, "ID" },
        { &TableSupplierName, "supplier.DB", "SupName", "", nullptr, "" },
    };
    for (const Setup& s : setups) {
        s.table->SetDatabaseName("QEL");
        s.table->SetTableName(s.name);
        if (*s.indexName) {
            s.table->SetIndexName(s.indexName);
        } else {
            s.table->SetIndexFieldNames(s.indexFields);
        }
        if (s.master) {
            s.table->SetMasterSource(s.master);
            s.table->SetMasterFields(s.masterFields);
        }
    }
    const auto openStart = std::chrono::steady_clock::now();
    for (const Setup& s : setups) {
        s.table->Open();
    }
    print("tables", msSince(openStart));
    print("tablesBytes", static_cast<double>(qel::bench::memoryBytes()));
    print("list", timeMs([&] { runQuery(qrySelect, AllRecords); }));
    print("open", msSince(openStart));
    print("listBytes", static_cast<double>(qel::bench::memoryBytes()));
    print("rows", qrySelect.RecordCount());
    qel::bench::TextHash names;
    for (int r = 0; r < qrySelect.RecordCount(); ++r) {
        names.add(qrySelect.CellText(r, 1));
    }
    print("names", names.value());
    print("again", timeMs([&] { runQuery(qrySelect, AllRecords); }));
    print("sqlAlone", timeMs([&] { (void)LocalSql::of(mainData).query(AllRecords); }));
    // The peer writes out every cell; the same statement with every cell of its result read once.
    std::size_t cellBytes = 0;
    print("everyCell", timeMs([&] {
              const LocalSqlResult all = LocalSql::of(mainData).query(AllRecords);
              std::string scratch;
              for (std::size_t r = 0; r < all.rowCount(); ++r) {
                  for (int c = 0; c < all.columnCount(); ++c) {
                      cellBytes += all.view(r, c, scratch).size();
                  }
              }
          }));
    print("cellBytes", static_cast<double>(cellBytes));

    double filterRows = 0;
    bool firstFilter = true;
    for (const char* setting : FilterSettings) {
        const double ms = timeMs([&] { qrySelect.SetFilter(setting); });
        print(firstFilter ? "filterFirst" : "filter", ms);
        filterRows = filterRows * 7 + qrySelect.RecordCount();
        firstFilter = false;
        print("unfilter", timeMs([&] { qrySelect.SetFilter(""); }));
    }
    print("filterRows", filterRows); // the settings' row counts, as one number

    const std::vector<int> ids = linkIds(perfumes);
    print("brandFirst", timeMs([&] { runQuery(qryBrand, brandStatement("B", ids[0])); }));
    print("salesFirst", timeMs([&] { runQuery(qrySales, brandStatement("S", ids[0])); }));
    std::vector<double> brand, sales;
    double linkRows = 0;
    for (std::size_t i = 1; i < ids.size(); ++i) {
        brand.push_back(timeMs([&] { runQuery(qryBrand, brandStatement("B", ids[i])); }));
        linkRows += qryBrand.RecordCount();
        sales.push_back(timeMs([&] { runQuery(qrySales, brandStatement("S", ids[i])); }));
        linkRows += qrySales.RecordCount();
    }
    print("brand", median(brand));
    print("sales", median(sales));
    print("linkRows", linkRows);
    std::vector<double> criteria;
    for (int i = 0; i < 5; ++i) {
        criteria.push_back(timeMs([&] { runQuery(qrySelect, Criteria); }));
    }
    print("criteriaFirst", criteria.front());
    print("criteria", median(criteria));
    print("criteriaRows", qrySelect.RecordCount());

    std::mt19937 rng(11);
    std::vector<std::string> seekNames;
    for (int r = 0; r < TableMaterial.RecordCount() && seekNames.size() < Seeks;
         r += 1 + static_cast<int>(rng() % 997)) {
        seekNames.push_back(TableMaterial.CellText(r, 1));
    }
    std::vector<double> seeks;
    for (const std::string& name : seekNames) {
        seeks.push_back(timeMs([&] { TableMaterial.FindNearest({ name }); }));
    }
    print("seek", median(seeks));
    print("peakBytes", static_cast<double>(qel::bench::peakMemoryBytes()));
    return 0;
}

// The peer's copy of the catalogue: the same records in plain SQLite tables with their keys.
void writeSqliteFile(const fs::path& file, const qel::tools::CatalogueData& data)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        throw std::runtime_error("cannot create " + file.string());
    }
    auto exec = [&](const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string msg = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(msg);
        }
    };
    exec("CREATE TABLE Material(ID INTEGER PRIMARY KEY, Name TEXT, Type TEXT, Odour TEXT, Creat1 TEXT, Desin1 TEXT, "
         "Glasw1 TEXT, Composition TEXT, literature TEXT, MaterialID TEXT)");
    exec("CREATE TABLE Supplier(ID INTEGER PRIMARY KEY, Name TEXT, Address TEXT, City TEXT, Country TEXT, Phone TEXT)");
    exec("CREATE TABLE MatSupp(MaterialID INTEGER, SupplierID INTEGER, SupplierType TEXT, "
         "PRIMARY KEY(MaterialID, SupplierID))");
    exec("BEGIN");
    auto insert = [&](const char* sql, const std::vector<std::string>& texts, const std::vector<long long>& ints) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        int i = 1;
        for (long long v : ints) {
            sqlite3_bind_int64(s, i++, v);
        }
        for (const auto& t : texts) {
            // Blank Paradox fields read as NULL; store them so.
            if (t.empty()) {
                sqlite3_bind_null(s, i++);
            } else {
                sqlite3_bind_text(s, i++, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            }
        }
        sqlite3_step(s);
        sqlite3_finalize(s);
    };
    for (const auto& p : data.perfumes) {
        insert("INSERT INTO Material VALUES(?,?,?,?,?,?,?,?,?,?)",
               { p.name,
                 p.type,
                 p.odour,
                 p.creator,
                 p.designer,
                 p.glassware,
                 p.composition,
                 p.literature,
                 p.materialCode },
               { p.id });
    }
    for (const auto& s : data.suppliers) {
        insert("INSERT INTO Supplier VALUES(?,?,?,?,?,?)", { s.name, s.address, s.city, s.country, s.phone }, { s.id });
    }
    for (const auto& l : data.links) {
        insert("INSERT INTO MatSupp VALUES(?,?,?)", { l.supplierType }, { l.materialId, l.supplierId });
    }
    exec("COMMIT");
    sqlite3_close(db);
}

// Runs the script in the sqlite3 tool and returns its standard output.
std::string runPeer(const std::string& program, const fs::path& dbFile, const fs::path& dir, const std::string& script)
{
    const fs::path scriptFile = dir / "peer.sql";
    std::ofstream(scriptFile) << script;
    const fs::path output = dir / "peer.out";
    const std::string command
        = program + " '" + dbFile.string() + "' < '" + scriptFile.string() + "' > '" + output.string() + "' 2>&1";
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("the peer failed: " + command);
    }
    std::ifstream in(output);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The "Run Time: real" figures of a .timer on output, in ms.
std::vector<double> runTimes(const std::string& output)
{
    std::vector<double> times;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        const auto at = line.find("Run Time: real ");
        if (at != std::string::npos) {
            times.push_back(std::atof(line.c_str() + at + 15) * 1000.0);
        }
    }
    return times;
}

// The set-up the peer shares with our engine: the same page cache size and sorter in memory,
// LIKE telling capitals apart, and our language order loaded as an extension.
std::string peerPreamble(const fs::path& extension)
{
    return ".load '" + extension.string()
        + "'\nPRAGMA cache_size = -131072;\nPRAGMA temp_store = MEMORY;\n"
          "PRAGMA case_sensitive_like = ON;\n";
}

fs::path collationExtension()
{
    return fs::canonical("/proc/self/exe").parent_path() / "libqel_intl_collation.so";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 3 && std::string(argv[1]) == "--run") {
        try {
            return runOnce(argv[2], std::atoi(argv[3]));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "data_bench run: %s\n", e.what());
            return 1;
        }
    }
    const int perfumes = argc > 1 ? std::atoi(argv[1]) : 100000;
    const std::string sqlite3Program = argc > 2 ? argv[2] : "sqlite3";
    const int runs = std::max(5, argc > 3 ? std::atoi(argv[3]) : 5);
    try {
        qel::bench::TempFolder temp("qel-data-bench");
        const fs::path dir = temp.path() / "catalogue";
        fs::create_directories(dir);
        const auto data = qel::tools::makeSyntheticCatalogue(perfumes);
        const double writeMs = timeMs([&] { qel::tools::writeCatalogue(dir, data, { .password = Password }); });
        Session().AddPassword(Password);
        // The indexes the main window's tables select; "nameorder" is timed in copies of the
        // perfume table, one per run, so that every run adds it to a table without it.
        {
            TTable t;
            t.SetDatabaseName(dir.string());
            t.SetTableName("supplier.DB");
            t.AddIndex("supname", "Name", { TIndexOption::ixCaseInsensitive });
            t.SetTableName("MatSupp.Db");
            t.AddIndex("supplierlink", "SupplierID;MaterialID", { TIndexOption::ixCaseInsensitive });
        }
        // Past 200,000 perfumes the copies would fill the disk: one run, on the catalogue itself.
        const int indexRuns = perfumes > 200000 ? 1 : runs;
        std::vector<double> addIndex;
        for (int run = 0; run < indexRuns; ++run) {
            const fs::path copy = temp.path() / ("index-" + std::to_string(run));
            fs::create_directories(copy);
            for (const char* file : { "MATERIAL.DB", "MATERIAL.MB", "MATERIAL.PX" }) {
                if (run + 1 < indexRuns && fs::exists(dir / file)) {
                    fs::copy_file(dir / file, copy / file);
                }
            }
            TTable t;
            t.SetDatabaseName((run + 1 < indexRuns ? copy : dir).string());
            t.SetTableName("Material.Db");
            addIndex.push_back(
                timeMs([&] { t.AddIndex("nameorder", "Name;ID", { TIndexOption::ixCaseInsensitive }); }));
            fs::remove_all(copy);
        }
        const std::uint64_t diskBytes = qel::bench::folderBytes(dir);
        std::printf("catalogue: %d perfumes, %zu firms, %zu links; %.1f MB on disk; written in %.0f ms\n",
                    perfumes,
                    data.suppliers.size(),
                    data.links.size(),
                    static_cast<double>(diskBytes) / 1e6,
                    writeMs);
        std::printf("the engine decrypts and decodes on up to %zu threads here; %s\n",
                    qel::paradox::workerThreads(),
                    qel::bench::loadNote().c_str());

        qel::bench::Figures f;
        for (int run = 0; run < runs; ++run) {
            f.add(qel::bench::runChild({ "/proc/self/exe", "--run", dir.string(), std::to_string(perfumes) }));
        }
        const double peakRatio = f.median("peakBytes") / static_cast<double>(diskBytes);
        std::printf("\nours, median of %d runs, each in a fresh process (ms)\n", runs);
        std::printf("  AddIndex nameorder                     %8.1f  (%d run%s)\n",
                    median(addIndex),
                    indexRuns,
                    indexRuns > 1 ? "s" : "");
        std::printf("  open five tables                       %8.1f\n", f.median("tables"));
        std::printf(
            "  all-records statement (first list)     %8.1f  (%.0f rows)\n", f.median("list"), f.median("rows"));
        std::printf("  open plus first list                   %8.1f  goal < %s\n",
                    f.median("open"),
                    perfumes > 200000 ? "2500" : "300");
        std::printf("  all-records statement again            %8.1f  (local SQL alone %.1f)\n",
                    f.median("again"),
                    f.median("sqlAlone"));
        std::printf("  the same with every cell read once     %8.1f  (%.0f bytes of text)\n",
                    f.median("everyCell"),
                    f.median("cellBytes"));
        std::printf("  quick filter, first setting            %8.2f\n", f.median("filterFirst"));
        std::printf("  quick filter, later settings           %8.2f  (%zu settings a run) goal < 2\n",
                    f.median("filter"),
                    std::size(FilterSettings) - 1);
        std::printf("  filter back to empty                   %8.2f\n", f.median("unfilter"));
        std::printf("  brand statement, first / warm          %8.2f / %.2f  goal < 2\n",
                    f.median("brandFirst"),
                    f.median("brand"));
        std::printf("  sales statement, first / warm          %8.2f / %.2f  goal < 2\n",
                    f.median("salesFirst"),
                    f.median("sales"));
        std::printf("  criteria statement, first / warm       %8.1f / %.1f  (%.0f rows)\n",
                    f.median("criteriaFirst"),
                    f.median("criteria"),
                    f.median("criteriaRows"));
        std::printf("  FindNearest on nameorder               %8.3f  goal < 2\n", f.median("seek"));
        std::printf("  peak memory                            %8.0f MB  %.2f times the catalogue on disk, goal < 1.5\n",
                    f.median("peakBytes") / 1e6,
                    peakRatio);
        std::printf("    resident after the tables opened %.0f MB, after the first list %.0f MB\n",
                    f.median("tablesBytes") / 1e6,
                    f.median("listBytes") / 1e6);
        for (const char* name : { "rows", "names", "filterRows", "linkRows", "criteriaRows" }) {
            if (!f.agree(name)) {
                std::printf("  RUNS DISAGREE on %s\n", name);
            }
        }

        // The peer: the same statements in the sqlite3 tool over a SQLite copy of the records.
        const fs::path peerFile = temp.path() / "catalogue.sqlite";
        writeSqliteFile(peerFile, data);
        const fs::path extension = collationExtension();
        const std::string peerAllRecords = "SELECT * FROM Material ORDER BY Name COLLATE paradox_intl;\n";
        // First the check: the peer's names in its order against ours.
        const std::string listed
            = runPeer(sqlite3Program,
                      peerFile,
                      temp.path(),
                      peerPreamble(extension) + "SELECT Name FROM Material ORDER BY Name COLLATE paradox_intl;\n");
        qel::bench::TextHash peerNames;
        std::size_t peerRows = 0;
        {
            std::istringstream in(listed);
            std::string line;
            while (std::getline(in, line)) {
                peerNames.add(line);
                ++peerRows;
            }
        }
        const bool sameList
            = peerNames.value() == f.median("names") && static_cast<double>(peerRows) == f.median("rows");
        std::string script = peerPreamble(extension) + ".output /dev/null\n.timer on\n";
        for (int run = 0; run < runs; ++run) {
            script += peerAllRecords;
        }
        const std::vector<int> ids = linkIds(perfumes);
        std::string brandLine, salesLine;
        for (std::size_t i = 1; i < ids.size(); ++i) {
            brandLine += brandStatement("B", ids[i]) + "; ";
            salesLine += brandStatement("S", ids[i]) + "; ";
        }
        for (int run = 0; run < runs; ++run) {
            script += brandLine + "\n" + salesLine + "\n" + Criteria + ";\n";
        }
        // Row counts of the same statements, to check the peer answers as we do.
        script += ".output stdout\n.timer off\nSELECT 'linkRows', ";
        for (std::size_t i = 1; i < ids.size(); ++i) {
            for (const char* letter : { "B", "S" }) {
                script += std::string(i > 1 || *letter == 'S' ? " + " : "") + "(SELECT count(*) FROM ("
                    + brandStatement(letter, ids[i]) + "))";
            }
        }
        script += ";\nSELECT 'criteriaRows', count(*) FROM (" + Criteria + ");\n";
        const std::string peerOut = runPeer(sqlite3Program, peerFile, temp.path(), script);
        const std::vector<double> times = runTimes(peerOut);
        if (times.size() != static_cast<std::size_t>(4 * runs)) {
            std::printf("\npeer: no figures from %s:\n%s\n", sqlite3Program.c_str(), peerOut.c_str());
            return 1;
        }
        std::vector<double> peerList, peerBrand, peerSales, peerCriteria;
        for (int run = 0; run < runs; ++run) {
            peerList.push_back(times[static_cast<std::size_t>(run)]);
            peerBrand.push_back(times[static_cast<std::size_t>(runs + 3 * run)] / WarmLinkStatements);
            peerSales.push_back(times[static_cast<std::size_t>(runs + 3 * run + 1)] / WarmLinkStatements);
            peerCriteria.push_back(times[static_cast<std::size_t>(runs + 3 * run + 2)]);
        }
        auto countAfter = [&](const std::string& label) {
            const auto at = peerOut.find(label + "|");
            return at == std::string::npos ? -1.0 : std::atof(peerOut.c_str() + at + label.size() + 1);
        };
        std::printf("\npeer: %s, median of %d runs, output to /dev/null, same cache size (ms)   ours / peer\n",
                    sqlite3Program.c_str(),
                    runs);
        std::printf(
            "  all-records statement                  %8.1f   %6.2f  (first list) %6.2f  (again) %6.2f  (again, "
            "every cell read) goal <= 1\n",
            median(peerList),
            f.median("list") / median(peerList),
            f.median("again") / median(peerList),
            f.median("everyCell") / median(peerList));
        std::printf("    same %zu names in the same order as ours: %s\n", peerRows, sameList ? "yes" : "NO");
        std::printf("  brand statement, mean of %d            %8.3f   %6.2f\n",
                    WarmLinkStatements,
                    median(peerBrand),
                    f.median("brand") / median(peerBrand));
        std::printf("  sales statement, mean of %d            %8.3f   %6.2f\n",
                    WarmLinkStatements,
                    median(peerSales),
                    f.median("sales") / median(peerSales));
        std::printf("    same number of firm rows as ours: %s\n",
                    countAfter("linkRows") == f.median("linkRows") ? "yes" : "NO");
        std::printf("  criteria statement                     %8.1f   %6.2f\n",
                    median(peerCriteria),
                    f.median("criteria") / median(peerCriteria));
        std::printf("    same number of rows as ours: %s\n",
                    countAfter("criteriaRows") == f.median("criteriaRows") ? "yes" : "NO");
        std::printf("%s\n", qel::bench::loadNote().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "data_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
