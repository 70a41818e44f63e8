// LayoutError: a window layout that cannot be loaded: unknown class or key, a wrong value type,
// an unknown reference or handler, a component the form class expects but the layout lacks.
// The message names the layout file and the offending item.
#pragma once

#include <stdexcept>
#include <string>

namespace qel::ui {

class LayoutError : public std::runtime_error
{
public:
    explicit LayoutError(const std::string& message)
        : std::runtime_error(message)
    {
    }
};

} // namespace qel::ui
