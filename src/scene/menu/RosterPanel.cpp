// The hero roster: a slot per hero (frame, portrait, name), the marker over the slot shown, and
// the hero info with its stats, proficiency bar and select button.
#include "data/DB.h"
#include "data/EnumNames.h"
#include "data/FindByName.h"
#include "engine/ui/Image.h"
#include "menus/OutGameManager.h"
#include "scene/menu/MenuBuild.h"

namespace MenuScene::build_ {
namespace {

void slots(kit::SceneKit& k, GameObject& panel, OutGameManager& og) {
    k.rows(panel, "Slot", "slot", enumCount<HeroData::Name>(), [&](GameObject& slot, int i) {
        k.image(slot, k.colour("white"), "panel", true);   // the frame: white, green when chosen
        k.bind(slot, og, "getHeroInfo", engine::OpArg::integer(i));
        k.image(k.placed("Portrait", slot, "portrait"), k.colour("white"));   // child 0
        k.text(k.placed("Name", slot, "slotName"), "slotName", std::string(enumName(static_cast<HeroData::Name>(i))));
        engine::Text& mastery = k.text(k.placed("Mastery", slot, "slotMastery", false), "slotMastery", "");
        mastery.color = k.colour("mastery");
        og.masteryTexts.push_back(&mastery);
        og.heroSloats.push_back(&slot);
    });
    og.sellectedLineOb = &k.placed("Marker", panel, "marker");
    k.image(*og.sellectedLineOb, k.colour("marker"), "marker");
}

/// The name the cards give a stat, from the stat table: the roster and the cards say the same.
/// None where the table has no row, as on a card.
const TransString& statName(const DB& db, StatData::Name stat) {
    static const TransString none;
    const StatData* row = findByName(db.statDatas, stat);
    return row && row->ts ? *row->ts : none;
}

/// One stat line: its label and the value getHeroInfo writes.
engine::Text* statLine(kit::SceneKit& k, GameObject& info, int i, const TransString& name) {
    GameObject& row = k.placed("Stat" + std::to_string(i), info, "stat" + std::to_string(i));
    engine::Text& label = k.words(k.placed("Label", row, "statLabel"), "infoLine", name);
    label.alignment = engine::TextAlign::MiddleLeft;
    label.color = k.colour("menuDim");
    return &k.text(k.placed("Value", row, "statValue"), "infoLine", "0", engine::TextAlign::MiddleRight);
}

/// Stat entry 5 anchors the bar: its parent's child 1 is the bar's fill.
engine::Text* proficiencyRow(kit::SceneKit& k, GameObject& info) {
    GameObject& row = k.placed("Proficiency", info, "proficiencyRow");
    k.image(row, k.colour("barBack"), "barBack");
    engine::Text& label = k.words(k.placed("Label", row, "proficiencyLabel"), "infoLine", "proficiency");
    label.alignment = engine::TextAlign::MiddleLeft;
    label.color = k.colour("menuDim");
    engine::Image& fill = k.image(k.placed("Fill", row, "barFill"), k.colour("proficiencyFill"), "barFill");
    fill.type = engine::ImageType::Filled;
    fill.setFillAmount(0);
    return &label;
}

void heroInfo(kit::SceneKit& k, GameObject& panel, OutGameManager& og, const DB& db) {
    GameObject& info = k.placed("Info", panel, "info");
    k.image(info, k.colour("infoBox"), "panel");
    og.infoBundle = &info;
    og.HeroNameText = &k.text(k.placed("HeroName", info, "heroName"), "heroName", "", engine::TextAlign::MiddleLeft);
    og.skillNameText = &k.text(k.placed("SkillName", info, "skillName"), "skillName", "", engine::TextAlign::MiddleLeft);
    og.skillNameText->color = k.colour("menuTitle");
    og.explainText = &k.text(k.placed("Explain", info, "explain"), "explain", "", engine::TextAlign::UpperLeft);
    // Armour is the one stat no card changes: the roster names it itself.
    og.statTexts = {statLine(k, info, 0, statName(db, StatData::Name::ad)),
                    statLine(k, info, 1, statName(db, StatData::Name::reload)),
                    statLine(k, info, 2, k.wording("armor")),
                    statLine(k, info, 3, statName(db, StatData::Name::hp)),
                    statLine(k, info, 4, statName(db, StatData::Name::speed)),
                    proficiencyRow(k, info)};
    og.masteryText = &k.text(k.placed("Mastery", info, "masteryTitle"), "skillName", "", engine::TextAlign::MiddleRight);
    og.masteryText->color = k.colour("mastery");
    og.masteryBonusText =
        &k.text(k.placed("MasteryBonus", info, "masteryBonus"), "masteryLine", "", engine::TextAlign::UpperRight);
    auto wording = [&k](const char* key) { return std::make_shared<TransString>(k.wording(key)); };
    og.masteryWords = wording("mastery");
    og.masteryEachWords = wording("masteryEach");
    og.masteryNextWords = wording("masteryNext");
    og.masteryTopWords = wording("masteryTop");
    // The select button: child 0 its label, child 1 the price icon.
    og.sellectBtn = &labelled(k, info, "Select", "select", og, "sellectCharactor", {}, "select");
    k.image(k.placed("PriceIcon", *og.sellectBtn, "priceIcon", false), k.colour("white"), "gold");
}

}  // namespace

GameObject& rosterPanel(kit::SceneKit& k, GameObject& canvas, OutGameManager& og, const DB& db) {
    GameObject& p = k.placed("CharactorPanel", canvas, "fullScreen", false);
    k.image(p, k.colour("menuBack"), {}, true);
    k.words(k.placed("Title", p, "title"), "menuHeading", "heroes").color = k.colour("menuTitle");
    labelled(k, p, "Back", "back", og, "showPanel", engine::OpArg::object(og.MenuPanel), "back");
    slots(k, p, og);
    heroInfo(k, p, og, db);
    // Between the slots and the info: every weapon and the card it evolves with.
    og.evolutionsText = &k.text(k.placed("Evolutions", p, "evolutions"), "evolutionLine", "");
    og.evolutionsText->color = k.colour("mastery");
    og.evolutionsWords = std::make_shared<TransString>(k.wording("evolutions"));
    return p;
}

}  // namespace MenuScene::build_
