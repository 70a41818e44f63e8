// LaidOutReport: font table.
#include "platform/report/LaidOutReport.h"

namespace qel::report {

// Finds a font by linear search and appends an unseen one, so indices already stored in text runs
// stay valid.
int LaidOutReport::fontIndex(const FontSpec& font)
{
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i] == font) {
            return static_cast<int>(i);
        }
    }
    fonts.push_back(font);
    return static_cast<int>(fonts.size()) - 1;
}

} // namespace qel::report
