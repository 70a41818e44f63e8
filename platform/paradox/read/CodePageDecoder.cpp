// CodePageDecoder: building the byte-to-UTF-8 tables with iconv and the lookup itself.
#include "platform/paradox/read/CodePageDecoder.h"

#include "platform/paradox/AsciiCase.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace qel::paradox {
namespace {

// Converts table text to UTF-8 through 256-entry tables filled by iconv. The constructor turns the
// code page and sort order name into a charset name and asks tableFor for its table, which is
// built on first use and kept in a cache shared by the whole process. Decoders hold plain pointers
// into that cache. When decoding, append either measures and then writes the text from the table,
// or passes double-byte text to iconv as a whole.
void setReplacement(CodePageDecoder::Entry& e)
{
    // U+FFFD REPLACEMENT CHARACTER
    e.bytes[0] = static_cast<char>(0xEF);
    e.bytes[1] = static_cast<char>(0xBF);
    e.bytes[2] = static_cast<char>(0xBD);
    e.length = 3;
}

// Returns null when iconv does not know the charset; the constructor relies on this to try its
// fallbacks.
std::unique_ptr<CodePageDecoder::Table> buildTable(const std::string& charset)
{
    iconv_t cd = iconv_open("UTF-8", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return nullptr;
    }
    auto table = std::make_unique<CodePageDecoder::Table>();
    table->name = charset;
    // For these charsets a lone lead byte is an incomplete character and gets U+FFFD in the table,
    // which is why append bypasses the entries when multiByte is set.
    table->multiByte = charset == "CP932" || charset == "CP936" || charset == "CP949" || charset == "CP950";
    for (int b = 1; b < 256; ++b) {
        char in[1] = { static_cast<char>(b) };
        char out[8] = {};
        char* inPtr = in;
        char* outPtr = out;
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        // A byte that failed in the previous round must not influence the conversion of this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr); // reset shift state
        auto& e = table->entries[static_cast<std::size_t>(b)];
        const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        const std::size_t produced = sizeof out - outLeft;
        // More than three bytes would not fit Entry::bytes. The euro sign, 0x80 in CP1252, just
        // fits as E2 82 AC.
        if (rc == static_cast<std::size_t>(-1) || inLeft != 0 || produced == 0 || produced > 3) {
            setReplacement(e);
        } else {
            std::copy(out, out + produced, e.bytes);
            e.length = static_cast<std::uint8_t>(produced);
        }
        // A single byte below 0x80 that maps elsewhere turns off the ASCII shortcuts in append for
        // the whole charset.
        if (b < 0x80 && !(e.length == 1 && static_cast<unsigned char>(e.bytes[0]) == b)) {
            table->asciiIdentity = false;
        }
    }
    // The loop starts at 1, so without this a zero byte would have length 0 and vanish from the
    // text.
    table->entries[0].length = 1; // bytes[0] is already the zero character
    iconv_close(cd);
    return table;
}

std::string charsetFor(std::uint16_t codePage, std::string_view sortOrderName)
{
    if (codePage == 0) {
        // Some tables record no code page; their language driver's name tells it.
        if (lowerAscii(sortOrderName).find("rom8") != std::string::npos
            || lowerAscii(sortOrderName).find("roman") != std::string::npos) {
            return "HP-ROMAN8";
        }
        return "CP437";
    }
    if (codePage == 28591) {
        return "ISO-8859-1";
    }
    if (codePage == 867) {
        return "CP862"; // the Czech Kamenicky page has no iconv name; 862 is the nearest
    }
    // 1252 gives "CP1252". A number iconv does not know still gives a name here; buildTable then
    // returns null and the constructor moves on to CP437.
    return "CP" + std::to_string(codePage);
}

const CodePageDecoder::Table* tableFor(const std::string& charset)
{
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<CodePageDecoder::Table>> cache;
    // Held while the table is built too, so two threads asking for the same new charset do not
    // build it twice.
    std::lock_guard lock(mutex);
    auto it = cache.find(charset);
    if (it != cache.end()) {
        return it->second.get();
    }
    auto table = buildTable(charset);
    if (!table) {
        return nullptr;
    }
    // Entries are not removed and the map owns each table through a pointer, so the address handed
    // out stays valid as the cache grows.
    return cache.emplace(charset, std::move(table)).first->second.get();
}

} // namespace

CodePageDecoder::CodePageDecoder(std::uint16_t codePage, std::string_view sortOrderName)
    : m_table(tableFor(charsetFor(codePage, sortOrderName)))
{
    if (!m_table) {
        m_table = tableFor("CP437");
    }
    if (!m_table) {
        m_table = tableFor("ISO-8859-1"); // every iconv has this one
    }
}

namespace {

// Whole-text conversion for double-byte code pages; bytes that do not convert become U+FFFD.
void appendMultiByte(std::string& out, const std::string& charset, const std::uint8_t* p, std::size_t n)
{
    // A conversion descriptor carries state, so each call opens its own and threads can decode at
    // the same time.
    iconv_t cd = iconv_open("UTF-8", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return;
    }
    std::string in(reinterpret_cast<const char*>(p), n);
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char buf[1024];
    while (inLeft > 0) {
        char* outPtr = buf;
        std::size_t outLeft = sizeof buf;
        const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buf, static_cast<std::size_t>(outPtr - buf));
        // E2BIG merely means that buf is full: its content has been appended and the loop goes on
        // with an empty buffer. Other errors cost one input byte, so the loop always advances.
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            out += "\xEF\xBF\xBD";
            ++inPtr; // skip the byte that does not convert
            --inLeft;
        }
    }
    iconv_close(cd);
}

} // namespace

namespace {

bool eightAscii(const std::uint8_t* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    // Tests the top bit of all eight bytes at once; the mask is the same in either byte order.
    return (word & 0x8080808080808080ull) == 0;
}

} // namespace

void CodePageDecoder::append(std::string& out, const std::uint8_t* p, std::size_t n) const
{
    if (m_table->multiByte) {
        appendMultiByte(out, m_table->name, p, n);
        return;
    }
    const auto& entries = m_table->entries;
    const bool ascii = m_table->asciiIdentity;
    // First the length of the UTF-8 text, so that it is written in place in one go.
    std::size_t total = 0;
    // This pass must arrive at exactly the length the second one writes, since that one stores
    // through a raw pointer without checks. Counting eight for an ASCII word agrees with it
    // because asciiIdentity guarantees one byte per character.
    for (std::size_t i = 0; i < n;) {
        if (ascii && i + 8 <= n && eightAscii(p + i)) {
            total += 8;
            i += 8;
        } else {
            total += entries[p[i]].length;
            ++i;
        }
    }
    const std::size_t old = out.size();
    // May move the string's storage, so p must not point into out.
    out.resize(old + total);
    char* dst = out.data() + old;
    for (std::size_t i = 0; i < n;) {
        if (ascii) {
            // Runs of plain ASCII are copied as they stand.
            std::size_t j = i;
            while (j + 8 <= n && eightAscii(p + j)) {
                j += 8;
            }
            while (j < n && p[j] < 0x80) {
                ++j;
            }
            std::memcpy(dst, p + i, j - i);
            dst += j - i;
            i = j;
            // The run may have reached the end of the text, and the lookup below would then read
            // past it.
            if (i == n) {
                break;
            }
        }
        // With the ASCII shortcut on, this byte is 0x80 or above; otherwise it can be any byte.
        const auto& e = entries[p[i]];
        for (std::uint8_t k = 0; k < e.length; ++k) {
            *dst++ = e.bytes[k];
        }
        ++i;
    }
}

} // namespace qel::paradox
