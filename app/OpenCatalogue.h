// OpenCatalogue: opens the main window's catalogue tables over MainData at start-up, in a
// fixed order, after naming the database directory as the session's network control
// directory, and makes SearchClass. Any failure disconnects MainData (closing whatever had
// opened), shows "Database not found or corrupted" and returns false.
// Usage: if (!OpenCatalogue()) return false;
#pragma once

namespace qel::app {

inline constexpr const char* DatabaseNotFoundMessage = "Database not found or corrupted";

bool OpenCatalogue();

} // namespace qel::app
