// Installed before any test runs: a fault anywhere is a failure of the test that caused it.
#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {
[[maybe_unused]] const bool kFaultsFail = [] {
    engine::Log::setFaultHandler([](std::string_view line) { ADD_FAILURE() << "fault: " << line; });
    return true;
}();
}  // namespace
