/*
 * Ties the upgrade table to the panel's cards by index: card i shows row i, and buy(n) takes row
 * n. The three operations are published under their names. Levels come from Progress and gold from
 * the user data, and buying or refunding redraws every card from them, so the cards hold no state
 * of their own. Without the database, its user data or its progress, each operation does nothing.
 */
#include "menus/UpgradeShop.h"

#include "data/DB.h"
#include "data/Progress.h"
#include "engine/core/GameObject.h"
#include "engine/io/NumberFormat.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/OutGameManager.h"

namespace {

std::string number(float v) { return engine::NumberFormat::general(v); }

}  // namespace

UpgradeShop::UpgradeShop() {
    publish("buy", [this](const engine::OpArg& a) { buy(a.value); });
    publish("refundAll", [this] { refundAll(); });
    publish("refresh", [this] { refresh(); });
}

void UpgradeShop::onEnable() { refresh(); }

void UpgradeShop::buy(int n) {
    DB* db = DB::ins;
    if (!db || !db->userData || !db->progress || n < 0 || static_cast<std::size_t>(n) >= db->upgradeDatas.size()) return;
    // Progress decides whether the purchase goes through. The gold display follows only a
    // purchase, while the cards are redrawn either way.
    if (db->progress->buy(db->upgradeDatas[static_cast<std::size_t>(n)], *db->userData)) {
        if (og) og->updateGold();
    }
    refresh();
}

void UpgradeShop::refundAll() {
    DB* db = DB::ins;
    if (!db || !db->userData || !db->progress) return;
    if (db->progress->refundAll(db->upgradeDatas, *db->userData) > 0 && og) og->updateGold();
    refresh();
}

void UpgradeShop::refresh() {
    const DB* db = DB::ins;
    if (!db || !db->userData || !db->progress) return;
    const Progress& p = *db->progress;
    // The shorter list sets the end: a spare card keeps its old texts, and a row without a card is
    // not shown.
    for (std::size_t i = 0; i < cards.size() && i < db->upgradeDatas.size(); ++i) {
        const UpgradeData& row = db->upgradeDatas[i];
        const Card& c = cards[i];
        const int level = p.level(row.name);
        const bool top = level >= row.maxLevel();
        // Totals, not gains: with a step of 5, level 2 shows 10 now and 15 next.
        const float now = row.step * static_cast<float>(level), next = row.step * static_cast<float>(level + 1);
        if (c.name) c.name->text = row.displayName ? row.displayName->get() : "";
        if (c.level) c.level->text = withValues(levelWords.get(), {std::to_string(level), std::to_string(row.maxLevel())});
        if (c.now) c.now->text = level > 0 ? boostText(row.effect.get(), row.name, now) : withValues(noneWords.get(), {});
        if (c.next)
            c.next->text = top ? withValues(topWords.get(), {})
                               : withValues(nextWords.get(), {boostText(row.effect.get(), row.name, next)});
        // Prices are indexed by the level held, so level 0 reads the first one. At the top none is
        // read.
        const float price = top ? 0 : static_cast<float>(row.prices[static_cast<std::size_t>(level)]);
        if (c.price) c.price->text = top ? withValues(topWords.get(), {}) : number(price);
        if (c.priceIcon) c.priceIcon->setActive(!top);
        if (c.button) c.button->color = !top && db->userData->gold >= price ? ready : dimmed;
    }
    if (refundText) refundText->text = withValues(refundWords.get(), {number(p.spent(db->upgradeDatas))});
}
