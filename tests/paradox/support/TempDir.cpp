// TempDir: creates the directory with mkdtemp so parallel tests never share one.
#include "tests/paradox/support/TempDir.h"

#include <cstdlib>
#include <stdexcept>

namespace fs = std::filesystem;

namespace qel::paradox::testing {

TempDir::TempDir(const std::string& prefix)
{
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory " + pattern);
    }
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

} // namespace qel::paradox::testing
