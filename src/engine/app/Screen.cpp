/*
 * Keeps the latest resolution request and counts it, even when unchanged.
 */
#include "engine/app/Screen.h"

namespace engine {

void Screen::setResolution(int width, int height, bool fullScreen) {
    requested_ = {width, height, fullScreen};
    hasRequest_ = true;
    ++changes_;
}

}  // namespace engine
