// TableWriter: writes a whole Paradox 7 table: the .DB, its .MB when a memo value outgrows its
// leader, and for a keyed table the primary index .PX. Keyed records are put into key order
// here (numbers by value, text by the bytes of its encoded form in the "ascii" order and by the
// table's collation, platform/paradox/collate, in a language order);
// two records with the same key are refused. A password protects the table: its checksum goes
// into the header, every data block and the whole .MB are encrypted.
// Each file is written to a temporary file beside it and renamed into place.
// Used for test fixtures and the sample catalogue; the program itself never writes tables.
// Usage:
//   TableLayout layout;
//   layout.fields = {{"ID", FieldType::Long, 4}, {"Name", FieldType::Alpha, 60}, {"Notes", FieldType::Memo, 40}};
//   layout.keyFieldCount = 1;
//   layout.password = "amber5";
//   writeTable("/data/MATERIAL.DB", layout, {{Value(FieldType::Long, std::int64_t {1}), ...}});
//
// For index tables (.Xnn/.XGn) and trees (.Ynn/.YGn) use DbFileWriter and IndexTreeWriter, with
// RecordEncoder for the record bytes.
#pragma once

#include "platform/paradox/ParadoxFormat.h"
#include "platform/paradox/read/Value.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qel::paradox {

struct FieldLayout
{
    std::string name;
    FieldType type = FieldType::Alpha;
    std::uint8_t size = 0; // alpha/bytes: width; memo: leader + 10 (11..250); others: ignored
};

struct TableLayout
{
    std::string tableName; // stored in the header; empty: the file name
    std::vector<FieldLayout> fields;
    int keyFieldCount = 0; // the first keyFieldCount fields are the primary key; 0: unkeyed
    std::string password; // empty: unprotected
    std::uint16_t codePage = 1252;
    std::uint32_t blockSize = 0; // 0: 4 KB, or more when a record needs it
    std::uint8_t sortOrder = 0; // 0: "ascii"
    std::string sortOrderName = "ascii";
    bool writePrimaryIndex = true; // keyed tables: also write the .PX
};

// What was written, for callers that build more on top (indexes, reports).
struct WrittenTable
{
    std::filesystem::path dbFile;
    std::filesystem::path memoFile; // empty when the table needed none
    std::filesystem::path indexFile; // empty for unkeyed tables
    std::size_t recordCount = 0;
    std::size_t blockCount = 0;
    std::size_t memoBlobCount = 0; // values stored in the .MB
};

// The .MB and .PX files are named after the .DB with the extension's case following it
// ("MATERIAL.DB" -> "MATERIAL.MB", "t.db" -> "t.mb"). A stale .MB or .PX of the same name is
// removed when the new table needs none. Throws ParadoxError naming the file and what is wrong.
WrittenTable writeTable(const std::filesystem::path& dbFile,
                        const TableLayout& layout,
                        const std::vector<std::vector<Value>>& records);

} // namespace qel::paradox
