#pragma once
// The game's way online: one back-end client, one platform sign-in and their settings, handed
// their answers at the start of every frame on the logic thread. Lives as long as the World.
#include <memory>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "online/BackendClient.h"
#include "online/PlatformSignIn.h"

namespace online {

class OnlineServices : public engine::System {
public:
    OnlineServices(const engine::Time& time, std::unique_ptr<BackendClient> backend,
                   std::unique_ptr<PlatformSignIn> platform, SignInSettings settings);
    /// Every request answered with an error a short while later, as without a network.
    static std::unique_ptr<OnlineServices> offline(const engine::Time& time);

    BackendClient& backend() { return *backend_; }
    PlatformSignIn& platform() { return *platform_; }
    const SignInSettings& settings() const { return settings_; }

    void beginFrame() override;   // delivers the answers that are due

private:
    const engine::Time& time_;
    std::unique_ptr<BackendClient> backend_;
    std::unique_ptr<PlatformSignIn> platform_;
    SignInSettings settings_;
};

}  // namespace online
