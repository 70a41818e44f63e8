// SyntheticCatalogue: a made-up catalogue of any size for benchmarks and large-table tests.
// N perfumes with IDs 1..N, about one firm per 10 perfumes, 1 to 4 links per perfume (the
// first a brand, the others sales firms, all distinct), a synonym for about every fifth
// perfume. Memo texts vary in length: some fit the leader, most go to sub-allocated memo
// blocks and about one perfume in 25 has a literature text long enough for a block of its own.
// From 100,000 perfumes on, firm 1 also sells every 20th perfume (at least 5,000 links).
// The same N always gives the same catalogue.
// Usage: CatalogueData data = makeSyntheticCatalogue(100000);
#pragma once

#include "tools/support/CatalogueData.h"

namespace qel::tools {

CatalogueData makeSyntheticCatalogue(int perfumeCount);

} // namespace qel::tools
