#pragma once
// The leaderboard panel as the menu builds it, bare: a hidden `Ranking` with its sixteen rows and
// the player's own, every text "-" until an answer fills it.
#include <string>

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "online/Ranking.h"
#include "online/RankingSloat.h"

inline RankingSloat& makeRankingRow(engine::World& world, engine::GameObject& panel, const std::string& name) {
    auto& o = world.createObject(name, &panel);
    auto& r = o.addComponent<RankingSloat>();
    r.rankText = &world.createObject("Rank", &o).addComponent<engine::Text>();
    r.nameText = &world.createObject("Name", &o).addComponent<engine::Text>();
    r.levelText = &world.createObject("Level", &o).addComponent<engine::Text>();
    r.rankText->text = r.nameText->text = r.levelText->text = "-";
    return r;
}

inline Ranking& makeRankingPanel(engine::World& world, online::OnlineServices* services) {
    auto& panel = world.createObject("Ranking", nullptr, false);
    auto& ranking = panel.addComponent<Ranking>();
    ranking.services = services;
    for (int i = 0; i < Ranking::rows; ++i) ranking.rankingSloats.push_back(&makeRankingRow(world, panel, "Row" + std::to_string(i)));
    ranking.myRankingSloat = &makeRankingRow(world, panel, "Mine");
    return ranking;
}

/// A row as "rank name level".
inline std::string rowTexts(const RankingSloat* r) { return r->rankText->text + " " + r->nameText->text + " " + r->levelText->text; }
