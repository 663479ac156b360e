// The browser build: no threads for the network service yet, so the game plays offline.
#include "online/OnlineServices.h"

namespace online {

std::unique_ptr<OnlineServices> OnlineServices::fromSettings(const engine::Time& time, const OnlineSettings&, bool) {
    return offline(time);
}

}  // namespace online
