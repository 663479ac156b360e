#pragma once
// The front end for play with a display. The window module replaces this with the SDL window,
// renderer, input and audio; everything else only sees a FrameSource.
#include <memory>
#include <string>

#include "engine/app/FrameDriver.h"
#include "engine/app/Options.h"
#include "engine/core/World.h"

namespace engine {

/// Opens the front end, or returns null with `error` set (no display found).
std::unique_ptr<FrameSource> openWindowed(World& world, const Options& options, std::string& error);

}  // namespace engine
