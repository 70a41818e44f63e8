// FieldEncoder: integer and double field bytes.
#include "platform/paradox/write/FieldEncoder.h"

#include <bit>

namespace qel::paradox {

// Turns field values into the bytes a record stores and settles each type's width and whether it
// can be written. Widths of fixed types come from the type alone; the others keep their descriptor
// size. The two encoders write big-endian and adjust the sign bit so that plain byte comparison
// follows numeric order.
std::uint16_t writtenFieldSize(FieldType type, std::uint8_t descriptorSize)
{
    switch (type) {
    case FieldType::Bcd:
        return 17;
    case FieldType::Short:
        return 2;
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time:
        return 4;
    case FieldType::Number:
    case FieldType::Money:
    case FieldType::Timestamp:
        return 8;
    case FieldType::Logical:
        return 1;
    default:
        return descriptorSize;
    }
}

bool isWritableFieldType(FieldType type)
{
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Date:
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::Money:
    case FieldType::Number:
    case FieldType::Logical:
    case FieldType::Memo:
    case FieldType::Time:
    case FieldType::Timestamp:
    case FieldType::AutoInc:
    case FieldType::Bytes:
        return true;
    default:
        return false;
    }
}

// With n = 2, 5 becomes 80 05 and -1 becomes 7F FF; bits above the n bytes are dropped, so the
// caller checks the range.
void encodeInteger(std::int64_t value, unsigned n, std::uint8_t* out)
{
    auto u = static_cast<std::uint64_t>(value);
    u ^= std::uint64_t { 1 } << (8 * n - 1);
    for (unsigned i = 0; i < n; ++i) {
        out[n - 1 - i] = static_cast<std::uint8_t>(u >> (8 * i));
    }
}

void encodeDouble(double value, std::uint8_t* out)
{
    auto u = std::bit_cast<std::uint64_t>(value);
    if (u & (std::uint64_t { 1 } << 63)) {
        // Inverting every bit makes a larger negative magnitude sort lower: -1.0 starts 40 0F, 1.0
        // starts BF F0.
        u = ~u;
    } else {
        u |= std::uint64_t { 1 } << 63;
    }
    for (unsigned i = 0; i < 8; ++i) {
        out[7 - i] = static_cast<std::uint8_t>(u >> (8 * i));
    }
}

} // namespace qel::paradox
