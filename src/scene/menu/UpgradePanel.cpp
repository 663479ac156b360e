// The upgrades panel: a card per upgrade (picture, name, level, what it gives now and next, the
// buy button with the next price), the refund of everything and the way back.
#include "data/DB.h"
#include "engine/ui/Image.h"
#include "menus/OutGameManager.h"
#include "menus/UpgradeShop.h"
#include "scene/Content.h"
#include "scene/run/RunArt.h"
#include "scene/menu/MenuBuild.h"

namespace MenuScene::build_ {
namespace {

engine::Text& line(kit::SceneKit& k, GameObject& parent, const char* name, std::string_view element,
                   std::string_view size, engine::TextAlign align) {
    return k.text(k.placed(name, parent, element), size, "", align);
}

// Fills the object `c` with one upgrade's widgets and returns pointers to those the shop needs
// later; the scene objects keep ownership. The texts start empty here. `n` is the upgrade's row in
// the table and travels with the buy button as the argument of the shop's "buy".
UpgradeShop::Card card(kit::SceneKit& k, GameObject& c, UpgradeShop& shop, int n, const engine::Sprite* sprite) {
    k.image(c, k.colour("infoBox"), "panel");
    engine::Image& picture = k.image(k.placed("Picture", c, "picture"), k.colour("white"));
    picture.sprite = sprite;
    UpgradeShop::Card out;
    out.name = &line(k, c, "Name", "name", "shopName", engine::TextAlign::MiddleLeft);
    out.level = &line(k, c, "Level", "level", "shopLine", engine::TextAlign::MiddleLeft);
    out.level->color = k.colour("menuTitle");
    out.now = &line(k, c, "Now", "now", "shopLine", engine::TextAlign::MiddleLeft);
    out.next = &line(k, c, "Next", "next", "shopLine", engine::TextAlign::MiddleLeft);
    out.next->color = k.colour("menuDim");
    GameObject& buy = k.button(c, "Buy", "buy", "button", k.colour("menuButton"), shop, "buy", engine::OpArg::integer(n));
    out.button = buy.getComponent<engine::Image>();
    out.price = &k.text(k.placed("Price", buy, "priceLabel"), "menuButton", "");
    out.price->color = k.colour("menuButtonText");
    out.priceIcon = &k.placed("PriceIcon", buy, "priceIcon");
    k.image(*out.priceIcon, k.colour("white"), "gold");
    return out;
}

}  // namespace

// `DB::ins` must be set and its upgrade table filled before this runs, since the number of cards
// is taken from it once. `og.MenuPanel` must be set as well, because the back button's argument is
// read from it during the build.
GameObject& upgradePanel(kit::SceneKit& k, GameObject& canvas, OutGameManager& og, const RunArt& art,
                         const std::string& assetsDir) {
    GameObject& p = k.placed("UpgradePanel", canvas, "fullScreen", false);
    k.image(p, k.colour("menuBack"), {}, true);
    auto& shop = p.addComponent<UpgradeShop>();
    shop.og = &og;
    k.words(k.placed("Title", p, "title"), "menuHeading", "upgrades").color = k.colour("menuTitle");
    labelled(k, p, "Back", "back", og, "showPanel", engine::OpArg::object(og.MenuPanel), "back");
    const auto& table = DB::ins->upgradeDatas;
    std::vector<const engine::Sprite*> pictures;
    // Looks up all the pictures before the first card is built. `emplace_back` returns the pointer
    // just stored, so the test catches a null sprite at once; a bad third row is reported as
    // "upgradeDatas[2].sprite".
    for (std::size_t i = 0; i < table.size(); ++i)
        if (!pictures.emplace_back(art.sprite(table[i].sprite)))
            throw ContentError(assetsDir + "/tables/upgradeDatas.json", "upgradeDatas[" + std::to_string(i) + "].sprite",
                               "no sprite \"" + table[i].sprite + "\" in the art");
    // Card `i`, picture `i` and table row `i` must be the same upgrade, as the buy button sends
    // `i`. Since `push_back` sets a card's place, the rows have to be made in ascending order.
    k.rows(p, "Upgrade", "card", static_cast<int>(table.size()), [&](GameObject& c, int i) {
        shop.cards.push_back(card(k, c, shop, i, pictures[static_cast<std::size_t>(i)]));
    });
    labelled(k, p, "Refund", "refund", shop, "refundAll", {}, "refund");
    shop.refundText = &k.text(k.placed("RefundAmount", p, "refundAmount"), "infoLine", "", engine::TextAlign::MiddleLeft);
    shop.refundText->color = k.colour("menuDim");
    // Makes a separate `TransString` for each key, which the shop then holds through a shared
    // pointer.
    auto wording = [&k](const char* key) { return std::make_shared<TransString>(k.wording(key)); };
    shop.levelWords = wording("level");
    shop.nextWords = wording("next");
    shop.topWords = wording("top");
    shop.noneWords = wording("none");
    shop.refundWords = wording("refundAmount");
    shop.ready = k.colour("menuButton");
    shop.dimmed = k.colour("shopDimmed");
    return p;
}

}  // namespace MenuScene::build_
