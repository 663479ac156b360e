/*
 * Passes the current game time to the platform sign-in and the back end, which lets them release
 * the answers that are due. The same delivery runs once a frame and, at exit, in settle's blocking
 * loop.
 */
#include "online/OnlineServices.h"

#include <chrono>
#include <thread>
#include <utility>

#include "online/OfflineBackend.h"

namespace online {

OnlineServices::OnlineServices(const engine::Time& time, std::unique_ptr<BackendClient> backend,
                               std::unique_ptr<PlatformSignIn> platform, SignInSettings settings)
    : time_(time), backend_(std::move(backend)), platform_(std::move(platform)), settings_(std::move(settings)) {}

std::unique_ptr<OnlineServices> OnlineServices::offline(const engine::Time& time) {
    return std::make_unique<OnlineServices>(time, std::make_unique<OfflineBackend>(),
                                            std::make_unique<OfflinePlatformSignIn>(), SignInSettings{});
}

void OnlineServices::settle(double maxSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(maxSeconds));
    for (;;) {
        // Delivery comes before the test, so one round happens even with maxSeconds at 0, and
        // requests sent on by a callback are there to be counted.
        beginFrame();
        if ((backend_->pending() == 0 && platform_->pending() == 0) || Clock::now() >= end) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void OnlineServices::beginFrame() {
    // The platform goes first, so a back-end request made by its answer already exists when the
    // back end's turn comes.
    platform_->deliverAnswers(time_.time);
    backend_->deliverAnswers(time_.time);
}

}  // namespace online
