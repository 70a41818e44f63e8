// RecordEncoder: field-by-field encoding of Values into record bytes.
#include "platform/paradox/write/RecordEncoder.h"

#include "platform/paradox/ByteOrder.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ParadoxFormat.h"
#include "platform/paradox/write/FieldEncoder.h"
#include "platform/paradox/write/MemoWriter.h"

#include <cmath>
#include <cstring>
#include <span>

namespace qel::paradox {

// Turns rows of values into fixed-width record bytes. The constructor checks the field list once
// and assigns offsets, so encoding only has to follow them. encode allocates a buffer for
// encodeInto, which clears it and hands each value to encodeField at its field's offset. Long memo
// values are also added to the shared MemoWriter, so encoding the same row twice stores them
// twice, and that writer must outlive the encoder.
RecordEncoder::RecordEncoder(std::filesystem::path file,
                             std::vector<FieldDef> fields,
                             std::uint16_t codePage,
                             MemoWriter* memo)
    : m_file(std::move(file))
    , m_fields(std::move(fields))
    , m_encoder(codePage)
    , m_memo(memo)
{
    std::uint32_t offset = 0;
    for (auto& f : m_fields) {
        if (!isWritableFieldType(f.type)) {
            throw ParadoxError(ReadError::Invalid, m_file, "field " + f.name + ": the writer cannot store this type");
        }
        if ((f.type == FieldType::Alpha || f.type == FieldType::Bytes) && f.size == 0) {
            throw ParadoxError(ReadError::Invalid, m_file, "field " + f.name + ": size 0");
        }
        // The minimum leaves at least one leader byte before the 10-byte tail, so the subtraction
        // in encodeField cannot go below zero.
        if (f.type == FieldType::Memo && (f.size < BlobTailSize + 1 || f.size > 250)) {
            throw ParadoxError(ReadError::Invalid, m_file, "field " + f.name + ": memo size must be 11 to 250");
        }
        // The cast loses nothing: the check at the end of the previous round keeps offset within
        // 0xFFFF.
        f.offset = static_cast<std::uint16_t>(offset);
        f.storedSize = writtenFieldSize(f.type, f.size);
        if (f.type != FieldType::Alpha && f.type != FieldType::Bytes && f.type != FieldType::Memo) {
            f.size = static_cast<std::uint8_t>(f.storedSize); // fixed types: the descriptor is the width
        }
        offset += f.storedSize;
        if (offset > 0xFFFF) {
            throw ParadoxError(ReadError::Invalid, m_file, "record too large");
        }
    }
    m_recordSize = static_cast<std::uint16_t>(offset);
}

// Does not return. encodeField and encodeText rely on this, as they carry on after a failed check
// without a return of their own.
void RecordEncoder::fail(const FieldDef& field, const std::string& what) const
{
    throw ParadoxError(ReadError::Invalid, m_file, "field " + field.name + ": " + what);
}

std::vector<std::uint8_t> RecordEncoder::encode(const std::vector<Value>& values) const
{
    std::vector<std::uint8_t> out(m_recordSize, 0);
    encodeInto(values, out.data());
    return out;
}

void RecordEncoder::encodeInto(const std::vector<Value>& values, std::uint8_t* out) const
{
    if (values.size() != m_fields.size()) {
        throw ParadoxError(ReadError::Invalid,
                           m_file,
                           "a record has " + std::to_string(values.size()) + " values for "
                               + std::to_string(m_fields.size()) + " fields");
    }
    // Null values and short texts write few bytes or none, so the zeros put here are their null
    // marker and padding. A reused buffer would otherwise leak bytes of the previous record.
    std::memset(out, 0, m_recordSize);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        encodeField(m_fields[i], values[i], out + m_fields[i].offset);
    }
}

std::string RecordEncoder::encodeText(const FieldDef& field, const std::string& utf8) const
{
    auto bytes = m_encoder.encode(utf8);
    if (!bytes) {
        fail(field, "text is not valid UTF-8 or has a character the code page lacks: \"" + utf8 + "\"");
    }
    return std::move(*bytes);
}

void RecordEncoder::encodeField(const FieldDef& field, const Value& value, std::uint8_t* out) const
{
    // The field is already all zeros, which is how null is stored.
    if (value.isNull()) {
        return;
    }
    switch (field.type) {
    case FieldType::Alpha: {
        if (!value.isText()) {
            fail(field, "expects text");
        }
        const std::string bytes = encodeText(field, value.toText());
        // Measured after conversion, since the width counts code page bytes: "é" is two bytes in
        // UTF-8 but one in code page 1252.
        if (bytes.size() > field.size) {
            fail(field, "text longer than " + std::to_string(field.size) + " characters: \"" + value.toText() + "\"");
        }
        std::memcpy(out, bytes.data(), bytes.size());
        return;
    }
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time: {
        if (!value.isInt()) {
            fail(field, "expects an integer");
        }
        const std::int64_t v = value.toInt();
        const unsigned n = field.storedSize;
        // For a Short, n is 2 and limit is 32768, so -32767 to 32767 are accepted.
        const std::int64_t limit = std::int64_t { 1 } << (8 * n - 1);
        // The most negative value would encode as all zeros, which reads back as null.
        if (v <= -limit || v >= limit) {
            fail(field, "value " + std::to_string(v) + " out of range");
        }
        encodeInteger(v, n, out);
        return;
    }
    case FieldType::Number:
    case FieldType::Money:
    case FieldType::Timestamp: {
        double d = 0;
        if (value.isDouble()) {
            d = value.toDouble();
        } else if (value.isInt()) {
            d = static_cast<double>(value.toInt());
        } else {
            fail(field, "expects a number");
        }
        // A NaN has no place in the numeric order keys are sorted by, and one with all bits set
        // would be inverted to zeros, the null pattern.
        if (!std::isfinite(d)) {
            fail(field, "not a finite number");
        }
        encodeDouble(d, out);
        return;
    }
    case FieldType::Logical:
        if (!value.isBool()) {
            fail(field, "expects true or false");
        }
        // The same pattern encodeInteger gives 0 and 1 in one byte; the top bit keeps false apart
        // from null, which is 0x00.
        out[0] = value.toBool() ? 0x81 : 0x80;
        return;
    case FieldType::Bytes:
        if (!value.isBytes() || value.toBytes().size() > field.size) {
            fail(field, "expects at most " + std::to_string(field.size) + " bytes");
        }
        std::memcpy(out, value.toBytes().data(), value.toBytes().size());
        return;
    default:
        break;
    }
    // Of the types the constructor admits, just Memo gets past the switch.
    if (!isBlobType(field.type)) {
        fail(field, "the writer cannot store this type");
    }
    std::string bytes;
    if (value.isText()) {
        bytes = encodeText(field, value.toText());
    } else if (value.isBytes()) {
        bytes.assign(value.toBytes().begin(), value.toBytes().end());
    } else {
        fail(field, "expects text");
    }
    // An empty value is stored like null, as zeros; MemoWriter::add would refuse it.
    if (bytes.empty()) {
        return;
    }
    // A field of size 40 has a 30-byte leader. A 100-byte value puts its first 30 bytes here and
    // all 100 in the memo file, so the leader is a copy of the start, not a part cut off.
    const std::size_t leader = field.size - BlobTailSize;
    std::memcpy(out, bytes.data(), std::min(leader, bytes.size()));
    std::uint8_t* tailBytes = out + leader;
    BlobTail tail;
    if (bytes.size() <= leader) {
        // Offset and mod number stay 0, which marks a value that lives wholly in the record.
        tail.length = static_cast<std::uint32_t>(bytes.size());
    } else {
        if (m_memo == nullptr) {
            fail(field, "no memo file for a long value");
        }
        if (bytes.size() > 0x7FFFFFFF) {
            fail(field, "value too large");
        }
        // The MemoWriter does not know which field it serves, so its error is turned into one that
        // names the field.
        try {
            tail = m_memo->add(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        } catch (const std::length_error&) {
            fail(field, "the memo file would grow beyond 4 GB");
        }
    }
    // Four, four and two bytes, little-endian, fill exactly the 10 bytes after the leader.
    putLe32(tailBytes, tail.offsetAndIndex);
    putLe32(tailBytes + 4, tail.length);
    putLe16(tailBytes + 8, tail.modNumber);
}

} // namespace qel::paradox
