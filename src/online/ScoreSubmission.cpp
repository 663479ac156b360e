#include "online/ScoreSubmission.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Saturate.h"

namespace online {

void submitScore(BackendClient& backend, double seconds) {
    const int value = engine::saturatingInt(seconds);
    backend.getPlayerStatistics(
        {scoreStatistic},
        [&backend, seconds, value](const std::vector<StatisticValue>& stats) {
            const std::vector<StatisticValue> update{{scoreStatistic, value}};
            if (!stats.empty()) {
                if (seconds > stats.front().value)
                    backend.updatePlayerStatistics(update, {}, [](const BackendError& e) { engine::Log::info(e.message); });
                return;
            }
            engine::Log::info("e4");   // the player's first score
            backend.updatePlayerStatistics(update, {}, [](const BackendError&) { engine::Log::info("e2"); });
        },
        [](const BackendError&) { engine::Log::info("e3"); });
}

}  // namespace online
