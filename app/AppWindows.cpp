// AppWindows: the list of owned objects and their release.
#include "app/AppWindows.h"

#include <utility>
#include <vector>

namespace qel::app {

namespace {
std::vector<std::function<void()>>& owned()
{
    static std::vector<std::function<void()>> destroyers;
    return destroyers;
}
} // namespace

void ownObject(std::function<void()> destroy)
{
    owned().push_back(std::move(destroy));
}

void releaseWindows()
{
    std::vector<std::function<void()>> destroyers = std::exchange(owned(), {});
    for (auto it = destroyers.rbegin(); it != destroyers.rend(); ++it) {
        (*it)();
    }
}

} // namespace qel::app
