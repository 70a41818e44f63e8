// fileBytes: the whole content of a file, for comparing files byte for byte in tests.
// Usage: EXPECT_EQ(fileBytes(dir / "t.db"), before);
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace qel::paradox::testing {

// The bytes of p; empty when it cannot be read.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& p);

} // namespace qel::paradox::testing
