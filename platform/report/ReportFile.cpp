// ReportFile: the saved laid-out report.
// Body after the version:
//   string title; f64 paperWidth; f64 paperHeight
//   u32 fontCount; per font: string family, f64 pointSize, u8 style (1 bold, 2 italic,
//     4 underline), u32 colour
//   u32 pageCount; per page: u32 lineCount, per line f64 x1 y1 x2 y2 penWidth, u32 colour;
//     u32 textCount, per text f64 x y width, u32 font, string text
// A string is u32 byte length followed by UTF-8.
#include "platform/report/ReportFile.h"

#include <QFile>
#include <QSaveFile>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace qel::report {

namespace {

// Turns a laid-out report into a byte array and back, and stores it on disk. Writer and Reader
// mirror each other field by field in little-endian order, so a change to encodeLaidOutReport
// needs the same change in decodeLaidOutReport and a new Version. The file opens with these eight
// magic bytes and the version, and ends with a CRC-32 of everything before it. Decoding checks
// magic, length, version and checksum, then range-checks the fields as it reads them. Failures
// surface as ReportFileError, and no partly read report is returned.
constexpr char Magic[8] = { 'Q', 'E', 'L', 'R', 'E', 'P', 'T', '\x1a' };
constexpr std::uint16_t Version = 1;
constexpr double MaxMeasure = 10000; // mm; no paper reaches this
// 1,048,576 bytes, counted in UTF-8 and not in characters.
constexpr std::uint32_t MaxStringBytes = 1u << 20;

// Table-driven CRC-32, one lookup per byte. An empty input gives 0, because the start value and
// the final inversion cancel out.
std::uint32_t crc32(const char* data, std::size_t size)
{
    // Built on the first call and kept for later ones; the initialisation of a local static is
    // thread-safe in C++.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t {};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ static_cast<std::uint8_t>(data[i])) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

// Appends values to a growing byte array. Integers are split by shifting rather than copied from
// memory, so the file is the same on a machine of either byte order.
class Writer
{
public:
    void raw(const void* p, std::size_t n) { m_bytes.append(static_cast<const char*>(p), static_cast<qsizetype>(n)); }
    void u8(std::uint8_t v) { raw(&v, 1); }
    void u16(std::uint16_t v)
    {
        const std::uint8_t b[2] = { static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8) };
        raw(b, 2);
    }
    void u32(std::uint32_t v)
    {
        std::uint8_t b[4];
        for (int i = 0; i < 4; ++i) {
            // Lowest byte first: 0x01020304 is written as 04 03 02 01.
            b[i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
        raw(b, 4);
    }
    void f64(double v)
    {
        std::uint64_t bits;
        // Copies the bit pattern, so a double comes back exactly. The low half goes first: 1.0 is
        // written as six zero bytes, then F0 3F.
        std::memcpy(&bits, &v, 8);
        u32(static_cast<std::uint32_t>(bits));
        u32(static_cast<std::uint32_t>(bits >> 32));
    }
    void string(const QString& s)
    {
        const QByteArray utf8 = s.toUtf8();
        // The length is that of the UTF-8 bytes, which may exceed the number of characters: "é" is
        // written with length 2.
        u32(static_cast<std::uint32_t>(utf8.size()));
        raw(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    }
    QByteArray& bytes() { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Reads the same encoding with a bounds check before each access. It owns neither the bytes nor
// the source name, so both must outlive it. The "what" argument of the read methods names the part
// being read for the error message.
class Reader
{
public:
    Reader(const char* data, std::size_t size, const QString& source)
        : m_data(data)
        , m_size(size)
        , m_source(source)
    {
    }
    [[noreturn]] void fail(const std::string& what) const
    {
        throw ReportFileError("The report file " + m_source.toStdString() + " cannot be read: " + what + ".");
    }
    void need(std::size_t n, const char* what) const
    {
        // m_pos never passes m_size, so the subtraction cannot wrap, whereas m_pos + n could
        // overflow for a huge n.
        if (n > m_size - m_pos) {
            fail(std::string("it ends inside ") + what);
        }
    }
    std::uint8_t u8(const char* what)
    {
        need(1, what);
        return static_cast<std::uint8_t>(m_data[m_pos++]);
    }
    std::uint16_t u16(const char* what)
    {
        need(2, what);
        const auto* p = reinterpret_cast<const std::uint8_t*>(m_data + m_pos);
        m_pos += 2;
        return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
    std::uint32_t u32(const char* what)
    {
        need(4, what);
        const auto* p = reinterpret_cast<const std::uint8_t*>(m_data + m_pos);
        m_pos += 4;
        // Each byte is widened before the shift; as a plain int, a high byte of 0x80 or more would
        // be shifted into the sign bit.
        return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
            | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }
    double f64(const char* what, double low, double high)
    {
        // Two statements fix the order of the reads. Within one expression the compiler could call
        // either u32 first and swap the halves.
        const std::uint64_t lo = u32(what);
        const std::uint64_t hi = u32(what);
        const std::uint64_t bits = lo | (hi << 32);
        double v;
        std::memcpy(&v, &bits, 8);
        // The finite test is needed for NaN, which compares false with both limits and would
        // otherwise pass.
        if (!std::isfinite(v) || v < low || v > high) {
            fail(std::string("a value out of range in ") + what);
        }
        return v;
    }
    QString string(const char* what)
    {
        const std::uint32_t n = u32(what);
        if (n > MaxStringBytes) {
            fail(std::string("an over-long text in ") + what);
        }
        need(n, what);
        const QByteArray raw(m_data + m_pos, static_cast<qsizetype>(n));
        QString s = QString::fromUtf8(raw);
        // fromUtf8 replaces invalid sequences instead of failing, so encoding the result again and
        // comparing reveals them.
        if (s.toUtf8() != raw) {
            fail(std::string("a text that is not UTF-8 in ") + what);
        }
        m_pos += n;
        return s;
    }
    // A count of records of at least minBytes each, checked against the bytes left.
    std::uint32_t count(const char* what, std::size_t minBytes)
    {
        const std::uint32_t n = u32(what);
        // The product is taken in 64 bits so that it cannot wrap. With 100 bytes left and records
        // of at least 44, a count of 2 passes (88) and 3 is refused (132). This bounds the reserve
        // calls in the decoder by the size of the file.
        if (static_cast<std::uint64_t>(n) * minBytes > m_size - m_pos) {
            fail(std::string("a count larger than the file in ") + what);
        }
        return n;
    }
    std::uint32_t colour(const char* what)
    {
        const std::uint32_t c = u32(what);
        // A colour uses the low 24 bits, so the top byte must be zero.
        if (c > 0xFFFFFFu) {
            fail(std::string("a colour out of range in ") + what);
        }
        return c;
    }
    std::size_t position() const { return m_pos; }

private:
    const char* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    const QString& m_source;
};

} // namespace

// Writes the fields in exactly the order the decoder reads them. Each list is preceded by its
// count, and fonts come before pages because texts refer to them by index.
QByteArray encodeLaidOutReport(const LaidOutReport& report)
{
    Writer w;
    w.raw(Magic, sizeof Magic);
    w.u16(Version);
    w.string(report.title);
    w.f64(report.paperWidth);
    w.f64(report.paperHeight);
    w.u32(static_cast<std::uint32_t>(report.fonts.size()));
    for (const FontSpec& font : report.fonts) {
        w.string(font.family);
        w.f64(font.pointSize);
        // One bit per style: bold and underlined gives 1 + 4 = 5.
        w.u8(static_cast<std::uint8_t>((font.bold ? 1 : 0) | (font.italic ? 2 : 0) | (font.underline ? 4 : 0)));
        w.u32(font.color);
    }
    w.u32(static_cast<std::uint32_t>(report.pages.size()));
    for (const LaidOutPage& page : report.pages) {
        w.u32(static_cast<std::uint32_t>(page.lines.size()));
        for (const LineRun& line : page.lines) {
            for (double v : { line.x1, line.y1, line.x2, line.y2, line.penWidth }) {
                w.f64(v);
            }
            w.u32(line.color);
        }
        w.u32(static_cast<std::uint32_t>(page.texts.size()));
        for (const TextRun& text : page.texts) {
            w.f64(text.x);
            w.f64(text.y);
            w.f64(text.width);
            w.u32(static_cast<std::uint32_t>(text.font));
            w.string(text.text);
        }
    }
    // The checksum is taken before it is appended, so it covers the magic and version but not
    // itself.
    const std::uint32_t crc = crc32(w.bytes().constData(), static_cast<std::size_t>(w.bytes().size()));
    w.u32(crc);
    return w.bytes();
}

// Rebuilds a report from bytes; source serves only to name the file in error messages. The checks
// run from general to particular, so a foreign file is reported as such and not as damaged.
LaidOutReport decodeLaidOutReport(const QByteArray& bytes, const QString& source)
{
    const auto size = static_cast<std::size_t>(bytes.size());
    Reader header(bytes.constData(), size, source);
    // The length is tested first so that memcmp never reads past a short or empty array.
    if (size < sizeof Magic || std::memcmp(bytes.constData(), Magic, sizeof Magic) != 0) {
        header.fail("it is not a Qel report");
    }
    // Magic, version and checksum take 8 + 2 + 4 = 14 bytes. Below that, size - 4 would not leave
    // room for the header.
    if (size < sizeof Magic + 2 + 4) {
        header.fail("it is truncated");
    }
    // This reader ends before the checksum, so no field can be read out of those last four bytes.
    Reader r(bytes.constData(), size - 4, source);
    r.need(sizeof Magic, "the header");
    for (std::size_t i = 0; i < sizeof Magic; ++i) {
        r.u8("the header");
    }
    const std::uint16_t version = r.u16("the header");
    // Tested ahead of the checksum, so a file of another version is reported by its version number
    // even if its checksum does not match.
    if (version != Version) {
        r.fail("it was written in format version " + std::to_string(version) + ", this program reads version "
               + std::to_string(Version));
    }
    Reader tail(bytes.constData() + size - 4, 4, source);
    if (tail.u32("the checksum") != crc32(bytes.constData(), size - 4)) {
        r.fail("it is damaged (checksum mismatch)");
    }

    LaidOutReport report;
    report.title = r.string("the title");
    report.paperWidth = r.f64("the paper size", 1, MaxMeasure);
    report.paperHeight = r.f64("the paper size", 1, MaxMeasure);
    // The smallest font is 17 bytes: 4 for the length of an empty name, 8 for the size, 1 for the
    // style and 4 for the colour.
    const std::uint32_t fonts = r.count("the fonts", 17);
    for (std::uint32_t i = 0; i < fonts; ++i) {
        FontSpec font;
        font.family = r.string("a font");
        font.pointSize = r.f64("a font", 0.5, 1000);
        const std::uint8_t style = r.u8("a font");
        // Three style bits give at most 7; a higher value has a bit this version does not know.
        if (style > 7) {
            r.fail("a font has an unknown style");
        }
        font.bold = style & 1;
        font.italic = style & 2;
        font.underline = style & 4;
        font.color = r.colour("a font");
        report.fonts.push_back(font);
    }
    // An empty page still holds its two counts, 8 bytes.
    const std::uint32_t pages = r.count("the pages", 8);
    report.pages.reserve(pages);
    for (std::uint32_t p = 0; p < pages; ++p) {
        LaidOutPage page;
        // Five doubles and a colour: 5 * 8 + 4 = 44 bytes.
        const std::uint32_t lines = r.count("a page's lines", 44);
        page.lines.reserve(lines);
        for (std::uint32_t i = 0; i < lines; ++i) {
            LineRun line;
            line.x1 = r.f64("a line", -MaxMeasure, MaxMeasure);
            line.y1 = r.f64("a line", -MaxMeasure, MaxMeasure);
            line.x2 = r.f64("a line", -MaxMeasure, MaxMeasure);
            line.y2 = r.f64("a line", -MaxMeasure, MaxMeasure);
            line.penWidth = r.f64("a line", 0, 100);
            line.color = r.colour("a line");
            page.lines.push_back(line);
        }
        // Three doubles, the font index and the length of an empty text: 3 * 8 + 4 + 4 = 32 bytes.
        const std::uint32_t texts = r.count("a page's texts", 32);
        page.texts.reserve(texts);
        for (std::uint32_t i = 0; i < texts; ++i) {
            TextRun text;
            text.x = r.f64("a text", -MaxMeasure, MaxMeasure);
            text.y = r.f64("a text", -MaxMeasure, MaxMeasure);
            text.width = r.f64("a text", 0, MaxMeasure);
            const std::uint32_t font = r.u32("a text");
            // All fonts have been read by now, so the index can be checked at once. With no fonts,
            // any text is refused.
            if (font >= report.fonts.size()) {
                r.fail("a text names a font the file does not hold");
            }
            text.font = static_cast<int>(font);
            text.text = r.string("a text");
            page.texts.push_back(std::move(text));
        }
        report.pages.push_back(std::move(page));
    }
    // The counts must use up the body exactly; leftover bytes mean that they do not match the
    // content.
    if (r.position() != size - 4) {
        r.fail("it holds bytes after its last page");
    }
    return report;
}

// QSaveFile writes to a temporary file and replaces the target on commit, so a failed save leaves
// an earlier report intact.
void saveLaidOutReport(const LaidOutReport& report, const QString& fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        throw ReportFileError("The report file " + fileName.toStdString()
                              + " cannot be written: " + file.errorString().toStdString() + ".");
    }
    file.write(encodeLaidOutReport(report));
    // commit also returns false when an earlier write failed, so this one test covers both steps.
    if (!file.commit()) {
        throw ReportFileError("The report file " + fileName.toStdString()
                              + " cannot be written: " + file.errorString().toStdString() + ".");
    }
}

LaidOutReport loadLaidOutReport(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ReportFileError("The report file " + fileName.toStdString()
                              + " cannot be opened: " + file.errorString().toStdString() + ".");
    }
    constexpr qint64 MaxFileBytes = 512ll << 20;
    // The limit is 512 MiB, tested before readAll so that an oversized file is not pulled into
    // memory.
    if (file.size() > MaxFileBytes) {
        throw ReportFileError("The report file " + fileName.toStdString() + " cannot be read: it is too large.");
    }
    return decodeLaidOutReport(file.readAll(), fileName);
}

} // namespace qel::report
