#pragma once
// A short buzz of the device, where it has one: the page hands it to the phone's vibration; on
// the desktop a plugged-in gamepad's motors buzz. The platform sets the sink once; the game asks
// pulse().
//
//   engine::Haptics::setSink([](int ms) { vibrate(ms); });   ...   engine::Haptics::pulse(40);
#include <functional>

namespace engine::Haptics {

using Sink = std::function<void(int ms)>;

void setSink(Sink sink);   // an empty one: no buzz
void pulse(int ms);

}  // namespace engine::Haptics
