/*
 * Builds a complete menu scene in code and wires it by hand, so that tests can drive the managers
 * as the game would. A test writes a save first if it needs one, calls build() and lets time run,
 * then ends a run with endRun() or calls the managers directly. build() creates the managers on
 * inactive objects, fills in their references and switches them on last. The members point at
 * objects in the fixture's world, while the clips, icon and portraits belong to the fixture
 * itself, because the scene holds their addresses.
 */
#pragma once
// The menu side over a small scene: the game database with four heroes, the menu manager with
// every object it references, the screen manager with its cover and dots, the results panel with
// its controller, and a bare run manager. Objects carry only what the operations touch.
#include <memory>
#include <string>
#include <vector>

#include "../data/DataFixture.h"
#include "data/TransText.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/DotScript.h"
#include "menus/GameOverController.h"
#include "menus/OutGameManager.h"
#include "menus/ScreenManager.h"
#include "run/InGameManager.h"

class MenuFixture : public DataFixture {
protected:
    using GameObject = engine::GameObject;
    // These pointers stay null until build() runs and are replaced if it runs again, so a test
    // must not keep its own copy across two builds.
    DB* db = nullptr;
    OutGameManager* og = nullptr;
    ScreenManager* sm = nullptr;
    GameOverController* go = nullptr;
    InGameManager* ig = nullptr;
    engine::AudioSource* music = nullptr;
    engine::Text* goldText = nullptr;
    // Kept as members because the menu manager is given their addresses. Locals in build() would
    // be gone before the first frame.
    engine::AudioClip menuTune, runTune;
    engine::Sprite goldIcon;
    // Held through unique_ptr so that a growing vector moves the pointers and not the sprites,
    // which keeps addresses already handed out valid. The entries run in step with portraitNames:
    // the same index means the same look.
    std::vector<std::unique_ptr<engine::Sprite>> portraits;   // one per hero look, by sprite name
    std::vector<std::string> portraitNames;

    static std::shared_ptr<TransString> words(const char* usa, const char* japan, const char* korea) {
        auto t = std::make_shared<TransString>();
        t->usa = usa;
        t->japan = japan;
        t->korea = korea;
        return t;
    }

    // Passing active = false lets build() add components and fill in their references before the
    // object is switched on.
    engine::GameObject& obj(const std::string& name, engine::GameObject* parent = nullptr, bool active = true) {
        return world.createObject(name, parent, active);
    }
    engine::Text& text(engine::GameObject& o) { return o.addComponent<engine::Text>(); }
    engine::Image& image(engine::GameObject& o) { return o.addComponent<engine::Image>(); }

    /// Warrior "G0", Thief "G1000", Wizard "Free" (not a gold price), Necromancer "G3000".
    void tables() {
        // Listed in the order of HeroData::Name, since the loop below turns the index into the
        // name. A price moved here moves to another hero.
        const char* prices[] = {"G0", "G1000", "Free", "G3000"};
        for (int i = 0; i < 4; ++i) {
            HeroData h;
            h.name = static_cast<HeroData::Name>(i);
            h.price = prices[i];
            // The one stat that differs between heroes: 10, 11, 12 and 13. It tells which hero's
            // numbers are on show.
            h.ad = 10.0f + static_cast<float>(i);
            h.reload = 0.5f;
            h.armor = 1;
            h.hp = 100;
            h.speed = 3.25f;
            // The same index also picks the unique skill, so hero i owns skill i, and the texts
            // "Skill2" and "Explain2" belong to hero 2.
            h.uniqueSkillName = static_cast<UniqueSKillData::Name>(i);
            db->heroDatas.push_back(h);
            HeroAniData look;
            look.name = h.name;
            look.sprite = "portrait" + std::to_string(i);
            db->heroAniDatas.push_back(look);
            portraits.push_back(std::make_unique<engine::Sprite>());
            // Stored under the same text as look.sprite, because the findSprite callback set in
            // build() looks portraits up by that name.
            portraitNames.push_back(look.sprite);
            UniqueSKillData u;
            u.name = static_cast<UniqueSKillData::Name>(i);
            u.displayName = words(("Skill" + std::to_string(i)).c_str(), "技", "기술");
            u.explain = words(("Explain" + std::to_string(i)).c_str(), "説明", "설명");
            db->uniqueSkillDatas.push_back(u);
        }
        // The authored faces, which Debian's font packages put there.
        db->fonts.load("BMJUA_ttf", {"/usr/share/fonts/truetype/nanum/NanumSquareRoundR.ttf"});
        db->fonts.load("Arial", {"/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf"});
    }
    const engine::Sprite* portrait(int i) const { return portraits[static_cast<std::size_t>(i)].get(); }

    /// A translated text under `parent`, registered 0.1 s after its creation like every other.
    engine::Text& transText(engine::GameObject& o, const char* usa, const char* japan, const char* korea) {
        auto& t = text(o);
        auto& tt = o.addComponent<TransText>();
        // Filled in at once, well within the 0.1 s before the text is registered, so the words are
        // there when the translation is first applied.
        tt.ts = words(usa, japan, korea);
        return t;
    }

    /// Builds the scene over the save as it stands in the data folder (none: a first start).
    void build() {
        // The database comes first and its tables are filled before any manager is switched on, so
        // start-up code finds all four heroes in place.
        db = &makeDB();
        tables();
        // Off until endRun() switches it on. The results panel hangs below it and so cannot be
        // active in the hierarchy before then.
        GameObject& runUi = obj("RunUi", nullptr, false);
        auto& igOb = obj("InGameManager");
        ig = &igOb.addComponent<InGameManager>();

        GameObject& smOb = obj("ScreenManager", nullptr, false);
        sm = &smOb.addComponent<ScreenManager>();
        GameObject& cover = obj("Cover", &smOb, false);
        sm->window = &image(cover);
        sm->window->color = {0.1f, 0.2f, 0.3f, 1};
        for (int i = 0; i < 2; ++i) {
            GameObject& dot = obj("Dot" + std::to_string(i), &smOb, false);
            dot.addComponent<DotScript>();
            sm->dots.push_back(&dot);
        }

        GameObject& menuUi = obj("MenuUi");
        GameObject& ogOb = obj("OutGameManager", nullptr, false);
        music = &ogOb.addComponent<engine::AudioSource>();
        music->loop = true;
        // Zero samples make a silent clip that still has a length, so it can be played and asked
        // whether it is playing.
        menuTune.samples.assign(44100, 0.0f);
        runTune.samples.assign(44100, 0.0f);
        og = &ogOb.addComponent<OutGameManager>();
        og->outGamePanel = &menuUi;
        og->inGamePanel = &runUi;
        og->MenuPanel = &obj("Menu", &menuUi);
        og->CharactorPanel = &obj("Roster", &menuUi, false);
        og->modeSelPanel = &obj("Modes", &menuUi, false);
        og->RankingPanel = &obj("Ranking", &menuUi, false);
        og->settingPanel = &obj("Settings", &menuUi, false);
        og->loadingPanel = &obj("Loading", &menuUi, false);
        GameObject& goldOb = obj("Gold", og->MenuPanel);
        image(goldOb);
        goldText = &text(obj("Amount", &goldOb));
        og->gold = &goldOb;
        // Index 0 is an empty place, so that card numbers 1 to 3 can be used directly as indices:
        // cards[3] is "Card3". Code that walks the whole list meets a null first.
        og->cards = {nullptr};
        for (int n = 1; n <= 3; ++n) {
            GameObject& card = obj("Card" + std::to_string(n), og->MenuPanel);
            image(obj("Picture", &card));
            og->cards.push_back(&card);
        }
        og->infoBundle = &obj("Info", og->CharactorPanel);
        for (int i = 0; i < 4; ++i) {
            GameObject& slot = obj("Slot" + std::to_string(i), og->CharactorPanel);
            // The slots stand at x = 0, 100, 200 and 300, so the place of anything moved to a slot
            // tells which one it was.
            slot.transform().setPosition({100.0f * static_cast<float>(i), 50, 0});
            image(slot);
            image(obj("Portrait", &slot));
            og->heroSloats.push_back(&slot);
        }
        for (int i = 0; i < 5; ++i) og->statTexts.push_back(&text(obj("Stat" + std::to_string(i), og->infoBundle)));
        // The sixth stat is built differently from the five before it: its text is a child of a
        // row that also holds a bar. statTexts[5] is therefore the label, and the bar is reached
        // as the label's sibling.
        GameObject& proficiencyRow = obj("Proficiency", og->infoBundle);
        og->statTexts.push_back(&text(obj("Label", &proficiencyRow)));
        image(obj("Bar", &proficiencyRow)).type = engine::ImageType::Filled;
        og->skillNameText = &text(obj("SkillName", og->infoBundle));
        og->HeroNameText = &text(obj("HeroName", og->infoBundle));
        og->explainText = &text(obj("Explain", og->infoBundle));
        og->sellectedLineOb = &obj("Marker", og->CharactorPanel);
        og->sellectedLineOb->transform().setLocalScale({2, 2, 1});
        GameObject& button = obj("Select", og->infoBundle);
        image(button);
        transText(obj("Label", &button), "Select", "選択", "선택");
        image(obj("PriceIcon", &button, false));
        og->sellectBtn = &button;
        og->musicOnText = &text(obj("MusicLabel", og->settingPanel));
        og->goldSprite = &goldIcon;
        og->outGameAc = &menuTune;
        og->inGameAc = &runTune;
        og->ig = ig;
        og->sm = sm;
        // Captures the fixture, so it may be called only while the fixture lives. It returns the
        // first portrait with the given name, or null for an unknown one. After a second build()
        // the names occur twice, and it still finds the earlier sprites, as portrait() does.
        og->findSprite = [this](const std::string& name) -> const engine::Sprite* {
            for (std::size_t i = 0; i < portraitNames.size(); ++i)
                if (portraitNames[i] == name) return portraits[i].get();
            return nullptr;
        };
        // The managers refer to each other, so these links can be set only once both exist.
        sm->og = og;
        sm->ig = ig;

        // The results panel lives in the run's screen, off until a game over.
        GameObject& results = obj("Results", &runUi, false);
        go = &results.addComponent<GameOverController>();
        go->gp = &obj("Backdrop", &results);
        image(*go->gp);
        // Rows are found by index: 0 holds time, rank and best score, 1 holds proficiency, kills
        // and gold, 2 stays empty, and 3 holds the confirm button.
        for (int i = 0; i < 4; ++i) go->sloats.push_back(&obj("Row" + std::to_string(i), &results));
        go->stayTime = &text(obj("Time", go->sloats[0]));
        go->estimate = &text(obj("Rank", go->sloats[0]));
        go->bestScore = &text(obj("Best", go->sloats[0]));
        go->proficiencyBundle = &obj("ProficiencyBundle", go->sloats[1]);
        go->heroType = &text(obj("Hero", go->proficiencyBundle));
        go->proficiency = &text(obj("ProficiencyText", go->proficiencyBundle));
        go->proficiencyBar = &image(obj("ProficiencyBar", go->proficiencyBundle));
        go->kill = &text(obj("Kills", go->sloats[1]));
        go->goldBundle = &obj("GoldBundle", go->sloats[1]);
        go->gold = &text(obj("Gold", go->goldBundle));
        go->comfirmBtn = &obj("Confirm", go->sloats[3]);
        go->og = og;
        go->sm = sm;
        ig->gameOverPanel = &results;
        ig->go = go;

        // Last of all, and with the screen manager before the menu manager. Switched on any
        // earlier, their start-up code could run with references that are still null.
        smOb.setActive(true);
        ogOb.setActive(true);
    }

    // Call it before build(), which works from the save it finds at that moment.
    void writeSave(const std::string& json) { writeSaveJson(json); }
    UserData& user() { return *db->userData; }
    bool saveExists() const { return engine::Files::exists(saveFile()); }
    // A save that is not there is no error: std::filesystem::remove then just returns false.
    void removeSave() const { std::filesystem::remove(saveFile()); }

    /// A finished run as the run manager hands it over: its clock, gold and kills.
    void endRun(float seconds, float gold = 0, int kills = 0) {
        // The screens are swapped and the score is filled in before gameOver(), which takes over
        // from there. With the run's screen still off, the results panel below it would stay
        // inactive in the hierarchy.
        og->inGamePanel->setActive(true);
        og->outGamePanel->setActive(false);
        ig->score.time = seconds;
        ig->score.killS = kills;
        ig->obtainGold = gold;
        ig->gameOver();
    }
};
