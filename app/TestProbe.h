// TestProbe: a diagnostic output for the end-to-end tests, which drive the real program under
// an X server and cannot see inside it. Off unless the environment variable QEL_TEST_PROBE
// names a file; then the program appends one line to that file per event:
//   focus NAME                          the keyboard focus moved to the control NAME
//   size WIDTH HEIGHT                   the main window's outer size changed and its
//   bounds NAME LEFT TOP WIDTH HEIGHT   proportional layout ran: then one line per registered
//   end                                 control, and "end"
//   box CAPTION | TEXT                  a message box showed (line breaks written as \n)
// NAME is the control's component name (for a notebook's tab row, the notebook's). Nothing
// else of the program changes when the probe is on.
// Usage: installTestProbe();   // in main(), once the QApplication exists
#pragma once

class QWidget;
class QString;

namespace qel::app {

// Starts the probe when QEL_TEST_PROBE is set; does nothing otherwise.
void installTestProbe();
// The component name of a widget: its own object name, else its nearest named ancestor's.
QString probeName(const QWidget* widget);

} // namespace qel::app
