// RecordEncoder: one table record from Values, in the byte layout of its fields.
// Text (alpha, memo) is encoded from UTF-8 into the table's code page;
// memo values longer than the field's leader go to the MemoWriter, shorter ones stay in the
// leader. Value kinds accepted: Int for short/long/autoinc/date/time; Double or Int for
// number/money/timestamp; Bool for logical; Text for alpha/memo; Bytes for bytes fields;
// null for any field (all-zero bytes).
// Usage:
//   RecordEncoder enc(path, fields, 1252, &memo);
//   std::vector<std::uint8_t> bytes = enc.encode(values);
#pragma once

#include "platform/paradox/read/TableHeader.h"
#include "platform/paradox/read/Value.h"
#include "platform/paradox/write/CodePageEncoder.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace qel::paradox {

class MemoWriter;

class RecordEncoder
{
public:
    // fields: type and descriptor size of each field (offset and storedSize are filled here, and
    // the descriptor size of fixed-width types is set to their width; pass fields() on to writeDbFile).
    // memo: where long blob values go; may be null when no field is a memo.
    // file: named in the errors. Throws ParadoxError (Invalid) on a field type it cannot write.
    RecordEncoder(std::filesystem::path file, std::vector<FieldDef> fields, std::uint16_t codePage, MemoWriter* memo);

    const std::vector<FieldDef>& fields() const { return m_fields; }
    std::uint16_t recordSize() const { return m_recordSize; }

    // Throws ParadoxError (Invalid) naming the field when a value is of the wrong kind, out of
    // range, too long for its field or not representable in the code page.
    std::vector<std::uint8_t> encode(const std::vector<Value>& values) const;
    // The same into `out`, which holds recordSize() bytes.
    void encodeInto(const std::vector<Value>& values, std::uint8_t* out) const;

private:
    void encodeField(const FieldDef& field, const Value& value, std::uint8_t* out) const;
    std::string encodeText(const FieldDef& field, const std::string& utf8) const;
    [[noreturn]] void fail(const FieldDef& field, const std::string& what) const;

    std::filesystem::path m_file;
    std::vector<FieldDef> m_fields;
    std::uint16_t m_recordSize = 0;
    CodePageEncoder m_encoder;
    MemoWriter* m_memo;
};

} // namespace qel::paradox
