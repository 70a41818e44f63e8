// EDatabaseError: the one exception type of the dataset layer (session, database, tables,
// queries). Every error carries a kind that callers branch on and a message for the user.
// Errors from the Paradox file layer keep the file layer's kind and its message, which already
// names the file; the layer's own errors name the table or dataset at fault.
// Usage:
//   try { table->Open(); }
//   catch (const EDatabaseError& e) { if (e.kind() == DbErrorKind::WrongPassword) ...; show(e.what()); }
#pragma once

#include <stdexcept>
#include <string>

namespace qel::data {

enum class DbErrorKind {
    // The file layer's kinds, carried up unchanged.
    NotParadox, // the file is not a Paradox table or index at all
    UnsupportedVersion, // a Paradox file of a version or kind that is not read
    Truncated, // the file ends before a structure it announces
    Corrupt, // sizes, counts or block links that contradict each other; an index that does not fit its table
    WrongPassword, // the table is protected and no password of the session fits
    MissingFile, // the table (or its memo or index file) does not exist; the database directory neither
    Io, // the operating system refused a read or write
    Locked, // another program holds the table in a way that excludes this use
    Invalid, // a request refused as such (no name given, a bad index definition, circular links)
    // The dataset layer's own.
    Sql, // local SQL refused or could not run a statement
    BadFilter, // a filter text that does not parse or names a field the dataset lacks
    UnknownField, // a field name or number the dataset, table or index does not have
    UnknownIndex, // no index of that name, or none on those fields
    UnknownDatabase, // no database of that name in the session
    BadValue, // text that is no valid value for its field
    TableBusy, // an open table or query, or a connected database, refuses a change needing it closed
    NotOpen, // an operation that needs an open dataset, or the key entry state, without it
};

class EDatabaseError : public std::runtime_error
{
public:
    EDatabaseError(DbErrorKind kind, const std::string& message)
        : std::runtime_error(message)
        , m_kind(kind)
    {
    }

    DbErrorKind kind() const noexcept { return m_kind; }

private:
    DbErrorKind m_kind;
};

} // namespace qel::data
