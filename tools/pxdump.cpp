// pxdump: prints a Paradox table's records, or the header facts of any Paradox file.
// Usage: pxdump FILE            field names, then one tab-separated line per record
//        pxdump --header FILE   one "name: value" line per header fact
// Text escapes \t, \n and \\; nulls print as nothing. The password comes from the table
// password setting. On any error: the message on stderr and exit status 1.
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/read/HeaderParser.h"
#include "platform/paradox/read/ParadoxTable.h"
#include "platform/settings/TablePassword.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

using namespace qel::paradox;

namespace {

// Reads one Paradox file and prints either its header facts or its records as tab-separated text.
// main() picks the mode from the arguments and turns exceptions into a message and an exit status.
// Field names and values pass through the escaping here, in a single pass, so a tab or line break
// inside a value cannot be taken for a separator. The backslash is doubled so that a real one
// followed by "n" stays distinct from an escaped line break.
std::string escaped(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    return out;
}

const char* fileTypeName(FileType t)
{
    switch (t) {
    case FileType::KeyedDb:
        return "keyed table";
    case FileType::PrimaryIndex:
        return "primary index";
    case FileType::UnkeyedDb:
        return "unkeyed table";
    case FileType::SecondaryIndexNotMaintained:
        return "secondary index (not maintained)";
    case FileType::SecondaryIndexTree:
        return "secondary index tree";
    case FileType::SecondaryIndex:
        return "secondary index";
    case FileType::GroupIndexNotMaintained:
        return "composite index (not maintained)";
    case FileType::GroupIndexTree:
        return "composite index tree";
    case FileType::GroupIndex:
        return "composite index";
    }
    // Reached when the value matches no enumerator, so an unfamiliar type is still printed.
    // Without a default label, compilers can warn when a new enumerator has no case.
    return "unknown";
}

const char* fieldTypeName(FieldType t)
{
    switch (t) {
    case FieldType::Alpha:
        return "alpha";
    case FieldType::Date:
        return "date";
    case FieldType::Short:
        return "short";
    case FieldType::Long:
        return "long";
    case FieldType::Money:
        return "money";
    case FieldType::Number:
        return "number";
    case FieldType::Logical:
        return "logical";
    case FieldType::Memo:
        return "memo";
    case FieldType::Blob:
        return "binary";
    case FieldType::FormattedMemo:
        return "formatted memo";
    case FieldType::Ole:
        return "ole";
    case FieldType::Graphic:
        return "graphic";
    case FieldType::Time:
        return "time";
    case FieldType::Timestamp:
        return "timestamp";
    case FieldType::AutoInc:
        return "autoinc";
    case FieldType::Bcd:
        return "bcd";
    case FieldType::Bytes:
        return "bytes";
    }
    return "unknown";
}

void printHeader(const TableHeader& h)
{
    std::printf("table name: %s\n", h.tableName.c_str());
    std::printf("file type: %d (%s)\n", static_cast<int>(h.fileType), fileTypeName(h.fileType));
    std::printf("version: %s (%d)\n", h.versionText().c_str(), h.fileVersionId);
    std::printf("block size: %u\n", h.blockSize);
    std::printf("record count: %u\n", h.recordCount);
    std::printf("record size: %u\n", h.recordSize);
    std::printf("key fields: %d\n", h.keyFieldCount);
    std::printf("sort order: 0x%02X %s\n", h.sortOrder, h.sortOrderName.c_str());
    std::printf("code page: %u\n", h.codePage);
    std::printf("encrypted: %s\n", h.isEncrypted() ? "yes" : "no");
    // The index name, root, levels and field numbers are printed just for index tree and secondary
    // index files; other files go straight on to the field list.
    if (isIndexTreeFile(h.fileType) || isSecondaryIndexFile(h.fileType)) {
        std::printf("index name: %s\n", h.indexName.c_str());
        std::printf("index root: %u\n", h.indexRoot);
        std::printf("index levels: %u\n", h.indexLevels);
        std::string numbers;
        for (auto n : h.fieldNumbers) {
            // The space goes before every number but the first, so fields 2 and 1 print as "2 1".
            numbers += (numbers.empty() ? "" : " ") + std::to_string(n);
        }
        std::printf("field numbers: %s\n", numbers.c_str());
    }
    std::printf("fields: %zu\n", h.fields.size());
    for (std::size_t i = 0; i < h.fields.size(); ++i) {
        const auto& f = h.fields[i];
        // Fields are counted from 1 in the output, while the vector starts at 0.
        std::printf("field %zu: %s, %s, %u\n", i + 1, f.name.c_str(), fieldTypeName(f.type), f.size);
    }
}

// Builds each line in one string that is reused from record to record. A table without records
// still prints its line of field names.
void printRecords(const ParadoxTable& t)
{
    std::string line;
    for (std::size_t i = 0; i < t.fields().size(); ++i) {
        line += (i ? "\t" : "") + escaped(t.fields()[i].name);
    }
    std::printf("%s\n", line.c_str());
    for (std::size_t r = 0; r < t.recordCount(); ++r) {
        line.clear();
        for (std::size_t i = 0; i < t.fields().size(); ++i) {
            // The tab depends on the position, not on the text, so null values keep their place: a
            // null between "a" and "b" gives two tabs in a row.
            if (i) {
                line += '\t';
            }
            line += escaped(t.text(r, i));
        }
        // Written by length, because a value may contain a zero byte, at which printf's %s would
        // stop.
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The option counts just with a file after it; "pxdump --header" alone has argc 2 and takes
    // "--header" as the file name.
    const bool headerOnly = argc == 3 && std::strcmp(argv[1], "--header") == 0;
    if (!(argc == 2 || headerOnly)) {
        std::fprintf(stderr, "usage: pxdump [--header] FILE\n");
        return 1;
    }
    try {
        if (headerOnly) {
            printHeader(ParadoxTable::readHeader(argv[2]));
        } else {
            // The opened table is a temporary that lives until the end of this statement, so it
            // stays valid throughout printRecords(). The header mode above needs no password.
            printRecords(*ParadoxTable::open(argv[1], qel::settings::readTablePasswordSetting()));
        }
    } catch (const std::exception& e) {
        // Records printed before the error stay in the output, so the exit status is what tells a
        // complete dump from a partial one.
        std::fprintf(stderr, "pxdump: %s\n", e.what());
        return 1;
    }
    // Output is buffered, so a write error such as a full disk may not show until the flush; it
    // then gives status 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
