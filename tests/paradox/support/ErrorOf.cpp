// errorOf: catches ParadoxError only.
#include "tests/paradox/support/ErrorOf.h"

namespace qel::paradox::testing {

std::optional<ParadoxError> errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ParadoxError& e) {
        return e;
    }
    return std::nullopt;
}

} // namespace qel::paradox::testing
