// FieldCodec: bit-level decoding of integer, double and BCD field bytes.
#include "platform/paradox/read/FieldCodec.h"

#include "platform/paradox/ByteOrder.h"

#include <algorithm>
#include <bit>

namespace qel::paradox {

// Turns the stored bytes of fixed-size fields into integers, doubles and decimal text. The
// functions share no state, and the decoders do not look for null themselves: two zero bytes
// decode as the integer -32768 and eight as a NaN. Callers therefore ask isAllZero before they
// decode.
bool isAllZero(const std::uint8_t* p, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] != 0) {
            return false;
        }
    }
    return true;
}

std::int64_t decodeInteger(const std::uint8_t* p, unsigned n)
{
    const unsigned bits = n * 8;
    // Bytes 80 05 become 0x0005, which is 5; bytes 7F FF become 0xFFFF, which the sign extension
    // below turns into -1.
    std::uint64_t v = readBe(p, n) ^ (std::uint64_t { 1 } << (bits - 1));
    // An eight-byte value already fills the word, and shifting by 64 would be undefined.
    if (bits < 64 && (v >> (bits - 1)) != 0) {
        v |= ~std::uint64_t { 0 } << bits; // sign-extend
    }
    return static_cast<std::int64_t>(v);
}

double decodeDouble(const std::uint8_t* p)
{
    std::uint64_t v = readBe(p, 8);
    // 1.0 is stored as BF F0 followed by zeros and loses its top bit; -1.0 is stored as 40 0F
    // followed by FF bytes and is inverted as a whole.
    if ((v >> 63) != 0) {
        v &= ~(std::uint64_t { 1 } << 63);
    } else {
        v = ~v;
    }
    return std::bit_cast<double>(v);
}

std::string decodeBcd(const std::uint8_t* p, unsigned decimals)
{
    constexpr int TotalDigits = 32;
    constexpr int SignificantDigits = 15; // what the engine keeps: the precision of a double
    const bool negative = (p[0] & 0x80) == 0;
    const int d = static_cast<int>(std::min(decimals, 32u));
    int digits[TotalDigits] = {};
    // The engine fills digits past a double's precision with noise, sometimes not even
    // decimal: the value ends at the first nibble that is not a digit.
    for (int i = 0; i < TotalDigits; ++i) {
        std::uint8_t b = p[1 + i / 2];
        // Negative numbers store their digits inverted: ED stands for the digits 1 and 2.
        if (negative) {
            b = static_cast<std::uint8_t>(~b);
        }
        const int nibble = (i % 2 == 0) ? (b >> 4) : (b & 0x0F);
        if (nibble > 9) {
            break;
        }
        digits[i] = nibble;
    }
    int firstNonZero = 0;
    while (firstNonZero < TotalDigits && digits[firstNonZero] == 0) {
        ++firstNonZero;
    }
    bool rounded = false;
    const int cut = firstNonZero + SignificantDigits;
    // A first nonzero digit at index 17 or later leaves at most 15 digits, so nothing is rounded
    // and the trailing zeros stay.
    if (cut < TotalDigits) {
        rounded = true;
        bool carry = digits[cut] >= 5;
        for (int i = cut; i < TotalDigits; ++i) {
            digits[i] = 0;
        }
        // The carry can run into the zero before the first significant digit, as when 0.99...9
        // becomes 1.
        for (int i = cut - 1; carry && i >= 0; --i) {
            digits[i] += 1;
            carry = digits[i] == 10;
            if (carry) {
                digits[i] = 0;
            }
        }
    }
    const int intDigits = TotalDigits - d;
    int fracEnd = TotalDigits;
    // With 20 decimals, 1.5 comes out as "1.5"; with 2 decimals, 12.50 is not cut and keeps its
    // zero. If the whole fraction goes, the point goes too.
    if (rounded) {
        while (fracEnd > intDigits && digits[fracEnd - 1] == 0) {
            --fracEnd;
        }
    }
    bool zero = true;
    for (int v : digits) {
        zero = zero && v == 0;
    }
    std::string out;
    // A value whose digits are all zero gets no minus sign.
    if (negative && !zero) {
        out += '-';
    }
    int first = 0;
    // Stops one short of the point so that a value below 1 keeps its leading "0".
    while (first + 1 < intDigits && digits[first] == 0) {
        ++first;
    }
    if (intDigits == 0) {
        out += '0';
    }
    for (int i = first; i < intDigits; ++i) {
        out += static_cast<char>('0' + digits[i]);
    }
    if (fracEnd > intDigits) {
        out += '.';
        for (int i = intDigits; i < fracEnd; ++i) {
            out += static_cast<char>('0' + digits[i]);
        }
    }
    return out;
}

} // namespace qel::paradox
