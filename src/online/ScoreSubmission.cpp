/*
 * Reads the stored score and writes the new one only when it is higher or when none is stored.
 * ScorePoster puts these read-then-write pairs in sequence: each submission's end callback starts
 * the next waiting one.
 */
#include "online/ScoreSubmission.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Saturate.h"

namespace online {

void submitScore(BackendClient& backend, double seconds, std::function<void()> done) {
    const int value = engine::saturatingInt(seconds);
    // Shared by whichever answer ends the submission.
    auto finish = std::make_shared<std::function<void()>>(std::move(done));
    // Each path through the answers ends in this call exactly once; a path without it would leave
    // ScorePoster's out_ set and block later posts.
    auto ended = [finish] {
        if (*finish) (*finish)();
    };
    // The callbacks keep a reference to backend, so it must outlive the answers.
    backend.getPlayerStatistics(
        {scoreStatistic},
        [&backend, seconds, value, ended](const std::vector<StatisticValue>& stats) {
            const std::vector<StatisticValue> update{{scoreStatistic, value}};
            if (!stats.empty()) {
                if (seconds > stats.front().value)
                    backend.updatePlayerStatistics(update, ended, [ended](const BackendError& e) {
                        engine::Log::info(e.message);
                        ended();
                    });
                else
                    ended();
                return;
            }
            engine::Log::info("e4");   // the player's first score
            backend.updatePlayerStatistics(update, ended, [ended](const BackendError&) {
                engine::Log::info("e2");
                ended();
            });
        },
        [ended](const BackendError&) {
            engine::Log::info("e3");
            ended();
        });
}

void ScorePoster::post(double seconds) {
    // With 40 out, posting 55 and then 50 leaves 55 waiting.
    waiting_ = std::max(waiting_.value_or(seconds), seconds);
    if (!out_) next();
}

void ScorePoster::next() {
    if (!waiting_) return;
    const double seconds = *waiting_;
    // Emptied before sending, so a value posted while this one is out counts as new and is sent
    // afterwards.
    waiting_.reset();
    out_ = true;
    submitScore(backend_, seconds, [this] {
        // Cleared before next(), which sets it again only if a value is waiting; otherwise the
        // following post() starts at once.
        out_ = false;
        next();
    });
}

}  // namespace online
