// HeaderParser: reads and checks the header of any Paradox file (.DB, .PX, .Xnn, .Ynn, .XGn,
// .YGn) from its bytes: the fixed part, the v4+ extension, field descriptors, field names,
// field numbers, sort-order name and index name.
// Usage: TableHeader h = parseHeader(path, bytes, fileSize);
#pragma once

#include "platform/paradox/read/TableHeader.h"

#include <cstdint>
#include <filesystem>
#include <span>

namespace qel::paradox {

// bytes: the start of the file, at least the whole header when the file holds it; fileSize:
// the size of the whole file. Throws ParadoxError (NotParadox, UnsupportedVersion, Truncated,
// Corrupt) naming `file`.
TableHeader parseHeader(const std::filesystem::path& file, std::span<const std::uint8_t> bytes, std::uint64_t fileSize);

// Bytes a field of this descriptor takes in a record; 0 for a type or size the format forbids.
std::uint16_t storedFieldSize(FieldType type, std::uint8_t descriptorSize);

bool isTableFile(FileType t); // keyed or unkeyed .DB
bool isIndexTreeFile(FileType t); // .PX, .Ynn, .YGn: descriptors at 0x58, no names
bool isSecondaryIndexFile(FileType t); // .Xnn, .XGn: DB-format tables

} // namespace qel::paradox
