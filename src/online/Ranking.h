#pragma once
// The leaderboard panel: each time it is shown it asks for the top 16 of "score" and for the
// player's own place. Rows beyond the answer keep what they showed; nothing clears them.
#include <vector>

#include "engine/core/Component.h"
#include "online/OnlineServices.h"
#include "online/RankingSloat.h"

class Ranking : public engine::Component {
public:
    const char* typeName() const override { return "Ranking"; }
    static constexpr int rows = 16;

    std::vector<RankingSloat*> rankingSloats;   // top first
    RankingSloat* myRankingSloat = nullptr;

    online::OnlineServices* services = nullptr;   // set by the scene

    Ranking();
    void onEnable() override;   // sends both leaderboard requests

private:
    void showTop(const std::vector<online::LeaderboardEntry>& entries);
};
