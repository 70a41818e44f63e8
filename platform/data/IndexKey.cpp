// IndexKey: the byte code of keys.
#include "platform/data/IndexKey.h"

#include <bit>
#include <cstdint>
#include <string_view>

namespace qel::data {

void Key::encode(const KeyPart& part, std::string& out)
{
    switch (part.kind) {
    case KeyPart::Kind::Null:
        out.push_back('\x00');
        return;
    case KeyPart::Kind::Number: {
        // Order-preserving image of the double: flip the sign bit of positives, every bit of
        // negatives; -0 and +0 meet as one value.
        std::uint64_t bits = std::bit_cast<std::uint64_t>(part.number + 0.0);
        bits = (bits & 0x8000000000000000ull) ? ~bits : (bits | 0x8000000000000000ull);
        char code[9] = { '\x01' };
        for (int i = 0; i < 8; ++i) {
            code[1 + i] = static_cast<char>((bits >> (56 - 8 * i)) & 0xFF);
        }
        out.append(code, sizeof code);
        return;
    }
    case KeyPart::Kind::Text: {
        out.push_back('\x02');
        std::string_view rest = part.text;
        for (auto zero = rest.find('\0'); zero != std::string_view::npos; zero = rest.find('\0')) {
            out.append(rest.substr(0, zero));
            out.append("\x00\x01", 2);
            rest.remove_prefix(zero + 1);
        }
        out.append(rest);
        out.append("\x00\x00", 2);
        return;
    }
    }
}

Key::Key(std::initializer_list<KeyPart> parts)
{
    for (const auto& p : parts) {
        push_back(p);
    }
}

void Key::push_back(const KeyPart& part)
{
    encode(part, m_bytes);
    ++m_fields;
}

} // namespace qel::data
