#include "online/OnlineServices.h"

#include <utility>

#include "online/OfflineBackend.h"

namespace online {

OnlineServices::OnlineServices(const engine::Time& time, std::unique_ptr<BackendClient> backend,
                               std::unique_ptr<PlatformSignIn> platform, SignInSettings settings, DisplayName displayName)
    : time_(time),
      backend_(std::move(backend)),
      platform_(std::move(platform)),
      settings_(std::move(settings)),
      displayName_(std::move(displayName)) {}

std::unique_ptr<OnlineServices> OnlineServices::offline(const engine::Time& time) {
    return std::make_unique<OnlineServices>(time, std::make_unique<OfflineBackend>(),
                                            std::make_unique<OfflinePlatformSignIn>(), SignInSettings{});
}

void OnlineServices::beginFrame() {
    platform_->deliverAnswers(time_.time);
    backend_->deliverAnswers(time_.time);
}

}  // namespace online
