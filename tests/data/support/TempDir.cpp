// TempDir: mkdtemp-made directory removed on destruction.
#include "tests/data/support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace qel::data::testing {

// Creates a uniquely named directory on construction, throwing if that fails, and deletes the
// whole tree on destruction.
TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qel-data-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so pattern then holds the real path.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a temporary directory from " + pattern);
    }
    m_path = pattern;
}

TempDir::~TempDir()
{
    // With an error code, remove_all reports a failed deletion there instead of throwing from the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

} // namespace qel::data::testing
