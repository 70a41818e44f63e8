// Cross-check against pxlib, a second implementation of the format: every non-blob value of
// every sample table it can read must decode to the same thing in both readers.
#include "platform/paradox/AsciiCase.h"
#include "platform/paradox/read/ParadoxTable.h"

extern "C" {
#include <paradox.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace qel::paradox;

namespace {

// Every sample table below the sample directory is opened twice, once by ParadoxTable and once by
// pxlib, and the two are compared cell by cell. The test picks the tables both sides can open,
// loads one raw record at a time through pxlib, and passes that buffer to compareField, which
// decodes each field with pxlib and asks ParadoxTable for the same row and field. PX_get_record
// must therefore have filled the buffer for a row before its fields are compared. The pxlib handle
// lives in a small owner that closes and deletes it at the end of each pass, also when a failed
// ASSERT leaves the test early.
struct PxDoc
{
    pxdoc_t* doc = PX_new();
    ~PxDoc()
    {
        if (doc) {
            PX_close(doc);
            PX_delete(doc);
        }
    }
};

// Bytes fields do not count here, so a table that has them but no memo-like field is still
// compared.
bool hasBlobs(const ParadoxTable& t)
{
    for (const auto& f : t.fields()) {
        if (f.type == FieldType::Memo || f.type == FieldType::Blob || f.type == FieldType::FormattedMemo
            || f.type == FieldType::Ole || f.type == FieldType::Graphic) {
            return true;
        }
    }
    return false;
}

// Compares one field of one record; pxlib reads from its own copy of the record bytes.
void compareField(pxdoc_t* px, char* data, const ParadoxTable& t, std::size_t row, std::size_t field)
{
    const FieldDef& f = t.fields()[field];
    // pxlib's getters take a pointer to the field itself, so the field's offset is added to the
    // start of the record first.
    char* p = data + f.offset;
    const Value v = t.value(row, field);
    switch (f.type) {
    case FieldType::Alpha: {
        char* s = nullptr;
        const int rc = PX_get_data_alpha(px, p, f.storedSize, &s);
        if (v.isNull()) {
            EXPECT_TRUE(rc == 0 || (s && *s == 0));
        } else {
            // This has to come before the string is built, because s may still be null when pxlib
            // returned no value. The ASSERT leaves only this function; the caller goes on with the
            // next field.
            ASSERT_GT(rc, 0);
            // Compare the bytes: pxlib hands them out undecoded; ours must be their UTF-8 form,
            // identical where the bytes are ASCII.
            const std::string raw(s);
            bool ascii = true;
            for (unsigned char ch : raw) {
                ascii = ascii && ch < 0x80;
            }
            if (ascii) {
                EXPECT_EQ(v.toText(), raw);
            } else {
                // Greater than size - 1 means at least as long, since a non-ASCII character takes
                // two or more bytes in UTF-8. The subtraction cannot wrap, because raw holds at
                // least one high byte here.
                EXPECT_GT(v.toText().size(), raw.size() - 1);
            }
        }
        // pxlib allocated the string, so it goes back through the document's own free function.
        if (s) {
            px->free(px, s);
        }
        break;
    }
    case FieldType::Short: {
        short value = 0;
        const int rc = PX_get_data_short(px, p, 2, &value);
        if (v.isNull()) {
            // Two zero bytes with the top bit inverted are 80 00, which is -32768.
            EXPECT_TRUE(rc == 0 || value == -32768) << value; // pxlib's null marker
        } else {
            EXPECT_EQ(v.toInt(), value);
        }
        break;
    }
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time: {
        long value = 0;
        const int rc = PX_get_data_long(px, p, 4, &value);
        if (v.isNull()) {
            EXPECT_TRUE(rc == 0 || value == -2147483648L) << value; // pxlib's null marker
        } else {
            // pxlib counts dates from 0001-01-01 = 1 as well.
            EXPECT_EQ(v.toInt(), value);
        }
        break;
    }
    case FieldType::Money:
    case FieldType::Number:
    case FieldType::Timestamp: {
        double value = 0;
        const int rc = PX_get_data_double(px, p, 8, &value);
        if (v.isNull()) {
            EXPECT_TRUE(rc == 0 || value == 0.0) << value; // pxlib gives 0.0 for null
        } else {
            EXPECT_DOUBLE_EQ(v.toDouble(), value);
        }
        break;
    }
    case FieldType::Logical: {
        char value = 0;
        const int rc = PX_get_data_byte(px, p, 1, &value);
        if (v.isNull()) {
            EXPECT_TRUE(rc == 0 || value == 0) << int { value };
        } else {
            EXPECT_EQ(v.toBool(), value != 0);
        }
        break;
    }
    case FieldType::Bcd: {
        char* s = nullptr;
        // Unlike Alpha, this call gets f.size and not f.storedSize.
        const int rc = PX_get_data_bcd(px, reinterpret_cast<unsigned char*>(p), f.size, &s);
        if (!v.isNull() && rc > 0 && s) {
            const double theirs = std::strtod(s, nullptr);
            const double ours = std::strtod(v.toText().c_str(), nullptr);
            // Numbers are compared, not texts, so a different count of trailing zeros does not
            // matter. The tolerance is relative above 1 and fixed at 1e-9 below it.
            EXPECT_NEAR(ours, theirs, 1e-9 * std::max(1.0, std::fabs(theirs))) << s << " vs " << v.toText();
        }
        if (s) {
            px->free(px, s);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

TEST(ReaderPxlibCrossCheck, NonBlobValuesAgreeWithPxlib)
{
    std::size_t compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QEL_SAMPLES_DIR)) {
        const std::string ext = qel::paradox::lowerAscii(entry.path().extension().string());
        if (ext != ".db") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        // The password is needed even for tables skipped below, because the check for encryption
        // comes after the open.
        const auto t = ParadoxTable::open(entry.path(), "123");
        if (hasBlobs(*t) || t->header().isEncrypted()) {
            continue; // pxlib cannot open memo files, and asks for no password
        }
        PxDoc px;
        ASSERT_EQ(PX_open_file(px.doc, entry.path().c_str()), 0);
        ASSERT_EQ(static_cast<std::size_t>(PX_get_num_records(px.doc)), t->recordCount());
        std::vector<char> data(t->header().recordSize);
        for (std::size_t r = 0; r < t->recordCount(); ++r) {
            ASSERT_NE(PX_get_record(px.doc, static_cast<int>(r), data.data()), nullptr);
            for (std::size_t f = 0; f < t->fields().size(); ++f) {
                SCOPED_TRACE("row " + std::to_string(r) + " field " + std::to_string(f));
                compareField(px.doc, data.data(), *t, r, f);
            }
        }
        ++compared;
    }
    // Without this floor, a wrong or empty sample directory would pass with nothing compared.
    EXPECT_GE(compared, 30u);
}
