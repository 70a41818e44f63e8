// FieldCodec: decoding of the raw bytes of fixed-size Paradox field types.
// Integers are big-endian with the top bit inverted, doubles big-endian IEEE with the sign
// convention of the format (top bit set when >= 0, all bits inverted when negative), BCD a
// sign/scale byte and 32 digit nibbles. All-zero bytes are null in every type.
// Usage: if (!isAllZero(p, 4)) days = decodeInteger(p, 4);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qel::paradox {

inline constexpr unsigned BcdStoredSize = 17;

bool isAllZero(const std::uint8_t* p, std::size_t n);

// Big-endian integer of n bytes (1..8) with the top bit inverted, sign-extended.
std::int64_t decodeInteger(const std::uint8_t* p, unsigned n);

// Eight bytes of a money, number or timestamp field.
double decodeDouble(const std::uint8_t* p);

// BCD field (17 bytes) to decimal text such as "-12.50" with `decimals` fraction digits.
// Digits past the first nibble that is not decimal count as zero; a value with more than 15
// significant digits is rounded to 15 and loses its trailing zeros ("0.123", not
// "0.12299999999999998000...").
std::string decodeBcd(const std::uint8_t* p, unsigned decimals);

} // namespace qel::paradox
