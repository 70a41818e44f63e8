// PrintTo for IndexDefinition: GoogleTest finds it by argument lookup, so failures that
// involve index definitions show their name, fields, kind, case, direction and file.
// Usage: include this header in a test that compares IndexDefinition values.
#pragma once

#include "platform/paradox/index/IndexDefinition.h"

#include <ostream>

namespace qel::paradox {

// Readable failure output for definitions.
void PrintTo(const IndexDefinition& d, std::ostream* os);

} // namespace qel::paradox
