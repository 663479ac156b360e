#pragma once
// Faults (Log::fault: a call by name that names nothing) fail the running test, everywhere in
// the test program. A test that provokes one on purpose holds an ExpectFaults while it does.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace testsupport {

/// Within its life, faults are recorded in `lines` instead of failing the test.
class ExpectFaults {
public:
    ExpectFaults()
        : previous_(engine::Log::setFaultHandler([this](std::string_view l) { lines.emplace_back(l); })) {}
    ~ExpectFaults() { engine::Log::setFaultHandler(std::move(previous_)); }
    ExpectFaults(const ExpectFaults&) = delete;
    ExpectFaults& operator=(const ExpectFaults&) = delete;

    std::vector<std::string> lines;

private:
    engine::Log::FaultHandler previous_;
};

}  // namespace testsupport
