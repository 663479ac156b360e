#include "menus/GameOverController.h"

#include <cmath>

#include "data/DB.h"
#include "data/Data.h"
#include "data/EnumNames.h"
#include "data/YieldInstructionCache.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Saturate.h"
#include "engine/io/NumberFormat.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "hero/PlayerController.h"
#include "menus/OutGameManager.h"
#include "menus/ScreenManager.h"
#include "online/OnlineServices.h"
#include "run/InGameManager.h"

using engine::GameObject;

namespace {

const engine::WaitForSeconds& wait(float s) { return YieldInstructionCache::WaitForSeconds(s); }

// The result points into heroSavers, so it holds only until that vector next grows. Null means the
// hero is not owned.
HeroSaver* saverOf(UserData& u, HeroData::Name name) {
    for (HeroSaver& s : u.heroSavers)
        if (s.heroName == name) return &s;
    return nullptr;
}

// Missing widgets are skipped here and in the helpers below, so a partly wired panel still runs
// the whole sequence through to the save.
void setText(engine::Text* t, const std::string& s) {
    if (t) t->text = s;
}

void setActive(GameObject* o, bool on) {
    if (o) o->setActive(on);
}

GameObject* objectOf(engine::Text* t) { return t ? &t->gameObject() : nullptr; }

GameObject* row(const std::vector<GameObject*>& rows, std::size_t i) { return i < rows.size() ? rows[i] : nullptr; }

}  // namespace

std::optional<GameOverController::Rank> GameOverController::rankOf(float t) {
    constexpr engine::Color red{1, 0, 0, 1};
    // Limits are exclusive and tested in rising order: 119.9 s gives E, 120 s gives D.
    if (t < 60) return Rank{"Rank F", {0.5f, 0.5f, 0.5f, 1}};
    if (t < 120) return Rank{"Rank E", {0, 0, 0, 1}};
    if (t < 240) return Rank{"Rank D", {0, 1, 0, 1}};
    if (t < 360) return Rank{"Rank C", {0, 1, 1, 1}};
    if (t < 480) return Rank{"Rank B", {0, 0, 1, 1}};
    if (t < 600) return Rank{"Rank A", {1, 235 / 255.0f, 4 / 255.0f, 1}};
    if (t < 720) return Rank{"Rank S", red};
    if (t < 840) return Rank{"MASTER ! ! ! ! ! ! (even developer cant reach here.)", red};
    return std::nullopt;
}

GameOverController::GameOverController() {
    publish("Comfirm", [this](const engine::OpArg& a) { Comfirm(a.ref); });
    exposeField("stayTime", &stayTime);
    exposeField("heroType", &heroType);
    exposeField("proficiencyBar", &proficiencyBar);
    exposeField("proficiency", &proficiency);
    exposeField("gold", &gold);
    exposeField("estimate", &estimate);
    exposeField("bestScore", &bestScore);
    exposeField("comfirmBtn", &comfirmBtn);
    for (std::size_t i = 0; i < 4; ++i)
        exposeField("sloats[" + std::to_string(i) + "]", [this, i] { return row(sloats, i); });
    exposeField("proficiencyBundle", &proficiencyBundle);
    exposeField("goldBundle", &goldBundle);
    exposeField("kill", &kill);
    exposeField("gp", &gp);
}

void GameOverController::gameOver(InGameManager& ig) {
    // The presentation books and saves the run in its first step, before anything else is done.
    startRoutine(showOver(ig));
    engine::Log::info(engine::NumberFormat::general(ig.score.time));
    // The saved best, which this run may just have raised: a best made offline reaches the board too.
    if (services && DB::ins && DB::ins->userData) services->scores().post(DB::ins->userData->bestScore);
}

engine::Routine GameOverController::showOver(InGameManager& ig) {
    UserData& u = *DB::ins->userData;
    const HeroData::Name played = ig.pc ? ig.pc->curHd.name : u.curHeroName;
    playMenuTune(u);
    const float proficiencyBefore = bookTheRun(ig, u, played);
    co_await darkenBackdrop();
    co_await shrinkTheTimeIn(ig);
    co_await typeTheRank(ig);
    co_await showBestTime(u);
    co_await showHeroAndProficiency(u, played, proficiencyBefore);
    co_await showKillsAndGold(ig);
    saveAndOfferTheWayOut(u);
}

void GameOverController::playMenuTune(const UserData& u) {
    if (!og || !og->As) return;
    og->As->clip = og->outGameAc;
    og->As->volume = 0.2f;
    if (u.isBGMOn) og->As->play();
    else og->As->stop();
}

/// The run is booked and saved at once: a quit, a crash or a kill during the presentation keeps
/// what the run earned. The lines start empty and the rows hidden; the presentation shows the
/// proficiency from its old value, which this returns.
float GameOverController::bookTheRun(InGameManager& ig, UserData& u, HeroData::Name played) {
    setText(estimate, "");
    setText(heroType, "");
    const float proficiencyBefore = book(u, ig, played);
    Data::save(u, Data::What::UserData);
    if (og) og->updateGold();
    setText(gold, engine::NumberFormat::general(ig.obtainGold));
    isStop = true;
    setActive(objectOf(bestScore), false);
    for (GameObject* r : sloats) setActive(r, false);
    setText(stayTime, engine::NumberFormat::general(ig.score.time));
    return proficiencyBefore;
}

engine::Routine GameOverController::darkenBackdrop() {
    engine::Image* back = gp ? gp->getComponent<engine::Image>() : nullptr;
    engine::Color c{0, 0, 0, 0};
    if (back) back->color = c;
    for (int i = 0; i < 10; ++i) {
        c.a += 0.08f;
        if (back) back->color = c;
        co_await wait(0.1f);
    }
    co_await wait(0.3f);
}

/// The time, and the run's gauges back to a fresh run's.
engine::Routine GameOverController::shrinkTheTimeIn(InGameManager& ig) {
    setActive(row(sloats, 0), true);
    if (ig.pc && ig.pc->hpBar) ig.pc->hpBar->setFillAmount(1);
    ig.targetExp = 0;
    ig.curExp = 0;
    ig.getExp(0);
    co_await sizeDown(objectOf(stayTime));
}

engine::Routine GameOverController::typeTheRank(const InGameManager& ig) {
    const auto rank = rankOf(ig.score.time);
    if (!rank || !estimate) co_return;
    estimate->color = rank->colour;
    for (std::size_t n = 1; n <= rank->text.size(); ++n) {
        estimate->text = rank->text.substr(0, n);
        co_await wait(0.08f);
    }
}

/// The best time; the next lines wait in row 1.
engine::Routine GameOverController::showBestTime(const UserData& u) {
    setText(bestScore, u.getBestScoreText());
    if (sm) sm->appear(objectOf(bestScore));
    co_await wait(0.3f);
    co_await wait(0.3f);
    setActive(proficiencyBundle, false);
    setActive(objectOf(kill), false);
    setActive(goldBundle, false);
    setActive(row(sloats, 1), true);
    co_await wait(1.0f);
}

/// The hero and its proficiency, +100 (booked already). A hero played without being owned (only
/// the command line can do that) has no saver: it shows none and gains none.
engine::Routine GameOverController::showHeroAndProficiency(UserData& u, HeroData::Name played, float before) {
    setText(heroType, std::string(enumName(played)));
    if (sm) sm->appear(objectOf(heroType));
    curProficiency = before;
    showProficiency();
    co_await wait(0.3f);
    if (sm) sm->appear(proficiencyBundle);
    co_await wait(0.5f);
    const HeroSaver* saver = saverOf(u, played);
    targetProficiency = saver ? saver->proficiency : curProficiency;
    isStop = false;
    co_await wait(1.0f);
}

engine::Routine GameOverController::showKillsAndGold(const InGameManager& ig) {
    if (sm) sm->appear(objectOf(kill));
    if (kill)
        if (auto* t = kill->gameObject().getComponentInChildren<engine::Text>(true)) t->text = ig.score.getKillText();
    co_await wait(0.3f);
    if (sm) sm->appear(goldBundle);
    co_await wait(0.5f);
}

void GameOverController::saveAndOfferTheWayOut(const UserData& u) {
    setActive(comfirmBtn, true);
    Data::save(u, Data::What::UserData);
    setActive(row(sloats, 3), true);
}

float GameOverController::book(UserData& u, const InGameManager& ig, HeroData::Name played) {
    u.gold += ig.obtainGold;
    if (ig.score.time > static_cast<float>(u.bestScore)) u.bestScore = engine::saturatingInt(ig.score.time);
    HeroSaver* saver = saverOf(u, played);
    if (!saver) return 0;
    const float before = saver->proficiency;
    saver->proficiency += 100;
    return before;
}

engine::Routine GameOverController::sizeDown(GameObject* target) {
    if (!target) co_return;
    target->setActive(true);
    // k = 0 sets scale 14 and k = 13 sets 1, the size at which the object stays.
    for (int k = 0; k < 14; ++k) {
        const float s = static_cast<float>(14 - k);
        target->transform().setLocalScale({s, s, 0});
        co_await wait(0.03f);
    }
}

void GameOverController::Comfirm(GameObject*) {
    // The fade belongs to the screen manager: its midpoint switches this panel off with the
    // run's screen, which would end a sequence of this component half way, under an opaque cover.
    if (sm && og) sm->startRoutine(fadeInE(og->inGamePanel, og->outGamePanel));
}

engine::Routine GameOverController::fadeInE(GameObject* fadePanel, GameObject* showPanel) {
    if (!sm) co_return;
    // The callback uses this, so the component must still exist at the midpoint, even if its panel
    // is switched off by then.
    co_await sm->fadeInE(fadePanel, showPanel, [this] {
        if (og) og->showPanel(og->MenuPanel);
    });
}

void GameOverController::update() {
    if (isStop) return;
    curProficiency = engine::Mathf::lerp(curProficiency, targetProficiency, 0.05f);
    // The ease alone only nears its target, and the text shows the whole part: half a point off,
    // it arrives, so a gain of 100 reads 100 more and not 99.
    if (std::abs(targetProficiency - curProficiency) < kArrival) curProficiency = targetProficiency;
    showProficiency();
}

void GameOverController::showProficiency() {
    setText(proficiency, std::to_string(engine::saturatingInt(curProficiency)) + "/1000");
    if (proficiencyBar) proficiencyBar->setFillAmount(curProficiency / 1000.0f);
}
