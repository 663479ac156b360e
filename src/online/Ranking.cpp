/*
 * Sends two independent leaderboard requests when enabled and fills the rows from whichever answer
 * arrives.
 */
#include "online/Ranking.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "online/ScoreSubmission.h"

Ranking::Ranking() {
    exposeField("myRankingSloat", &myRankingSloat);
}

void Ranking::onEnable() {
    if (!services) return;
    online::BackendClient& backend = services->backend();
    backend.getLeaderboard(
        online::scoreStatistic, 0, rows,
        [this](const std::vector<online::LeaderboardEntry>& entries) { showTop(entries); },
        [](const online::BackendError& e) { engine::Log::info(e.message); });
    // Asks for a single entry, which is taken as the player's own place; an empty answer leaves
    // that row alone.
    backend.getLeaderboardAroundPlayer(
        online::scoreStatistic, 1,
        [this](const std::vector<online::LeaderboardEntry>& entries) {
            if (!entries.empty() && myRankingSloat) myRankingSloat->show(entries.front());
        },
        [](const online::BackendError&) {});
}

void Ranking::showTop(const std::vector<online::LeaderboardEntry>& entries) {
    // The shorter list sets the limit: 10 entries for 16 rows fill the first 10.
    const std::size_t n = std::min(entries.size(), rankingSloats.size());
    for (std::size_t i = 0; i < n; ++i)
        if (rankingSloats[i]) rankingSloats[i]->show(entries[i]);
}
