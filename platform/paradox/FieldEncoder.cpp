// FieldEncoder: integer, double and BCD field bytes.
#include "platform/paradox/FieldEncoder.h"

#include <bit>
#include <cstring>
#include <string>

namespace qel::paradox {

// Turns values into fixed-width field bytes, big-endian and arranged so that unsigned byte order
// follows numeric order (for BCD, at equal decimals). The encoders do not check the room at out:
// it must hold n, 8 or 17 bytes.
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
    case FieldType::Bcd:
    case FieldType::Bytes:
        return true;
    default:
        return false;
    }
}

void encodeInteger(std::int64_t value, unsigned n, std::uint8_t* out)
{
    auto u = static_cast<std::uint64_t>(value);
    // Flipping the sign bit puts negatives below positives: with n = 2, -1 becomes 7F FF and 1
    // becomes 80 01. n must be 1 to 8; higher bits of value are dropped.
    u ^= std::uint64_t {1} << (8 * n - 1);
    for (unsigned i = 0; i < n; ++i) {
        out[n - 1 - i] = static_cast<std::uint8_t>(u >> (8 * i));
    }
}

void encodeDouble(double value, std::uint8_t* out)
{
    auto u = std::bit_cast<std::uint64_t>(value);
    // Negatives are inverted whole, so a larger magnitude sorts lower: -1.0 starts 40 0F, 1.0
    // starts BF F0.
    if (u & (std::uint64_t {1} << 63)) {
        u = ~u;
    } else {
        u |= std::uint64_t {1} << 63;
    }
    for (unsigned i = 0; i < 8; ++i) {
        out[7 - i] = static_cast<std::uint8_t>(u >> (8 * i));
    }
}

bool encodeBcd(const char* text, unsigned decimals, std::uint8_t* out)
{
    // Must come first: 32 - decimals below is unsigned and would wrap.
    if (decimals > 32) {
        return false;
    }
    std::string s(text);
    bool negative = false;
    std::size_t pos = 0;
    if (pos < s.size() && (s[pos] == '-' || s[pos] == '+')) {
        negative = s[pos] == '-';
        ++pos;
    }
    std::string whole;
    std::string fraction;
    bool seenPoint = false;
    for (; pos < s.size(); ++pos) {
        const char c = s[pos];
        if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else if (c >= '0' && c <= '9') {
            (seenPoint ? fraction : whole) += c;
        } else {
            return false;
        }
    }
    if (whole.empty() && fraction.empty()) {
        return false;
    }
    // Excess digits are refused, not rounded: with 2 decimals "1.234" fails. Leading zeros count
    // towards the whole part's limit.
    if (fraction.size() > decimals || whole.size() > 32 - decimals) {
        return false;
    }
    fraction.resize(decimals, '0');
    std::string digits = std::string(32 - decimals - whole.size(), '0') + whole + fraction;
    std::memset(out, 0, 17);
    out[0] = static_cast<std::uint8_t>((negative ? 0x00 : 0x80) | decimals);
    for (unsigned i = 0; i < 16; ++i) {
        std::uint8_t b = static_cast<std::uint8_t>(((digits[2 * i] - '0') << 4) | (digits[2 * i + 1] - '0'));
        // Complemented digits make larger negative magnitudes sort lower: "-1.5" with 2 decimals
        // has lead byte 02 and ends FE AF, while "1.5" has 82 and ends 01 50.
        out[1 + i] = negative ? static_cast<std::uint8_t>(~b) : b;
    }
    return true;
}

} // namespace qel::paradox
