// StartUp and RunApplication: the program's entry and the one routine that brings the
// catalogue up before the main window shows. StartUp runs under the busy cursor behind the
// splash: it records the program's directory and base name, gives the session the table
// password, reads the configuration, rebuilds the indexes when "material.xg1" is missing,
// creates the other windows, opens the catalogue and fills the perfume list. It returns false
// after a failure it has reported ("Internal error - cannot start program", or the catalogue's
// own message); the entry then ends without running the event loop.
// Usage (main): QApplication app(argc, argv); qel::app::RunApplication(); return 0;
#pragma once

namespace qel::app {

inline constexpr const char* ApplicationTitle = "QelDemo";
inline constexpr const char* InternalErrorMessage = "Internal error - cannot start program";

bool StartUp();
// Sets the title, creates the main window, runs StartUp and, when it succeeds, the event loop;
// destroys every window before it returns.
void RunApplication();

} // namespace qel::app
