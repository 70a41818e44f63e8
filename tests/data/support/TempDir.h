// TempDir: a fresh directory under the system temp folder, removed with everything in it when
// the object goes away. Tests write their fixture catalogues into one.
// Usage: TempDir dir; writeCatalogue(dir.path(), smallCatalogue());
#pragma once

#include <filesystem>

namespace qel::data::testing {

class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The path with a trailing '/', as a database directory parameter is often written.
    std::string withSlash() const { return m_path.string() + "/"; }

private:
    std::filesystem::path m_path;
};

} // namespace qel::data::testing
