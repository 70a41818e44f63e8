// EngineErrors: how failures from below the dataset layer (the Paradox file layer, the filter
// parser, the standard library) become EDatabaseErrors, keeping their kind and their message.
// Usage:
//   try { paradox::ParadoxTable::open(file, password); }
//   catch (const std::exception& e) { throw databaseError(e); }
#pragma once

#include "platform/data/EDatabaseError.h"
#include "platform/paradox/ParadoxError.h"

#include <exception>
#include <string>

namespace qel::data {

// The dataset layer's kind of a file-layer kind (the same name).
DbErrorKind kindOf(paradox::ReadError kind);

// The kind of e: an EDatabaseError's own, a ParadoxError's as kindOf gives it, BadFilter for a
// filter error, `other` for anything else.
DbErrorKind kindOf(const std::exception& e, DbErrorKind other);

// An EDatabaseError for e with the message prefix + e.what(): an EDatabaseError keeps its
// kind, a ParadoxError takes its own, a filter error is BadFilter, anything else `other`.
EDatabaseError
databaseError(const std::exception& e, const std::string& prefix = {}, DbErrorKind other = DbErrorKind::Io);

} // namespace qel::data
