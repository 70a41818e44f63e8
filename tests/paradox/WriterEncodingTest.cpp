// RecordEncoder against records that Paradox itself wrote: each record of the real sample tables
// is read, encoded again from its values, and must give the same bytes, field by field. Blob
// fields are left out (their tails point into the samples' own memo files).
#include "platform/paradox/write/RecordEncoder.h"

#include "platform/paradox/read/ParadoxTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

using namespace qel::paradox;
namespace fs = std::filesystem;

namespace {

bool isBlob(FieldType t)
{
    return t == FieldType::Memo || t == FieldType::Blob || t == FieldType::FormattedMemo || t == FieldType::Ole
        || t == FieldType::Graphic;
}

std::string hex(const std::uint8_t* p, std::size_t n)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

} // namespace

TEST(WriterEncoding, ReencodedSampleRecordsMatchTheBytesParadoxWrote)
{
    const char* samples[]
        = { "fields/long.db",  "fields/logical.db", "fields/date7.db", "fields/time.db", "fields/timestamp.db",
            "fields/bytes.db", "db/ORDERS.DB",      "db/CUSTOMER.DB",  "areas/STATES.DB" };
    std::size_t compared = 0;
    for (const char* sample : samples) {
        SCOPED_TRACE(sample);
        const fs::path file = fs::path(QEL_SAMPLES_DIR) / sample;
        auto table = ParadoxTable::open(file, "");
        std::vector<FieldDef> fields = table->fields();
        for (auto& f : fields) {
            if (isBlob(f.type)) {
                f.type = FieldType::Bytes; // kept as raw bytes of the same width; not compared
            }
        }
        const RecordEncoder encoder(file, fields, table->header().codePage, nullptr);
        ASSERT_EQ(encoder.recordSize(), table->header().recordSize);
        for (std::size_t r = 0; r < table->recordCount(); ++r) {
            std::vector<Value> values;
            for (std::size_t f = 0; f < fields.size(); ++f) {
                values.push_back(isBlob(table->fields()[f].type) ? Value() : table->value(r, f));
            }
            const auto bytes = encoder.encode(values);
            const auto original = table->record(r);
            for (std::size_t f = 0; f < fields.size(); ++f) {
                if (isBlob(table->fields()[f].type)) {
                    continue;
                }
                const auto& def = encoder.fields()[f];
                EXPECT_EQ(hex(bytes.data() + def.offset, def.storedSize),
                          hex(original.data() + def.offset, def.storedSize))
                    << "record " << r << " field " << table->fields()[f].name << " value "
                    << table->value(r, f).toDisplayString();
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 200u);
}
