#pragma once
// One row of the leaderboard panel: place, display name and best time.
#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "online/BackendClient.h"

class RankingSloat : public engine::Component {
public:
    const char* typeName() const override { return "RankingSloat"; }

    engine::Text* rankText = nullptr;
    engine::Text* nameText = nullptr;
    engine::Text* levelText = nullptr;

    RankingSloat();
    /// Place counted from 1, the profile's display name, the value in seconds.
    void show(const online::LeaderboardEntry& entry);
};
