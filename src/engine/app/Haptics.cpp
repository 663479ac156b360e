/*
 * Keeps one process-wide callback and calls it for positive durations; with none set, pulses do
 * nothing.
 */
#include "engine/app/Haptics.h"

#include <utility>

namespace engine::Haptics {
namespace {

Sink& sink() {
    static Sink s;
    return s;
}

}  // namespace

void setSink(Sink s) { sink() = std::move(s); }

void pulse(int ms) {
    if (sink() && ms > 0) sink()(ms);
}

}  // namespace engine::Haptics
