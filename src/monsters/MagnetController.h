#pragma once
// A magnet: on the hero's touch every jewel on the field flies to the hero, where each is
// collected as if walked onto. Rare: its row's clock is long (assets/tables/itemDatas.json).
#include "monsters/ItemController.h"

class MagnetController : public ItemController {
public:
    const char* typeName() const override { return "MagnetController"; }
    void onTriggerEnter(const engine::Contact& contact) override;
};

/// Sends every jewel in play among `ig`'s pickups flying to the hero; how many went.
int pullJewels(InGameManager& ig);
