// IndexDefinition: one index of a Paradox table as the engine knows it: its name, the table
// fields it orders by, its kind (the table's primary key, a single-field .Xnn index or a named
// .XGn index) and how it compares text. Read from the files beside a table by
// readIndexDefinitions (IndexCatalog.h) and written by addIndex (IndexWriter.h).
// Usage: auto def = makeIndexDefinition(header, "nameorder", {1, 0}, false, true, false);
#pragma once

#include "platform/paradox/read/TableHeader.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qel::paradox {

struct IndexDefinition
{
    enum Kind {
        Primary, // the table's key: its first k fields, unique; file .PX
        Secondary, // single field, case-sensitive, ascending, named after the field; files .Xnn/.Ynn
        Group, // composite, case-insensitive, descending or named apart from its field; .XGn/.YGn
    };

    std::string name; // "primary" for the primary index
    std::vector<int> fields; // 0-based table field positions, in index order
    Kind kind = Secondary;
    bool caseInsensitive = false;
    bool descending = false;
    std::filesystem::path file; // the .PX, .Xnn or .XGn file; empty in a definition still to add

    bool operator==(const IndexDefinition&) const = default;
};

// The name under which a table's key is listed.
inline constexpr const char* PrimaryIndexName = "primary";

// Builds the definition of an index to add: primary when asked, otherwise an .Xnn index when it
// is one case-sensitive ascending field named like that field (without regard to case), else an
// .XGn index. The file stays empty (addIndex chooses it). Throws nothing; addIndex checks it.
IndexDefinition makeIndexDefinition(const TableHeader& table,
                                    const std::string& name,
                                    std::vector<int> fields,
                                    bool primary,
                                    bool caseInsensitive,
                                    bool descending);

} // namespace qel::paradox
