// EngineErrors: the kind mapping of failures from below the dataset layer.
#include "platform/data/EngineErrors.h"

#include "platform/data/FilterExpression.h"

namespace qel::data {

// Translates by name rather than by casting the number, so the two enums may order their values
// differently.
DbErrorKind kindOf(paradox::ReadError kind)
{
    switch (kind) {
    case paradox::ReadError::NotParadox:
        return DbErrorKind::NotParadox;
    case paradox::ReadError::UnsupportedVersion:
        return DbErrorKind::UnsupportedVersion;
    case paradox::ReadError::Truncated:
        return DbErrorKind::Truncated;
    case paradox::ReadError::Corrupt:
        return DbErrorKind::Corrupt;
    case paradox::ReadError::WrongPassword:
        return DbErrorKind::WrongPassword;
    case paradox::ReadError::MissingFile:
        return DbErrorKind::MissingFile;
    case paradox::ReadError::Io:
        return DbErrorKind::Io;
    case paradox::ReadError::Locked:
        return DbErrorKind::Locked;
    case paradox::ReadError::Invalid:
        return DbErrorKind::Invalid;
    }
    // Reached only by a value that no case above names; it then counts as an I/O failure.
    return DbErrorKind::Io;
}

DbErrorKind kindOf(const std::exception& e, DbErrorKind other)
{
    // An error already of this layer keeps its kind, so wrapping a WrongPassword again with other
    // = Sql still gives WrongPassword.
    if (const auto* own = dynamic_cast<const EDatabaseError*>(&e)) {
        return own->kind();
    }
    if (const auto* file = dynamic_cast<const paradox::ParadoxError*>(&e)) {
        return kindOf(file->kind());
    }
    if (dynamic_cast<const EFilterError*>(&e)) {
        return DbErrorKind::BadFilter;
    }
    // The caller's fallback applies only when no cast matched, as for a std::bad_alloc.
    return other;
}

EDatabaseError databaseError(const std::exception& e, const std::string& prefix, DbErrorKind other)
{
    // Returns the error without throwing it. The prefix is joined as it stands, so it must bring
    // its own separator: "Stock: " and "locked" give "Stock: locked".
    return EDatabaseError(kindOf(e, other), prefix + e.what());
}

} // namespace qel::data
