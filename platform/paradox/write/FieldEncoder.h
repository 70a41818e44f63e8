// FieldEncoder: the raw bytes of fixed-size Paradox field types, the inverse of FieldCodec.
// Integers big-endian with the top bit inverted; doubles big-endian IEEE with the top bit set
// when >= 0 and every bit inverted when negative. The encodings sort bytewise in numeric order,
// which the writer relies on to put keyed records in key order. Null is all-zero bytes.
// Usage: encodeInteger(42, 4, p); encodeDouble(-1.5, p + 4);
#pragma once

#include "platform/paradox/ParadoxFormat.h"

#include <cstdint>

namespace qel::paradox {

// Bytes a field of this descriptor takes in a record (BCD: 17 whatever its descriptor size).
std::uint16_t writtenFieldSize(FieldType type, std::uint8_t descriptorSize);

// Whether the writer can store values of this type (not BCD, whose sign and scale byte is not
// fully known, nor the blob types other than memo).
bool isWritableFieldType(FieldType type);

// n bytes (1..8); the value must fit in n bytes as a signed number.
void encodeInteger(std::int64_t value, unsigned n, std::uint8_t* out);

// Eight bytes.
void encodeDouble(double value, std::uint8_t* out);

} // namespace qel::paradox
