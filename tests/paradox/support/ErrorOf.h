// errorOf: runs a piece of code and hands back the ParadoxError it threw, so a test can check
// the error's kind and message (other exceptions pass through).
// Usage: auto e = errorOf([&] { ParadoxTable::open(path, ""); }); ASSERT_TRUE(e);
#pragma once

#include "platform/paradox/ParadoxError.h"

#include <functional>
#include <optional>

namespace qel::paradox::testing {

// The error f threw, or nothing when it returned normally.
std::optional<ParadoxError> errorOf(const std::function<void()>& f);

} // namespace qel::paradox::testing
