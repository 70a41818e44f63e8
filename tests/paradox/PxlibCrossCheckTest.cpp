// Cross-checks against pxlib, an independent implementation of the format: tables pxlib writes
// read back identically through ParadoxTable, and tables TableWriter writes read back
// identically through pxlib, protected ones included.
// pxlib crashes when it opens a .MB file, so memo fields stay out of these checks (the writer's
// own round trip covers them). pxlib reports a null long/short/date as -2147483648 and a null
// double as 0.0; the comparison maps those back to null.
#include "platform/paradox/write/TableWriter.h"

#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/read/ParadoxTable.h"

#include <gtest/gtest.h>
extern "C" {
#include <paradox.h>
}

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace qel::paradox;
namespace fs = std::filesystem;

namespace {

using Row = std::vector<Value::Storage>;

// Handed to PX_new2 as the error handler, so pxlib prints nothing; a failure shows only in return
// values, which is why the calls below check them.
void quietErrors(pxdoc_t*, int, const char*, void*) { }

// Owns one pxlib document for the length of a scope. A copy would close and delete the same handle
// twice, so pass it by reference.
struct PxDoc
{
    pxdoc_t* doc;
    PxDoc()
        : doc(PX_new2(quietErrors, nullptr, nullptr, nullptr))
    {
    }
    ~PxDoc()
    {
        // Closing comes before deleting, since PX_close still needs the document. In
        // writeWithPxlib this happens on return, so the file is complete before a reader opens it.
        PX_close(doc);
        PX_delete(doc);
    }
};

class PxlibBoot : public ::testing::Environment
{
public:
    void SetUp() override { PX_boot(); }
    void TearDown() override { PX_shutdown(); }
};
// Registered during static initialisation, before the tests run, so PX_boot comes ahead of the
// first PX_new2. GoogleTest takes ownership of the object and deletes it.
const auto* const bootEnvironment = ::testing::AddGlobalTestEnvironment(new PxlibBoot);

// The field types whose value is taken from value.lval as a number. Logical also sits in lval but
// is handled apart, because it becomes a bool.
bool isIntegerType(int t)
{
    return t == pxfLong || t == pxfShort || t == pxfDate || t == pxfAutoInc || t == pxfTime;
}

// The field types whose value is taken from value.dval.
bool isDoubleType(int t)
{
    return t == pxfNumber || t == pxfCurrency || t == pxfTimestamp;
}

// Every record of a .DB as pxlib reads it, text in UTF-8.
std::vector<Row> readWithPxlib(const fs::path& file, std::vector<int>* types = nullptr)
{
    PxDoc px;
    // No password is given here, even for protected tables; only the path goes in.
    if (PX_open_file(px.doc, file.c_str()) < 0) {
        ADD_FAILURE() << "pxlib cannot open " << file;
        return {};
    }
    // Set before the first record is fetched, so that every alpha value arrives as UTF-8 and can
    // be compared byte for byte with our strings.
    PX_set_targetencoding(px.doc, "UTF-8");
    const int fieldCount = PX_get_num_fields(px.doc);
    pxfield_t* fields = PX_get_fields(px.doc);
    if (types) {
        for (int f = 0; f < fieldCount; ++f) {
            types->push_back(fields[f].px_ftype);
        }
    }
    std::vector<Row> rows;
    for (int r = 0; r < PX_get_num_records(px.doc); ++r) {
        pxval_t** vals = PX_retrieve_record(px.doc, r);
        if (!vals) {
            ADD_FAILURE() << "pxlib cannot read record " << r;
            break;
        }
        Row row;
        for (int f = 0; f < fieldCount; ++f) {
            pxval_t* v = vals[f];
            const int t = fields[f].px_ftype;
            if (v->isnull) {
                row.emplace_back(std::monostate {});
            } else if (t == pxfAlpha) {
                // The length comes from strlen, so the text ends at its first NUL byte. The string
                // is copied, which lets pxlib's buffer be freed below.
                row.emplace_back(std::string(v->value.str.val, std::strlen(v->value.str.val)));
            } else if (t == pxfLogical) {
                row.emplace_back(v->value.lval != 0);
            } else if (isIntegerType(t)) {
                // Catches a null that arrives as a number with isnull unset. No test row holds
                // INT_MIN, so the mapping cannot hide a real value.
                if (v->value.lval == INT_MIN) {
                    row.emplace_back(std::monostate {});
                } else {
                    row.emplace_back(static_cast<std::int64_t>(v->value.lval));
                }
            } else if (isDoubleType(t)) {
                // A null double cannot be told from a real 0.0 at this point; expectSameRows deals
                // with it, because it also sees our side.
                row.emplace_back(v->value.dval);
            } else {
                ADD_FAILURE() << "unexpected field type " << t;
                // The placeholder keeps the row as long as the field list, so later columns still
                // line up.
                row.emplace_back(std::monostate {});
            }
            // Free from the inside out: the string hangs off v, and v hangs off vals. All of it
            // came from pxlib, so it goes back through the document's own allocator.
            if (t == pxfAlpha && !v->isnull) {
                px.doc->free(px.doc, v->value.str.val);
            }
            px.doc->free(px.doc, v);
        }
        px.doc->free(px.doc, vals);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<Row> readWithOurs(const fs::path& file, const std::string& password)
{
    // An unprotected table is opened with an empty password.
    auto table = ParadoxTable::open(file, password);
    std::vector<Row> rows;
    for (std::size_t r = 0; r < table->recordCount(); ++r) {
        Row row;
        for (std::size_t f = 0; f < table->fields().size(); ++f) {
            row.push_back(table->value(r, f).storage());
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// pxlib gives 0.0 for a null double: compare our null with that.
void expectSameRows(const std::vector<Row>& ours, const std::vector<Row>& theirs)
{
    // ASSERT leaves only this function, not the calling test. It guards the indexing below, which
    // would run past the shorter side.
    ASSERT_EQ(ours.size(), theirs.size());
    for (std::size_t r = 0; r < ours.size(); ++r) {
        ASSERT_EQ(ours[r].size(), theirs[r].size());
        for (std::size_t f = 0; f < ours[r].size(); ++f) {
            Value::Storage a = ours[r][f];
            const Value::Storage& b = theirs[r][f];
            // The allowance works one way only: a null on the left matches a 0.0 on the right. A
            // null against 1.5 still fails, and so does a null on the right against our 0.0.
            if (std::holds_alternative<std::monostate>(a) && std::holds_alternative<double>(b)) {
                a = 0.0;
            }
            // Variant equality compares the held type first, so an integer 5 and a double 5.0
            // differ. Doubles are compared exactly, with no tolerance. The Alpha tag serves only
            // to print the values.
            EXPECT_TRUE(a == b) << "row " << r << " field " << f << ": ours "
                                << Value(FieldType::Alpha, a).toDisplayString() << ", pxlib "
                                << Value(FieldType::Alpha, b).toDisplayString();
        }
    }
}

class PxlibCrossCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and test name keep test processes that run at the same time out of each
        // other's directory. Process ids get reused, so leftovers are removed before the directory
        // is created.
        m_dir = fs::temp_directory_path()
            / ("qel-pxlib-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

struct PxField
{
    const char* name;
    char type;
    int length;
};

// The columns must stay in the same order as the values in pxRows and the fields in ourLayout,
// since the three are matched by position alone.
const std::vector<PxField> pxFields = {
    { "ID", pxfLong, 4 },        { "Name", pxfAlpha, 40 },     { "Pos", pxfShort, 2 },
    { "Price", pxfCurrency, 8 }, { "Strength", pxfNumber, 8 }, { "Listed", pxfLogical, 1 },
    { "Since", pxfDate, 4 },     { "At", pxfTime, 4 },         { "Stamp", pxfTimestamp, 8 },
};

// Rows in ID order; texts with accents, quotes and a name that differs only in case; nulls.
std::vector<Row> pxRows()
{
    std::vector<Row> rows;
    const char* names[] = { "Ambre Noir",   "ambre noir", "L'Heure Dorée", "Fleur d'Oranger",
                            "Œillet Épicé", "Ça va",      "Zéphyr",        "plain" };
    for (int i = 0; i < 40; ++i) {
        Row row;
        // IDs run from -20 to 97 in steps of 3: unique, already ascending, and on both sides of
        // zero, so sign handling and key order are both exercised.
        row.emplace_back(std::int64_t { i * 3 - 20 });
        if (i % 9 == 4) {
            row.emplace_back(std::monostate {});
        } else {
            // The appended number keeps names distinct although the eight texts repeat: row 0 is
            // "Ambre Noir 0", row 8 is "Ambre Noir 8".
            row.emplace_back(std::string(names[i % 8]) + " " + std::to_string(i));
        }
        // Runs from -9000 to 10929, inside the range of a 16-bit short.
        row.emplace_back(std::int64_t { static_cast<std::int64_t>(i) * 511 - 9000 });
        row.emplace_back(i * 1.25 - 3);
        // Rows 3, 10, 17 and so on store a real zero. Most of the other fractions, such as 1/3,
        // have no exact binary form, so a single lost bit would show.
        row.emplace_back(i % 7 == 3 ? 0.0 : 1.0 / (i + 1));
        row.emplace_back(i % 2 == 0);
        if (i % 5 == 1) {
            row.emplace_back(std::monostate {});
        } else {
            row.emplace_back(std::int64_t { 730000 + i * 17 });
        }
        // Stays between 1 and 86400000, the number of milliseconds in a day; row 1 gives 1234568.
        row.emplace_back(std::int64_t { i * 1234567 % 86400000 + 1 });
        // Days times milliseconds per day, plus i seconds. The result is near 6.3e13, well below
        // 2^53, so the double holds it exactly.
        row.emplace_back((730000.0 + i) * 86400000.0 + i * 1000.0);
        rows.push_back(std::move(row));
    }
    return rows;
}

void writeWithPxlib(const fs::path& file, const std::vector<Row>& rows, const char* password, int keyFields)
{
    std::vector<pxfield_t> defs(pxFields.size());
    for (std::size_t f = 0; f < pxFields.size(); ++f) {
        defs[f].px_fname = strdup(pxFields[f].name); // pxlib takes ownership
        defs[f].px_ftype = pxFields[f].type;
        defs[f].px_flen = pxFields[f].length;
        defs[f].px_fdc = 0;
    }
    PxDoc px;
    // pxlib keeps this array and frees it itself, so it must come from the document's allocator
    // and not from the vector. The memcpy also hands over the strdup'ed name pointers.
    auto* owned = static_cast<pxfield_t*>(px.doc->malloc(px.doc, sizeof(pxfield_t) * defs.size(), "fields"));
    std::memcpy(owned, defs.data(), sizeof(pxfield_t) * defs.size());
    ASSERT_GE(PX_create_file(px.doc,
                             owned,
                             static_cast<int>(defs.size()),
                             file.c_str(),
                             keyFields ? pxfFileTypIndexDB : pxfFileTypNonIndexDB),
              0);
    if (keyFields) {
        // Key count, password and encodings are all set after the file is created and before the
        // first insert, so they hold for every record.
        PX_set_value(px.doc, "numprimkeys", static_cast<float>(keyFields));
    }
    if (password) {
        PX_set_parameter(px.doc, "password", password);
    }
    // Text is stored as CP1252 while the rows supply UTF-8; pxlib converts on insert.
    PX_set_parameter(px.doc, "targetencoding", "CP1252");
    PX_set_parameter(px.doc, "inputencoding", "UTF-8");
    for (const auto& row : rows) {
        // Sized up front, like texts below: ptrs keeps addresses into vals, and str.val points
        // into texts, so neither may reallocate before the insert.
        std::vector<pxval_t> vals(row.size());
        std::vector<pxval_t*> ptrs;
        std::vector<std::string> texts(row.size());
        for (std::size_t f = 0; f < row.size(); ++f) {
            pxval_t& v = vals[f];
            // Clears the null flag and the whole value, so a null field goes in with zeros and no
            // stale pointer.
            std::memset(&v, 0, sizeof v);
            v.type = pxFields[f].type;
            const auto& s = row[f];
            if (std::holds_alternative<std::monostate>(s)) {
                v.isnull = 1;
            } else if (std::holds_alternative<std::string>(s)) {
                // pxlib wants a mutable char pointer and the row is const, so it gets a copy that
                // lives until the insert is done.
                texts[f] = std::get<std::string>(s);
                v.value.str.val = texts[f].data();
                v.value.str.len = static_cast<int>(texts[f].size());
            } else if (std::holds_alternative<std::int64_t>(s)) {
                v.value.lval = static_cast<long>(std::get<std::int64_t>(s));
            } else if (std::holds_alternative<bool>(s)) {
                v.value.lval = std::get<bool>(s) ? 1 : 0;
            } else {
                v.value.dval = std::get<double>(s);
            }
            ptrs.push_back(&v);
        }
        ASSERT_GE(PX_insert_record(px.doc, ptrs.data()), 0);
    }
}

// The counterpart of pxFields in our own types, with the same order and sizes. Key count, password
// and block size are left for each test to set.
TableLayout ourLayout()
{
    TableLayout layout;
    layout.fields = { { "ID", FieldType::Long, 4 },         { "Name", FieldType::Alpha, 40 },
                      { "Pos", FieldType::Short, 2 },       { "Price", FieldType::Money, 8 },
                      { "Strength", FieldType::Number, 8 }, { "Listed", FieldType::Logical, 1 },
                      { "Since", FieldType::Date, 4 },      { "At", FieldType::Time, 4 },
                      { "Stamp", FieldType::Timestamp, 8 } };
    return layout;
}

// Tags each stored value with the type of the field at the same position, so a row must not be
// longer than layout.fields.
std::vector<std::vector<Value>> toValues(const std::vector<Row>& rows, const TableLayout& layout)
{
    std::vector<std::vector<Value>> out;
    for (const auto& row : rows) {
        std::vector<Value> r;
        for (std::size_t f = 0; f < row.size(); ++f) {
            r.emplace_back(layout.fields[f].type, row[f]);
        }
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace

// Crosses keyed and unkeyed with plain and protected. Each file is checked three ways: our reader
// against pxlib, against the input rows, and its header against the case.
TEST_F(PxlibCrossCheck, TablesPxlibWritesReadIdenticallyThroughOurReader)
{
    const struct
    {
        const char* name;
        const char* password;
        int keyFields;
    } cases[] = { { "keyed", nullptr, 1 },
                  { "unkeyed", nullptr, 0 },
                  { "keyed-protected", "amber5", 1 },
                  { "unkeyed-protected", "secret", 0 } };
    const auto rows = pxRows();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = m_dir / (std::string(c.name) + ".db");
        writeWithPxlib(file, rows, c.password, c.keyFields);
        // A std::string must not be built from a null pointer, so a case without a password
        // becomes an empty string.
        const auto ours = readWithOurs(file, c.password ? c.password : "");
        expectSameRows(ours, readWithPxlib(file));
        // pxlib and our reader must also agree with what went in.
        expectSameRows(ours, rows);
        // The header is read without a password, protected or not.
        const auto header = ParadoxTable::readHeader(file);
        EXPECT_EQ(header.keyFieldCount, c.keyFields);
        EXPECT_EQ(header.isEncrypted(), c.password != nullptr);
    }
}

TEST_F(PxlibCrossCheck, TablesOurWriterWritesReadIdenticallyThroughPxlib)
{
    auto rows = pxRows();
    // Out of key order: the writer must sort them.
    std::reverse(rows.begin(), rows.end());
    // Without the swap the input would be exactly reversed. It exchanges IDs 88 and 46, so the
    // order is neither ascending nor descending.
    std::swap(rows[3], rows[17]);
    const struct
    {
        const char* name;
        std::string password;
        int keyFields;
        std::uint32_t blockSize;
    } cases[] = { { "keyed", "", 1, 2048 },
                  { "unkeyed", "", 0, 4096 },
                  { "keyed-protected", "amber5", 1, 4096 },
                  { "unkeyed-protected", "secret", 0, 2048 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto layout = ourLayout();
        layout.keyFieldCount = c.keyFields;
        layout.password = c.password;
        layout.blockSize = c.blockSize;
        const fs::path file = m_dir / (std::string(c.name) + ".db");
        writeTable(file, layout, toValues(rows, layout));
        std::vector<int> types;
        const auto theirs = readWithPxlib(file, &types);
        ASSERT_EQ(types.size(), layout.fields.size());
        for (std::size_t f = 0; f < types.size(); ++f) {
            // The numeric values of FieldType have to equal pxlib's type codes, not just
            // correspond to them.
            EXPECT_EQ(types[f], static_cast<int>(layout.fields[f].type)) << "field " << f;
        }
        // An unkeyed table must keep the order in which rows were given, so only the keyed cases
        // are sorted. IDs are unique, which gives the sort one possible result.
        auto expected = rows;
        if (c.keyFields) {
            std::sort(expected.begin(), expected.end(), [](const Row& a, const Row& b) {
                return std::get<std::int64_t>(a[0]) < std::get<std::int64_t>(b[0]);
            });
        }
        // The rows go on the left, because only a null on that side is allowed to match pxlib's
        // 0.0.
        expectSameRows(expected, theirs);
        expectSameRows(readWithOurs(file, c.password), theirs);
    }
}

TEST_F(PxlibCrossCheck, PxlibReadsThePrimaryIndexOurWriterWrites)
{
    auto layout = ourLayout();
    layout.keyFieldCount = 1;
    // A record takes 79 bytes, so a 2048-byte block holds at most 25 and the 1000 rows need at
    // least 40 blocks. That gives the index many entries.
    layout.blockSize = 2048;
    std::vector<Row> rows;
    for (int i = 0; i < 25; ++i) {
        for (auto& r : pxRows()) {
            // Multiplying by 100 leaves room for the 25 passes: ID -20 becomes -2000 to -1976 and
            // -17 starts at -1700, so keys stay unique. Each pass starts low again, so the writer
            // has to sort.
            r[0] = std::int64_t { std::get<std::int64_t>(r[0]) * 100 + i };
            rows.push_back(r);
        }
    }
    const auto written = writeTable(m_dir / "BIG.DB", layout, toValues(rows, layout));
    ASSERT_GT(written.blockCount, 10u);

    PxDoc db;
    PxDoc px;
    ASSERT_GE(PX_open_file(db.doc, (m_dir / "BIG.DB").c_str()), 0);
    // The writeTable call above was given only the .DB path; the index is expected beside it under
    // the same base name.
    ASSERT_GE(PX_open_file(px.doc, (m_dir / "BIG.PX").c_str()), 0);
    EXPECT_EQ(px.doc->px_head->px_filetype, pxfFileTypPrimIndex);
    EXPECT_EQ(px.doc->px_head->px_numfields, 1);
    // The index entries must be loaded into px before px is attached to db.
    ASSERT_EQ(PX_read_primary_index(px.doc), 0);
    ASSERT_EQ(PX_add_primary_index(db.doc, px.doc), 0);
    // With the index attached pxlib still finds every record.
    EXPECT_EQ(PX_get_num_records(db.doc), static_cast<int>(rows.size()));
}

TEST_F(PxlibCrossCheck, PxlibReadsTheOtherFieldsOfATableWithMemos)
{
    // pxlib is never pointed at the .MB (it crashes on opening one): it reads the record bytes
    // and decodes the alpha and long fields around the memo field.
    TableLayout layout;
    // Field offsets in a record are 0, 4, 34 and 64, and the reads below depend on them. Changing
    // a size here means changing those numbers too.
    layout.fields = { { "ID", FieldType::Long, 4 },
                      { "Odour", FieldType::Memo, 30 },
                      { "Name", FieldType::Alpha, 30 },
                      { "Notes", FieldType::Memo, 11 } };
    layout.keyFieldCount = 1;
    layout.password = "amber5";
    std::vector<std::vector<Value>> records;
    for (int i = 0; i < 200; ++i) {
        // IDs run down from 200 to 1, so after the key sort record r holds ID r + 1. Odour grows
        // from 1 to 2588 bytes, and Notes is null in every third row.
        records.push_back({ Value(FieldType::Long, std::int64_t { 200 - i }),
                            Value(FieldType::Memo, std::string(static_cast<std::size_t>(i * 13 % 3000 + 1), 'o')),
                            Value(FieldType::Alpha, "Éther n° " + std::to_string(200 - i)),
                            i % 3 ? Value(FieldType::Memo, std::string("x")) : Value() });
    }
    writeTable(m_dir / "MEMO.DB", layout, records);

    PxDoc px;
    ASSERT_GE(PX_open_file(px.doc, (m_dir / "MEMO.DB").c_str()), 0);
    PX_set_targetencoding(px.doc, "UTF-8");
    ASSERT_EQ(PX_get_num_records(px.doc), 200);
    pxfield_t* fields = PX_get_fields(px.doc);
    EXPECT_EQ(fields[1].px_ftype, pxfMemoBLOb);
    EXPECT_EQ(fields[1].px_flen, 30);
    std::vector<char> record(static_cast<std::size_t>(PX_get_recordsize(px.doc)));
    for (int r = 0; r < 200; ++r) {
        // Fetches the raw bytes of a record into the buffer; each field is then decoded by hand
        // from its offset.
        ASSERT_NE(PX_get_record(px.doc, r, record.data()), nullptr);
        long id = 0;
        ASSERT_GT(PX_get_data_long(px.doc, record.data(), 4, &id), 0);
        EXPECT_EQ(id, r + 1);
        char* name = nullptr;
        // Name starts at 34, after 4 bytes of ID and 30 of Odour. A shift in the memo field's
        // width would garble the text. pxlib allocates the result, which is freed below.
        ASSERT_GT(PX_get_data_alpha(px.doc, record.data() + 34, 30, &name), 0);
        EXPECT_EQ(std::string(name), "Éther n° " + std::to_string(r + 1));
        px.doc->free(px.doc, name);
    }
}
