// TableHeader: the facts a Paradox file header states about its table or index:
// kind, version, block size, fields in order, key length, record count, sort order, code page.
// Filled by the reader from a .DB, .PX, .Xnn/.Ynn or .XGn/.YGn file; also the writer's input.
#pragma once

#include "platform/paradox/ParadoxFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qel::paradox {

struct FieldDef
{
    std::string name; // UTF-8; empty in PX and Y files, which store no names
    FieldType type = FieldType::Alpha;
    std::uint8_t size = 0; // descriptor size; for BCD the number of decimals (stored width is 17)
    std::uint16_t offset = 0; // byte offset inside the record
    std::uint16_t storedSize = 0; // bytes the field takes in the record
};

struct TableHeader
{
    std::string tableName; // the file's base name (the stored name is unreliable)
    FileType fileType = FileType::KeyedDb;
    int fileVersionId = 0; // header byte 0x39: 3 = 3.0, 4 = 3.5, 5..9 = 4.x, 10..11 = 5.x, 12 = 7.x
    std::uint16_t recordSize = 0;
    std::uint16_t headerSize = 0;
    std::uint32_t blockSize = 0; // bytes
    std::uint32_t recordCount = 0;
    std::uint16_t firstBlock = 0;
    std::uint16_t totalBlocks = 0;
    std::vector<FieldDef> fields;
    int keyFieldCount = 0; // the key is the first keyFieldCount fields
    std::uint8_t sortOrder = 0; // header byte 0x29
    std::string sortOrderName; // e.g. "ascii", "intl", "ANSIINTL"
    std::uint16_t codePage = DefaultCodePage;
    std::uint32_t encryption = 0; // stored password checksum; 0 when not protected
    std::uint32_t autoIncrement = 0;

    // Index files only.
    std::uint16_t indexRoot = 0; // PX/Y: root block
    std::uint8_t indexLevels = 0; // PX/Y
    std::uint8_t indexFieldNumber = 0; // Xnn: header byte 0x15
    std::uint8_t indexFlags = 0; // v7 X files: header byte 0x55
    std::vector<std::uint16_t> fieldNumbers; // v4+: table field numbers (1-based) of the fields
    std::string indexName; // XGn: the index's own name

    bool isEncrypted() const { return encryption != 0; }
    bool isKeyed() const { return fileType == FileType::KeyedDb && keyFieldCount > 0; }
    // "3.0", "3.5", "4.x", "5.x" or "7.x".
    std::string versionText() const;
};

} // namespace qel::paradox
