// TableHeader: the version text derived from the header's file version byte.
#include "platform/paradox/read/TableHeader.h"

namespace qel::paradox {

std::string TableHeader::versionText() const
{
    if (fileVersionId <= FileVersion30) {
        return "3.0";
    }
    if (fileVersionId == FileVersion35) {
        return "3.5";
    }
    if (fileVersionId <= 9) {
        return "4.x";
    }
    if (fileVersionId <= 11) {
        return "5.x";
    }
    return "7.x";
}

} // namespace qel::paradox
