// fileBytes: reads the file in one go.
#include "tests/paradox/support/FileBytes.h"

#include <fstream>
#include <iterator>

namespace qel::paradox::testing {

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

} // namespace qel::paradox::testing
