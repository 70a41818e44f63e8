// IndexDefinition: choosing the file kind of an index to add.
#include "platform/paradox/index/IndexDefinition.h"

#include "platform/paradox/AsciiCase.h"
#include "platform/paradox/index/IndexFileNames.h"

namespace qel::paradox {

// Fills in a definition and picks its file kind: a primary request takes the fixed name and drops
// the case flag, and the rest are sorted into single-field or named indexes.
IndexDefinition makeIndexDefinition(const TableHeader& table,
                                    const std::string& name,
                                    std::vector<int> fields,
                                    bool primary,
                                    bool caseInsensitive,
                                    bool descending)
{
    IndexDefinition def;
    def.name = primary ? std::string(PrimaryIndexName) : name;
    def.fields = std::move(fields);
    def.caseInsensitive = !primary && caseInsensitive;
    def.descending = descending;
    if (primary) {
        def.kind = IndexDefinition::Primary;
        return def;
    }
    // The range test also guards the field lookup below. A bad position is not reported here but
    // ends up as Group.
    const bool single = def.fields.size() == 1 && def.fields[0] >= 0 && def.fields[0] < int(table.fields.size());
    const bool namedAfterField = single && equalsNoCase(table.fields[def.fields[0]].name, name);
    // Field "City" indexed as "CITY" gives Secondary; adding descending makes it Group.
    def.kind
        = (namedAfterField && !caseInsensitive && !descending) ? IndexDefinition::Secondary : IndexDefinition::Group;
    return def;
}

} // namespace qel::paradox
