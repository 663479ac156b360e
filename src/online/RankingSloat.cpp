/*
 * Copies one leaderboard entry into the row's three texts, skipping those that are not set.
 */
#include "online/RankingSloat.h"

#include <string>

RankingSloat::RankingSloat() {
    exposeField("rankText", &rankText);
    exposeField("nameText", &nameText);
    exposeField("levelText", &levelText);
}

void RankingSloat::show(const online::LeaderboardEntry& entry) {
    // Positions count from 0, so position 0 shows as 1; widening first keeps the addition from
    // overflowing an int.
    if (rankText) rankText->text = std::to_string(static_cast<long long>(entry.position) + 1);
    if (nameText) nameText->text = entry.displayName;
    if (levelText) levelText->text = std::to_string(entry.value);
}
