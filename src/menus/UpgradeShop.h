#pragma once
// The upgrades panel of the menu: one card per row of the upgrade table, each with its name,
// level, what it gives now and at the next level, and the next level's price on its buy button;
// a refund of everything at once. Gold and levels are stored through Progress, which keeps the
// save and the upgrades file in step.
//
//   buy(n)       the next level of upgrade n, when the gold is there
//   refundAll()  every level back, its gold returned
//   refresh()    every card's texts from the levels and the gold (also when the panel opens)
#include <memory>
#include <vector>

#include "data/TransString.h"
#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
class OutGameManager;

class UpgradeShop : public engine::Component {
public:
    const char* typeName() const override { return "UpgradeShop"; }

    /// One card, in the table's order.
    struct Card {
        engine::Text* name = nullptr;
        engine::Text* level = nullptr;    // "Lv 2/5"
        engine::Text* now = nullptr;      // the effect at this level
        engine::Text* next = nullptr;     // the effect at the next one, or that it is at the top
        engine::Text* price = nullptr;    // on the buy button
        engine::Image* button = nullptr;  // dimmed while the gold is short or at the top
        engine::GameObject* priceIcon = nullptr;
    };
    std::vector<Card> cards;
    engine::Text* refundText = nullptr;   // the gold a refund would return
    OutGameManager* og = nullptr;         // the gold display

    // Wordings with "{}" for each value, in the three languages (set by the scene).
    std::shared_ptr<TransString> levelWords, nextWords, topWords, noneWords, refundWords;
    engine::Color ready{1, 1, 1, 1}, dimmed{0.45f, 0.45f, 0.5f, 1};

    UpgradeShop();
    void buy(int n);
    void refundAll();
    void refresh();

    void onEnable() override;
};
