// TempDir: a fresh directory under the system temp folder, named from a prefix, removed with
// everything in it when the object goes away.
// Usage: TempDir dir("qel-idxw"); writeTable(dir.path() / "t.db", ...);
#pragma once

#include <filesystem>
#include <string>

namespace qel::paradox::testing {

class TempDir
{
public:
    explicit TempDir(const std::string& prefix = "qel-paradox");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace qel::paradox::testing
