// SampleSource: reads the source files of the sample catalogue (sample/*.tsv): material.tsv,
// supplier.tsv, matsupp.tsv and synon.tsv, UTF-8, a header line naming the columns, then one
// record per line, fields separated by tabs; "\n", "\t" and "\\" inside a field stand for a
// newline, a tab and a backslash.
// Usage: CatalogueData data = loadSampleSource(findSampleSource(argv[0]));
#pragma once

#include "tools/support/CatalogueData.h"

#include <filesystem>

namespace qel::tools {

// Throws std::runtime_error naming the file and line on a missing file, a missing column, a
// record with the wrong number of fields or a number that does not parse.
CatalogueData loadSampleSource(const std::filesystem::path& directory);

// The sample folder of the source tree as seen from a program in <build>/bin, or ./sample:
// the first of the candidates that holds material.tsv; empty when none does.
std::filesystem::path findSampleSource(const std::filesystem::path& programFile);

} // namespace qel::tools
