// CodePageEncoder: iconv from UTF-8 into "CP<number>".
#include "platform/paradox/write/CodePageEncoder.h"

#include <iconv.h>
#include <stdexcept>

namespace qel::paradox {

CodePageEncoder::CodePageEncoder(std::uint16_t codePage)
{
    const std::string name = "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open(name.c_str(), "UTF-8");
    // iconv_open signals failure with -1, not null. Throwing here means the destructor does not
    // run, so iconv_close never sees that value.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("no converter for code page " + std::to_string(codePage));
    }
    m_cd = cd;
}

CodePageEncoder::~CodePageEncoder()
{
    iconv_close(static_cast<iconv_t>(m_cd));
}

std::optional<std::string> CodePageEncoder::encode(std::string_view utf8) const
{
    bool ascii = true;
    for (unsigned char c : utf8) {
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        return std::string(utf8);
    }
    iconv_t cd = static_cast<iconv_t>(m_cd);
    // Returns the converter to its initial state, since an earlier failed call may have left it in
    // the middle of a conversion. The shared converter also means that one encoder must not be
    // used by two threads at once.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // A single-byte code page never needs more bytes than the UTF-8 text has.
    std::string out(utf8.size(), '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    // outLeft counts the unused bytes: "Crème" has 6 bytes in UTF-8 and 5 in CP1252, so one is cut
    // off.
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace qel::paradox
