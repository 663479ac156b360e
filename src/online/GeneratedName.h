#pragma once
// The name a player shows until they choose one: two words and a number drawn from the player's
// own random id, so it stays the same on every start and says nothing about the machine or its
// user ("Swift Fox 42").
#include <string>

namespace online {

std::string generatedName(const std::string& playerId);

}  // namespace online
