// TablePassword: the table password setting. Read from the environment variable
// QEL_TABLE_PASSWORD, or else from the first line of $XDG_CONFIG_HOME/qel/table-password
// (default ~/.config/qel/table-password), which is ignored, with a message on standard error,
// when group or others may read it. The value is never logged, printed or shown.
#pragma once

#include <string>

namespace qel::settings {

// The password, or an empty string when no setting holds one.
std::string readTablePasswordSetting();

} // namespace qel::settings
