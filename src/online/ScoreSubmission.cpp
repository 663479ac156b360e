/*
 * Reads the stored score first and sends an update from that answer, so the backend must outlive
 * the request it is captured in.
 */
#include "online/ScoreSubmission.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace online {

void submitScore(BackendClient& backend, float runClock) {
    backend.getPlayerStatistics(
        {scoreStatistic},
        [&backend, runClock](const std::vector<StatisticValue>& stats) {
            const std::vector<StatisticValue> update{{scoreStatistic, static_cast<int>(runClock)}};
            if (!stats.empty()) {
                // Only a strictly longer run is sent: against a stored 61, a clock of 61.0 sends
                // nothing and 62.3 sends 62.
                if (runClock > static_cast<float>(stats.front().value))
                    backend.updatePlayerStatistics(update, {}, [](const BackendError& e) { engine::Log::info(e.message); });
                return;
            }
            engine::Log::info("e4");   // the player's first score
            backend.updatePlayerStatistics(update, {}, [](const BackendError&) { engine::Log::info("e2"); });
        },
        [](const BackendError&) { engine::Log::info("e3"); });
}

}  // namespace online
