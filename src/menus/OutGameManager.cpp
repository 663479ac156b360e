/*
 * Runs the menu by changing the user record held by the DB singleton and then redrawing the
 * widgets the scene wired in. Two heroes are tracked apart: hd with heroNum is the one on show,
 * set by getHeroInfo, while sellectedHeroName is the one GameStart takes into the run.
 * sellectCharactor acts on hd, so forInovoke or getHeroInfo has to set it first. awake needs the
 * panel fields filled beforehand and leaves the rest of the set-up to forInovoke, two seconds
 * later. Changes stay in memory until sellectCharactor or exitSetting saves them.
 */
#include "menus/OutGameManager.h"

#include "run/Evolutions.h"

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "data/DB.h"
#include "data/Data.h"
#include "data/EnumNames.h"
#include "data/FindByName.h"
#include "data/TransText.h"
#include "data/YieldInstructionCache.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/NumberFormat.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/ScreenManager.h"
#include "online/Login.h"
#include "run/Boosts.h"
#include "run/InGameManager.h"

using engine::GameObject;

namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kBlack{0, 0, 0, 1};
constexpr engine::Color kChosenFrame{61 / 255.0f, 1, 0, 1};

// Null when there is no DB or no user record. A non-null result therefore also proves DB::ins,
// which is why callers that checked it use DB::ins without a test of their own.
UserData* user() { return DB::ins ? DB::ins->userData.get() : nullptr; }

// The result points into u.heroSavers itself, so do not hold it across the push_back calls in
// sellectCharactor.
HeroSaver* saverOf(UserData& u, HeroData::Name name) {
    for (HeroSaver& s : u.heroSavers)
        if (s.heroName == name) return &s;
    return nullptr;
}

// Having an entry is what ownership means here; a hero just obtained has one with proficiency 0.
bool owns(UserData& u, HeroData::Name name) { return saverOf(u, name) != nullptr; }

/// A gold price is "G" and a whole number; anything else is not one. The number may carry a
/// sign and white space around it.
std::optional<long> goldPrice(const std::string& price) {
    if (price.empty() || price[0] != 'G') return std::nullopt;
    const char* digits = price.c_str() + 1;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a leftover ERANGE would
    // make a good price look out of range.
    errno = 0;
    const long p = std::strtol(digits, &end, 10);
    // end still at digits means that no number was read, as with a bare "G".
    if (end == digits || errno == ERANGE) return std::nullopt;
    while (*end == ' ' || *end == '\t') ++end;
    // "G 200 " gives 200, while "G12x" stops at the x and is refused as a whole.
    if (*end != '\0') return std::nullopt;
    return p;
}

// A null object, too few children or a child without an Image all give null, so callers need just
// one test.
engine::Image* imageOfChild(const GameObject* o, std::size_t index) {
    return o && o->childCount() > index ? o->getChild(index).getComponent<engine::Image>() : nullptr;
}

void save(const UserData& u) { Data::save(u, Data::What::UserData); }

}  // namespace

// The strings are the names by which operations are reached: awake and showPanel pass "forInovoke"
// and "onCharactor" to invoke, so a rename here must be made there too.
OutGameManager::OutGameManager() {
    publish("forInovoke", [this] { forInovoke(); });
    publish("showPanel", [this](const engine::OpArg& a) { showPanel(a.ref); });
    publish("touchCard", [this](const engine::OpArg& a) { touchCard(a.value); });
    publish("GameStart", [this] { GameStart(); });
    publish("updateGold", [this] { updateGold(); });
    // infosShake returns a routine, so it has to be handed to startRoutine to be run over time.
    publish("infosShake", [this] { startRoutine(infosShake()); });
    publish("sellectCharactor", [this] { sellectCharactor(); });
    publish("updateCharactorPanel", [this] { updateCharactorPanel(); });
    publish("onCharactor", [this] { onCharactor(); });
    publish("getHeroInfo", [this](const engine::OpArg& a) { getHeroInfo(a.value); });
    publish("MusicUpdate", [this] { MusicUpdate(); });
    publish("enterSetting", [this] { enterSetting(); });
    publish("exitSetting", [this] { exitSetting(); });
    publish("changeLanguage", [this](const engine::OpArg& a) { changeLanguage(a.value); });
    publish("touchUpgrades", [this] { touchUpgrades(); });
    // The address of the pointer is passed, not its value, because the fields are still null while
    // the constructor runs.
    exposeField("gold", &gold);
    exposeField("emerald", &emerald);
    exposeField("MenuPanel", &MenuPanel);
    exposeField("CharactorPanel", &CharactorPanel);
    exposeField("infoBundle", &infoBundle);
    exposeField("modeSelPanel", &modeSelPanel);
    exposeField("inGamePanel", &inGamePanel);
    exposeField("outGamePanel", &outGamePanel);
    exposeField("RankingPanel", &RankingPanel);
    exposeField("skillNameText", &skillNameText);
    exposeField("HeroNameText", &HeroNameText);
    exposeField("explainText", &explainText);
    exposeField("musicOnText", &musicOnText);
    exposeField("sellectedLineOb", &sellectedLineOb);
    exposeField("sellectedSloat", &sellectedSloat);
    exposeField("sellectBtn", &sellectBtn);
    exposeField("loadingPanel", &loadingPanel);
    exposeField("settingPanel", &settingPanel);
    exposeField("UpgradePanel", &UpgradePanel);
    // Lists by index, as authored: a slot per hero, six stat texts ("heroSloats[2]", "statTexts[0]").
    for (std::size_t i = 0; i < static_cast<std::size_t>(enumCount<HeroData::Name>()); ++i)
        exposeField("heroSloats[" + std::to_string(i) + "]",
                    [this, i]() -> GameObject* { return i < heroSloats.size() ? heroSloats[i] : nullptr; });
    for (std::size_t i = 0; i < 6; ++i)
        exposeField("statTexts[" + std::to_string(i) + "]", [this, i]() -> GameObject* {
            // Size and null are tested when the field is read, since the list is empty at
            // construction. The text is turned into the object that carries it.
            return i < statTexts.size() && statTexts[i] ? &statTexts[i]->gameObject() : nullptr;
        });
    // Card numbers start at 1, so index 0 is left out; 4 is the card that touchUpgrades turns.
    for (std::size_t i = 1; i < 5; ++i)
        exposeField("cards[" + std::to_string(i) + "]",
                    [this, i]() -> GameObject* { return i < cards.size() ? cards[i] : nullptr; });
}

// ---------------------------------------------------------------------------------------------
// Menu

void OutGameManager::awake() {
    if (login) login->StartLogin();
    As = gameObject().getComponent<engine::AudioSource>();
    // These are copies of the pointers, so a panel field assigned after this point would not be
    // hidden by showPanel.
    panels = {MenuPanel, CharactorPanel, modeSelPanel, inGamePanel, RankingPanel};
    startRoutine(sellectWave());
    if (loadingPanel) loadingPanel->setActive(true);
    invoke("forInovoke", 2.0f);
    if (As) {
        As->volume = 0.2f;
        As->clip = outGameAc;
        As->play();
    }
    // A missing user record counts as music off.
    const UserData* u = user();
    if (u && u->isBGMOn) {
        if (musicOnText) musicOnText->text = "Off";
    } else {
        // The clip stays assigned after the stop, so MusicUpdate can start it later with play
        // alone.
        if (As) As->stop();
        if (musicOnText) musicOnText->text = "On";
    }
}

void OutGameManager::forInovoke() {
    if (loadingPanel) loadingPanel->setActive(false);
    UserData* u = user();
    if (!u) return;
    // Counting from 0, the values 0, 1, 2 and 3 open the settings and the last of them leaves 4,
    // which no longer does.
    if (u->TutoNum <= 3) {
        if (settingPanel) settingPanel->setActive(true);
        // This changes memory only; the save at the end of sellectCharactor below, or the one in
        // exitSetting, stores it.
        u->TutoNum += 1;
    }
    updateGold();
    hd = findByName(DB::ins->heroDatas, u->curHeroName);
    if (!hd) return;   // a content error: no record for the stored hero
    sellectedHeroName = hd->name;
    // The enum value serves as the slot index. The slot must be set before sellectCharactor, which
    // colors its frame.
    const auto slot = static_cast<std::size_t>(hd->name);
    sellectedSloat = slot < heroSloats.size() ? heroSloats[slot] : nullptr;
    sellectCharactor();
}

// A null panel hides the whole set and shows nothing in its place.
void OutGameManager::showPanel(GameObject* panel) {
    for (GameObject* p : panels)
        if (p) p->setActive(false);
    if (UpgradePanel) UpgradePanel->setActive(false);   // shown like a member of the set
    // Showing comes after hiding because the panel asked for is usually one of those just switched
    // off.
    if (panel) panel->setActive(true);
    // The roster is filled by onCharactor 0.2 s after its panel goes on, and not at all without a
    // user record.
    if (panel && panel == CharactorPanel && user()) invoke("onCharactor", 0.2f);
    // A back end that came up after the start is found the next time the menu opens.
    if (panel && panel == MenuPanel && login) login->signInAgain();
}

// Numbers other than 1 to 3 are ignored; card 4 has its own entry in touchUpgrades.
void OutGameManager::touchCard(int n) {
    GameObject* target = nullptr;
    switch (n) {
        case 1: target = CharactorPanel; break;
        case 2: target = RankingPanel; break;
        case 3:
            // The run is started at once, before the fade begins, so it is already set up when the
            // panels swap.
            GameStart();
            target = inGamePanel;
            break;
        default: return;
    }
    if (target == inGamePanel) {
        // The routine is started on the screen manager, not on this component, and switches
        // outGamePanel off midway. This path skips cardSpin and showPanel.
        if (sm) sm->startRoutine(sm->fadeInE(outGamePanel, inGamePanel));
        return;
    }
    startRoutine(cardSpin(target, n));
}

// Ten steps of about 36 degrees make one turn in roughly 0.3 s, and the panel changes after the
// last one. With no card at that index the wait is the same and the panel still opens.
engine::Routine OutGameManager::cardSpin(GameObject* panel, int n) {
    GameObject* card = n >= 0 && static_cast<std::size_t>(n) < cards.size() ? cards[static_cast<std::size_t>(n)] : nullptr;
    for (int i = 0; i < 10; ++i) {
        if (card) {
            // 36 degrees plus the y of the world rotation as a quaternion: sin(θ/2), almost nothing.
            engine::Transform& t = card->transform();
            // A quaternion component lies between -1 and 1, so a step stays within 35 to 37
            // degrees. From an unrotated start the first step is 36 and the second about 36.31, as
            // sin(18°) is 0.31.
            const float extra = t.rotation().y;
            t.setLocalRotation(t.localRotation() * engine::Quaternion::euler(0, 36.0f + extra, 0));
        }
        co_await YieldInstructionCache::WaitForSeconds(0.03f);
    }
    showPanel(panel);
}

void OutGameManager::touchUpgrades() { startRoutine(cardSpin(UpgradePanel, 4)); }

// The hero is looked up from sellectedHeroName, so looking at another hero in the roster does not
// change who plays. Without a user or a matching record neither the run nor its music starts.
void OutGameManager::GameStart() {
    const UserData* u = user();
    const HeroData* r = DB::ins ? findByName(DB::ins->heroDatas, sellectedHeroName) : nullptr;
    if (!u || !r) return;
    if (ig) ig->GameStart(u->stageNum, *r);
    if (!As) return;
    // The clip is swapped even when music is off, so that a later MusicUpdate plays the run's
    // music. It starts at volume 0 and is silent until the volume is raised.
    As->clip = inGameAc;
    As->volume = 0;
    if (u->isBGMOn) As->play();
    else As->stop();
}

void OutGameManager::updateGold() {
    const UserData* u = user();
    if (!u || !gold) return;
    if (auto* t = gold->getComponentInChildren<engine::Text>(true)) t->text = engine::NumberFormat::general(u->gold);
}

// Endless pulse: five steps down and five up, 0.1 s apart, take a scale of 1 to 0.75 and back in
// about a second. Steps are fractions of the starting scale s0, not of the current one, so the way
// up undoes the way down.
engine::Routine OutGameManager::sellectWave() {
    if (!sellectedLineOb) co_return;
    engine::Transform& t = sellectedLineOb->transform();
    const engine::Vector3 s0 = t.localScale();
    for (int i = 0;; i = (i + 1) % 10) {
        const float step = i < 5 ? -0.05f : 0.05f;
        const engine::Vector3 s = t.localScale();
        t.setLocalScale({s.x + step * s0.x, s.y + step * s0.y, s.z + step * s0.z});
        co_await YieldInstructionCache::WaitForSeconds(0.1f);
    }
}

engine::Routine OutGameManager::infosShake() {
    if (!infoBundle) co_return;
    engine::Transform& t = infoBundle->transform();
    // The step is fixed before the loop so that ten moves out and ten back cancel. At x = 1000 it
    // is 7, which makes 70 at the far point; at x = 0 nothing moves.
    const engine::Vector3 d{0.007f * t.position().x, 0, 0};
    for (int i = 0; i < 20; ++i) {
        t.setPosition(i < 10 ? t.position() + d : t.position() - d);
        co_await YieldInstructionCache::WaitForSeconds(0.003f);
    }
}

// ---------------------------------------------------------------------------------------------
// Roster and hero info

void OutGameManager::sellectCharactor() {
    UserData* u = user();
    if (!u || !hd) return;
    // An owned hero is chosen, one with a gold price is bought if affordable, and one with another
    // price is simply given. Buying or receiving does not choose the hero; that takes a second
    // call, which then finds it owned.
    if (owns(*u, hd->name)) {
        // Every frame goes back to white first, because the previously chosen slot is not
        // remembered.
        for (GameObject* slot : heroSloats)
            if (auto* frame = slot ? slot->getComponent<engine::Image>() : nullptr) frame->color = kWhite;
        sellectedHeroName = hd->name;
        // sellectedSloat has to belong to hd here; forInovoke and getHeroInfo set the two
        // together.
        if (auto* frame = sellectedSloat ? sellectedSloat->getComponent<engine::Image>() : nullptr)
            frame->color = kChosenFrame;
        u->curHeroName = sellectedHeroName;
        const HeroAniData* look = findByName(DB::ins->heroAniDatas, sellectedHeroName);
        if (auto* picture = imageOfChild(cards.size() > 1 ? cards[1] : nullptr, 0); picture && look && findSprite)
            picture->sprite = findSprite(look->sprite);
    } else if (hd->price.starts_with('G')) {
        // A price that begins with G but holds no valid number buys nothing.
        if (const auto p = goldPrice(hd->price)) {
            engine::Log::info(std::to_string(*p));
            // Exact gold is enough: 500 against "G500" buys the hero and leaves 0.
            if (u->gold >= static_cast<float>(*p)) {
                u->heroSavers.push_back({hd->name, 0});
                u->gold -= static_cast<float>(*p);
                // The redraws come after the new entry and the payment, since they read both.
                // getHeroInfo then finds the hero owned and replaces the price on the button.
                updateCharactorPanel();
                updateGold();
                getHeroInfo(heroNum);
            }
        }
    } else {
        u->heroSavers.push_back({hd->name, 0});
        updateCharactorPanel();
        getHeroInfo(heroNum);
    }
    save(*u);
}

// Slot i shows record i, while forInovoke and onCharactor pick slots by enum value, so heroDatas
// must be in the order of HeroData::Name. DB::ins must exist; a missing user merely turns the
// portraits black.
void OutGameManager::updateCharactorPanel() {
    UserData* u = user();
    for (std::size_t i = 0; i < heroSloats.size(); ++i) {
        GameObject* slot = heroSloats[i];
        if (!slot) continue;
        // Slots beyond the last hero record are switched off instead of staying empty.
        if (i >= DB::ins->heroDatas.size()) {
            slot->setActive(false);
            continue;
        }
        slot->setActive(true);
        const HeroData::Name name = DB::ins->heroDatas[i].name;
        if (engine::Image* portrait = imageOfChild(slot, 0)) {
            const HeroAniData* look = findByName(DB::ins->heroAniDatas, name);
            if (look && findSprite) portrait->sprite = findSprite(look->sprite);
            portrait->color = u && owns(*u, name) ? kWhite : kBlack;
        }
    }
    showMastery();
    if (evolutionsText)
        evolutionsText->text = (evolutionsWords ? evolutionsWords->get() : std::string()) + "\n" + Evolutions::list(4);
}

// Opens the roster on the stored hero, whichever one was looked at before.
void OutGameManager::onCharactor() {
    const UserData* u = user();
    if (!u) return;
    updateCharactorPanel();
    const auto n = static_cast<std::size_t>(u->curHeroName);
    sellectedSloat = n < heroSloats.size() ? heroSloats[n] : nullptr;
    getHeroInfo(static_cast<int>(u->curHeroName));
}

// n is an index into heroDatas. One out of range changes nothing, so the hero shown before stays.
void OutGameManager::getHeroInfo(int n) {
    UserData* u = user();
    if (!u || n < 0 || static_cast<std::size_t>(n) >= DB::ins->heroDatas.size()) return;
    const HeroData& h = DB::ins->heroDatas[static_cast<std::size_t>(n)];
    const bool owned = owns(*u, h.name);
    const bool forGold = h.price.starts_with('G');
    engine::Image* priceIcon = imageOfChild(sellectBtn, 1);
    if (owned || !forGold) {
        hd = findByName(DB::ins->heroDatas, h.name);
        // The label may still hold the price of a hero shown earlier; change() has the translated
        // text set again.
        if (auto* label = sellectBtn ? sellectBtn->getComponentInChildren<TransText>(true) : nullptr) label->change();
        if (priceIcon) priceIcon->gameObject().setActive(false);
    } else {
        // hd points into DB::ins->heroDatas, so that list must not be reallocated while a hero is
        // shown.
        hd = &h;
        // "G500" is shown as "500", with the icon standing for the G.
        if (auto* label = sellectBtn ? sellectBtn->getComponentInChildren<engine::Text>(true) : nullptr)
            label->text = hd->price.substr(1);
        if (priceIcon) {
            priceIcon->gameObject().setActive(true);
            priceIcon->sprite = goldSprite;
        }
    }
    // Kept so that sellectCharactor can redraw this same hero after obtaining it.
    heroNum = n;
    if (HeroNameText) HeroNameText->text = std::string(enumName(hd->name));
    if (const UniqueSKillData* uq = findByName(DB::ins->uniqueSkillDatas, hd->uniqueSkillName)) {
        if (explainText) explainText->text = uq->explain ? uq->explain->get() : "";
        if (skillNameText) skillNameText->text = uq->displayName ? uq->displayName->get() : "";
    }
    sellectedSloat = static_cast<std::size_t>(n) < heroSloats.size() ? heroSloats[static_cast<std::size_t>(n)] : nullptr;
    // Only the position is set here and sellectWave changes only the scale, so the pulse goes on
    // undisturbed as the marker moves.
    if (sellectedLineOb && sellectedSloat) sellectedLineOb->transform().setPosition(sellectedSloat->transform().position());
    // The order must match the indexes of statTexts.
    const float stats[] = {hd->ad, hd->reload, hd->armor, hd->hp, hd->speed};
    for (std::size_t i = 0; i < 5 && i < statTexts.size(); ++i)
        if (statTexts[i]) statTexts[i]->text = engine::NumberFormat::general(stats[i]);
    if (statTexts.size() > 5 && statTexts[5]) {
        // The proficiency bar is found through the sixth text: it is the second child of that
        // text's parent.
        const GameObject* holder = statTexts[5]->gameObject().parent();
        if (engine::Image* bar = imageOfChild(holder, 1)) {
            const HeroSaver* saver = saverOf(*u, hd->name);
            // 1000 proficiency is a full bar, so 250 fills a quarter; a hero not owned shows an
            // empty one.
            bar->setFillAmount(saver ? saver->proficiency / 1000.0f : 0.0f);
        }
    }
    showMastery();
}

void OutGameManager::showMastery() {
    const DB* db = DB::ins;
    if (!db || !db->userData) return;
    for (std::size_t i = 0; i < masteryTexts.size() && i < db->heroDatas.size(); ++i) {
        const HeroData::Name name = db->heroDatas[i].name;
        const int level = masteryLevel(*db, name);
        if (masteryTexts[i]) {
            // At level 0 the slot's text is hidden, though its words are still set below.
            masteryTexts[i]->gameObject().setActive(level > 0);
            masteryTexts[i]->text = withValues(masteryWords.get(), {std::to_string(level)});
        }
    }
    // Before any hero has been shown, just the roster slots are updated.
    if (!hd) return;
    const int level = masteryLevel(*db, hd->name);
    if (masteryText) masteryText->text = withValues(masteryWords.get(), {std::to_string(level)});
    const MasteryData* m = findByName(db->masteryDatas, hd->name);
    if (!masteryBonusText || !m) return;
    // What the level gives; before the first, what each one will.
    std::string line = level > 0 ? boostText(m->effect.get(), m->kind, m->step * static_cast<float>(level))
                                 : withValues(masteryEachWords.get(), {boostText(m->effect.get(), m->kind, m->step)});
    // The figure is the total proficiency to reach, not what is still lacking: at 1,000 per level,
    // level 2 shows 3000. At the top level there is no next one, so other words are used.
    const std::string next =
        level >= m->maxLevel
            ? withValues(masteryTopWords.get(), {})
            : withValues(masteryNextWords.get(), {engine::NumberFormat::general(MasteryData::proficiencyPerLevel *
                                                                                static_cast<float>(level + 1))});
    line.push_back('\n');
    line.append(next);
    masteryBonusText->text = line;
}

// ---------------------------------------------------------------------------------------------
// Settings, language and music

void OutGameManager::MusicUpdate() {
    UserData* u = user();
    if (!u) return;
    if (u->isBGMOn) {
        if (musicOnText) musicOnText->text = "On";
        // The switch is flipped in memory; exitSetting or sellectCharactor writes it to the save.
        u->isBGMOn = false;
        if (As) As->stop();
    } else {
        if (musicOnText) musicOnText->text = "Off";
        u->isBGMOn = true;
        // Plays whichever clip awake or GameStart assigned last, so the same switch serves menu
        // and run.
        if (As) As->play();
    }
}

void OutGameManager::enterSetting() {
    if (settingPanel) settingPanel->setActive(true);
}

void OutGameManager::exitSetting() {
    if (settingPanel) settingPanel->setActive(false);
    // MusicUpdate and changeLanguage do not save, so closing the panel is what stores their
    // changes.
    if (const UserData* u = user()) save(*u);
}

void OutGameManager::changeLanguage(int n) {
    UserData* u = user();
    if (!u) return;
    // 2 is Korean and 1 Japanese; every other number falls back to the USA setting.
    u->curCountry = n == 2 ? TransString::Country::korea : n == 1 ? TransString::Country::japan : TransString::Country::usa;
    // change() is given no language, so curCountry has to be stored before this loop.
    for (TransText* t : DB::ins->texts)
        if (t) t->change();
}
