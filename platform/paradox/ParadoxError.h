// ParadoxError: the one exception type of the Paradox file layer.
// Every failure to read or write a table, memo or index file carries a kind that callers
// branch on, the file at fault and a message that says what is wrong (never the password).
// Usage: try { ParadoxTable::open(path, pw); } catch (const ParadoxError& e) { if (e.kind() == ...) }
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace qel::paradox {

enum class ReadError {
    NotParadox, // the file is not a Paradox table or index at all
    UnsupportedVersion, // a Paradox file of a version or kind we do not read
    Truncated, // the file ends before a structure it announces
    Corrupt, // sizes, counts or block links that contradict each other
    WrongPassword, // the table is protected and the session's password does not fit
    MissingFile, // the table, memo or index file does not exist
    Io, // the operating system refused a read or write
    Locked, // another process holds the table in a way that excludes this use
    Invalid, // a request the file layer refuses (e.g. duplicate key, bad index definition)
};

class ParadoxError : public std::runtime_error
{
public:
    // message: what is wrong, without the file name; what() gives "FILE: message".
    ParadoxError(ReadError kind, const std::filesystem::path& file, const std::string& message);

    ReadError kind() const noexcept { return m_kind; }
    const std::filesystem::path& file() const noexcept { return m_file; }
    const std::string& detail() const noexcept { return m_detail; }

private:
    ReadError m_kind;
    std::filesystem::path m_file;
    std::string m_detail;
};

} // namespace qel::paradox
