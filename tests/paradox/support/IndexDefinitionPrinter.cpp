// PrintTo for IndexDefinition: one line per definition.
#include "tests/paradox/support/IndexDefinitionPrinter.h"

namespace qel::paradox {

void PrintTo(const IndexDefinition& d, std::ostream* os)
{
    *os << '"' << d.name << "\" fields";
    for (int f : d.fields) {
        *os << ' ' << f;
    }
    *os << " kind " << int(d.kind) << (d.caseInsensitive ? " ci" : " cs") << (d.descending ? " desc " : " asc ")
        << d.file;
}

} // namespace qel::paradox
