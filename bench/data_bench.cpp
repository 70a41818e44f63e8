// data_bench: speed of the dataset layer on a large catalogue, with the sqlite3 command-line
// tool as the peer for the statements.
// Builds a synthetic catalogue of 100,000 perfumes in a temporary folder and times, in one run:
// adding the index "nameorder"; connecting and opening the main window's five tables plus the
// all-records statement on the perfume list (and the same statement again, once the tables'
// text is decoded, also through local SQL alone); one quick-filter setting; a brand and a sales
// statement; the four-criteria statement; FindNearest on the name index. It then writes the same
// records into a SQLite file, runs the same statements in the sqlite3 tool (.timer on) and
// prints the ratios. Asserts nothing.
// Usage: data_bench [PERFUMES] [SQLITE3-PROGRAM]
#include "platform/data/LocalSql.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TQuery.h"
#include "platform/data/TSession.h"
#include "platform/data/TTable.h"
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

namespace {

const char* const Password = "bench2";

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double timeMs(const std::function<void()>& body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return msSince(start);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::string brandStatement(const std::string& letter, int id)
{
    return "Select m1.ID,m1.Name,m1.Address,m1.City,m1.Country,m1.Phone from Supplier m1, MatSupp m2 where m1.ID = "
           "m2.SupplierID and m2.SupplierType = '"
        + letter + "' and m2.MaterialID = " + std::to_string(id);
}

const std::string AllRecords = "SELECT * FROM Material ORDER BY Name";
const std::string Criteria = "SELECT * FROM Material WHERE Name LIKE '%M%' AND Type LIKE '%de%' AND Odour LIKE "
                             "'%rose%' AND Composition LIKE '%musk%' ORDER BY Name";

void runQuery(TQuery& q, const std::string& statement)
{
    q.Close();
    q.SQL().Clear();
    q.SQL().Add(statement);
    q.Open();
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

// Runs the script in the sqlite3 tool and returns its "Run Time: real" figures in ms, in order.
std::vector<double>
runPeer(const std::string& program, const fs::path& dbFile, const fs::path& dir, const std::vector<std::string>& lines)
{
    const fs::path script = dir / "peer.sql";
    const fs::path output = dir / "peer.out";
    {
        std::ofstream out(script);
        out << "PRAGMA case_sensitive_like = ON;\n.output /dev/null\n.timer on\n";
        for (const auto& l : lines) {
            out << l << "\n";
        }
    }
    const std::string command
        = program + " '" + dbFile.string() + "' < '" + script.string() + "' > '" + output.string() + "' 2>&1";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "peer failed: %s\n", command.c_str());
        return {};
    }
    std::vector<double> times;
    std::ifstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        const auto at = line.find("Run Time: real ");
        if (at != std::string::npos) {
            times.push_back(std::atof(line.c_str() + at + 15) * 1000.0);
        }
    }
    return times;
}

std::string repeat(const std::string& statement, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += statement + "; ";
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    const int perfumes = argc > 1 ? std::atoi(argv[1]) : 100000;
    const std::string sqlite3Program = argc > 2 ? argv[2] : "sqlite3";
    std::string pattern = (fs::temp_directory_path() / "qel-data-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    int rc = 0;
    try {
        const auto data = qel::tools::makeSyntheticCatalogue(perfumes);
        const double writeMs = timeMs([&] { qel::tools::writeCatalogue(dir, data, { .password = Password }); });
        std::printf("catalogue: %d perfumes, %zu firms, %zu links; written in %.0f ms\n",
                    perfumes,
                    data.suppliers.size(),
                    data.links.size(),
                    writeMs);
        Session().AddPassword(Password);

        // Indexes the main window's tables select; "nameorder" is the one timed.
        {
            TTable t;
            t.SetDatabaseName(dir.string());
            t.SetTableName("supplier.DB");
            t.AddIndex("supname", "Name", { TIndexOption::ixCaseInsensitive });
            t.SetTableName("MatSupp.Db");
            t.AddIndex("supplierlink", "SupplierID;MaterialID", { TIndexOption::ixCaseInsensitive });
        }
        double addIndexMs = 0;
        {
            TTable t;
            t.SetDatabaseName(dir.string());
            t.SetTableName("Material.Db");
            addIndexMs = timeMs([&] { t.AddIndex("nameorder", "Name;ID", { TIndexOption::ixCaseInsensitive }); });
        }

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
        const double tablesMs = msSince(openStart);
        const double listMs = timeMs([&] { runQuery(qrySelect, AllRecords); });
        const double openMs = msSince(openStart);
        const double listAgainMs = timeMs([&] { runQuery(qrySelect, AllRecords); });
        const double sqlAloneMs = timeMs([&] { (void)LocalSql::of(mainData).query(AllRecords); });

        const double filterMs = timeMs([&] { qrySelect.SetFilter("Name = 'mar*'"); });
        const int filtered = qrySelect.RecordCount();
        const double unfilterMs = timeMs([&] { qrySelect.SetFilter(""); });

        std::mt19937 rng(7);
        std::vector<int> ids;
        for (int i = 0; i < 51; ++i) {
            ids.push_back(1 + static_cast<int>(rng() % static_cast<unsigned>(perfumes)));
        }
        const double brandColdMs = timeMs([&] { runQuery(qryBrand, brandStatement("B", ids[0])); });
        const double salesColdMs = timeMs([&] { runQuery(qrySales, brandStatement("S", ids[0])); });
        std::vector<double> brand, sales;
        for (std::size_t i = 1; i < ids.size(); ++i) {
            brand.push_back(timeMs([&] { runQuery(qryBrand, brandStatement("B", ids[i])); }));
            sales.push_back(timeMs([&] { runQuery(qrySales, brandStatement("S", ids[i])); }));
        }
        std::vector<double> criteria;
        int criteriaRows = 0;
        for (int i = 0; i < 5; ++i) {
            criteria.push_back(timeMs([&] { runQuery(qrySelect, Criteria); }));
            criteriaRows = qrySelect.RecordCount();
        }
        std::vector<double> seeks;
        for (int i = 0; i < 200; ++i) {
            const std::string name = data.perfumes[rng() % data.perfumes.size()].name;
            seeks.push_back(timeMs([&] { TableMaterial.FindNearest({ name }); }));
        }

        std::printf("\nours (ms)\n");
        std::printf("  AddIndex nameorder                     %8.1f\n", addIndexMs);
        std::printf("  open five tables                       %8.1f\n", tablesMs);
        std::printf("  all-records statement (first list)     %8.1f  (%d rows)\n",
                    listMs,
                    qrySelect.RecordCount() ? perfumes : 0);
        std::printf("  open plus first list                   %8.1f  goal < 300\n", openMs);
        std::printf(
            "  all-records statement again            %8.1f  (local SQL alone %.1f)\n", listAgainMs, sqlAloneMs);
        std::printf("  quick filter Name = 'mar*'             %8.2f  (%d rows) goal < 2\n", filterMs, filtered);
        std::printf("  filter back to empty                   %8.2f\n", unfilterMs);
        std::printf("  brand statement, first / median        %8.2f / %.2f  goal < 2\n", brandColdMs, median(brand));
        std::printf("  sales statement, first / median        %8.2f / %.2f  goal < 2\n", salesColdMs, median(sales));
        std::printf("  criteria statement, first / median     %8.1f / %.1f  (%d rows)\n",
                    criteria.front(),
                    median(criteria),
                    criteriaRows);
        std::printf("  FindNearest on nameorder, median       %8.3f  goal < 2\n", median(seeks));

        // The peer: the same statements in the sqlite3 tool over a SQLite copy of the records.
        const fs::path peerFile = dir / "catalogue.sqlite";
        writeSqliteFile(peerFile, data);
        const int reps = 50;
        std::string brandLine, salesLine;
        for (std::size_t i = 1; i < ids.size(); ++i) {
            brandLine += brandStatement("B", ids[i]) + "; ";
            salesLine += brandStatement("S", ids[i]) + "; ";
        }
        const auto peer
            = runPeer(sqlite3Program, peerFile, dir, { AllRecords + ";", brandLine, salesLine, repeat(Criteria, 5) });
        if (peer.size() == 4) {
            const double peerList = peer[0];
            const double peerBrand = peer[1] / reps;
            const double peerSales = peer[2] / reps;
            const double peerCriteria = peer[3] / 5;
            std::printf("\npeer: %s (.timer on, output to /dev/null) (ms)         ours / peer\n",
                        sqlite3Program.c_str());
            std::printf("  all-records statement                  %8.1f   %6.2f\n", peerList, listMs / peerList);
            std::printf(
                "  brand statement, mean                  %8.3f   %6.2f\n", peerBrand, median(brand) / peerBrand);
            std::printf(
                "  sales statement, mean                  %8.3f   %6.2f\n", peerSales, median(sales) / peerSales);
            std::printf("  criteria statement, mean               %8.1f   %6.2f  goal < 2\n",
                        peerCriteria,
                        median(criteria) / peerCriteria);
        } else {
            std::printf("\npeer: no figures from %s\n", sqlite3Program.c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "data_bench: %s\n", e.what());
        rc = 1;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return rc;
}
