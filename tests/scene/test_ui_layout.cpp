// The run's screen as authored in assets/scene/ui.json: a broken entry is one clear line naming
// the file and the field, and the authored screen keeps its elements on the canvas.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "../support/CaseNames.h"
#include "../run/RunTestScene.h"
#include "data/EnumNames.h"
#include "data/Fonts.h"
#include "data/SkillData.h"
#include "data/TransText.h"
#include "engine/io/Files.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontFace.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "scene/Content.h"
#include "menus/UpgradeShop.h"
#include "scene/run/OfferButtons.h"
#include "scene/run/RunHud.h"
#include "scene/run/RunScene.h"
#include "scene/menu/MenuScene.h"
#include "menus/GameOverController.h"
#include "menus/OutGameManager.h"
#include "online/OnlineServices.h"
#include <tuple>

namespace {

using nlohmann::json;

// The path is put together on the first call and kept for the rest of the process, so the returned
// reference stays valid in whichever test uses it.
const std::string& authoredFile() {
    static const std::string file = Content::defaultAssetsDir() + "/scene/ui.json";
    return file;
}

// Parsing afresh on each call hands the caller a document of its own, so the damage one case does
// to it cannot reach the next case or the file on disk.
json authored() { return json::parse(*engine::Files::readText(authoredFile())); }

// One way to spoil the authored screen. `what` also becomes the test's name in the instantiation
// below, so two cases must not share the same words.
struct BrokenCase {
    const char* what;
    // Edits the parsed document in place; it gets the whole authored screen, so its single change
    // is the one reason the loader has to refuse it.
    std::function<void(json&)> breakIt;
    // The full dotted path from the root of the document. The test adds a colon after it, so a
    // parent's path does not pass for its child's.
    const char* field;   // expected after "ui.json: "
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failing case would be shown as the raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }

class BrokenUiFile : public ::testing::TestWithParam<BrokenCase> {
protected:
    // Runs after a fatal assertion too, so a failed case leaves no file behind. Removing a file
    // that was not written is no error.
    void TearDown() override { std::filesystem::remove(file); }
    // The process id keeps test processes running side by side off each other's file. The name has
    // to end in "ui.json", because the test looks for "ui.json: " in the message.
    std::string file = (std::filesystem::temp_directory_path() / ("hordeline-ui-" + std::to_string(::getpid()) + "-ui.json")).string();
};

// Writes a damaged copy of the authored screen and expects the loader to throw ContentError. An
// exception of another type is not caught here and fails the case as well.
TEST_P(BrokenUiFile, IsOneLineNamingTheFileAndTheField) {
    json j = authored();
    GetParam().breakIt(j);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the same path.
    std::ofstream(file) << j.dump();
    try {
        RunScene::loadUiLayout(file);
        FAIL() << "accepted: " << GetParam().what;
    } catch (const ContentError& e) {
        const std::string message = e.what();
        // A raw parser report or a nested message could span several lines; the message is held to
        // one.
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        // For the case "no style" the text sought is "ui.json: style:". A message about
        // "style.colours.card" does not contain it, since a dot follows "style" there instead of
        // the colon.
        EXPECT_NE(message.find(std::string("ui.json: ") + GetParam().field + ":"), std::string::npos) << message;
    }
}

// Most entries remove a key or give it a wrong type, count or range, and expect that key's own
// path. Some are less direct. Erasing "anchor" expects a complaint about "anchorMin", the key
// needed when the short form is absent. A misspelt key such as "pivto" must be named itself,
// although the element is otherwise whole. The position 1e39 is a valid double but lies beyond the
// largest float, about 3.4e38, so it must be refused before it is narrowed. The last argument
// turns `what` into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Entries, BrokenUiFile,
    ::testing::Values(
        BrokenCase{"no style", [](json& j) { j.erase("style"); }, "style"},
        BrokenCase{"style not an object", [](json& j) { j["style"] = 3; }, "style"},
        BrokenCase{"a colour missing", [](json& j) { j["style"]["colours"].erase("expFill"); }, "style.colours.expFill"},
        BrokenCase{"a colour of three parts", [](json& j) { j["style"]["colours"]["card"] = {1, 1, 1}; },
                   "style.colours.card"},
        BrokenCase{"a colour beyond 1", [](json& j) { j["style"]["colours"]["knob"] = {1, 2, 1, 1}; },
                   "style.colours.knob"},
        BrokenCase{"a font size as text", [](json& j) { j["style"]["fontSizes"]["score"] = "big"; },
                   "style.fontSizes.score"},
        BrokenCase{"a font size of 0", [](json& j) { j["style"]["fontSizes"]["cardTitle"] = 0; },
                   "style.fontSizes.cardTitle"},
        BrokenCase{"a sprite name empty", [](json& j) { j["style"]["sprites"]["panel"] = ""; }, "style.sprites.panel"},
        BrokenCase{"a slice missing", [](json& j) { j["style"]["slices"].erase("card"); }, "style.slices.card"},
        BrokenCase{"a slice border of three sides", [](json& j) { j["style"]["slices"]["panel"]["border"] = {3, 3, 3}; },
                   "style.slices.panel.border"},
        BrokenCase{"a slice border in half pixels",
                   [](json& j) { j["style"]["slices"]["button"]["border"] = {1.5, 2, 2, 2}; },
                   "style.slices.button.border"},
        BrokenCase{"a slice pixel size of 0", [](json& j) { j["style"]["slices"]["barBack"]["pixelSize"] = 0; },
                   "style.slices.barBack.pixelSize"},
        BrokenCase{"no elements", [](json& j) { j["run"].erase("elements"); }, "run.elements"},
        BrokenCase{"an element missing", [](json& j) { j["run"]["elements"].erase("card2"); }, "run.elements.card2"},
        BrokenCase{"an element not an object", [](json& j) { j["run"]["elements"]["score"] = json::array(); },
                   "run.elements.score"},
        BrokenCase{"no anchor at all",
                   [](json& j) { j["run"]["elements"]["stick"].erase("anchor"); }, "run.elements.stick.anchorMin"},
        BrokenCase{"a pivot of one number", [](json& j) { j["run"]["elements"]["knob"]["pivot"] = {0.5}; },
                   "run.elements.knob.pivot"},
        BrokenCase{"a size that is text", [](json& j) { j["run"]["elements"]["cards"]["size"] = {"wide", 3}; },
                   "run.elements.cards.size"},
        BrokenCase{"no position", [](json& j) { j["run"]["elements"]["pauseButton"].erase("pos"); },
                   "run.elements.pauseButton.pos"},
        BrokenCase{"a misspelt key in an element", [](json& j) { j["run"]["elements"]["knob"]["pivto"] = {0, 0}; },
                   "run.elements.knob.pivto"},
        BrokenCase{"no run section", [](json& j) { j.erase("run"); }, "run"},
        BrokenCase{"a screen that is not an object", [](json& j) { j["menu"] = 1; }, "menu"},
        BrokenCase{"a text missing", [](json& j) { j["run"]["texts"].erase("paused"); }, "run.texts.paused"},
        BrokenCase{"a text without Korean", [](json& j) { j["run"]["texts"]["slay"].erase("korea"); },
                   "run.texts.slay.korea"},
        BrokenCase{"a misspelt section key", [](json& j) { j["run"]["text"] = json::object(); }, "run.text"},
        BrokenCase{"a position beyond a float", [](json& j) { j["run"]["elements"]["score"]["pos"] = {1e39, 0}; },
                   "run.elements.score.pos"}),
    [](const auto& i) { return testsupport::caseName(i.param.what); });

// Covers the failures that come before there is a field to name: no file at all, then a file cut
// off in the middle of its JSON.
TEST(BrokenUiFileText, MissingAndInvalidFilesAreTold) {
    const std::string file = (std::filesystem::temp_directory_path() / ("hordeline-ui-bad-" + std::to_string(::getpid()) + ".json")).string();
    // A file left by an earlier process with the same id would spoil the missing-file check, so it
    // is cleared first.
    std::filesystem::remove(file);
    EXPECT_THROW(RunScene::loadUiLayout(file), ContentError);
    // The text ends after the colon, where a value has to follow, so parsing fails before the
    // layout's own checks can begin.
    std::ofstream(file) << "{\"style\": ";
    try {
        RunScene::loadUiLayout(file);
        // ADD_FAILURE records the failure and carries on, where FAIL would return from the test
        // and skip the removal at its end.
        ADD_FAILURE() << "accepted half a file";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("not valid JSON"), std::string::npos) << e.what();
    }
    std::filesystem::remove(file);
}

/// The elements placed straight on the canvas, with fixed anchors, lie wholly on it.
TEST(AuthoredUi, ScreenElementsLieOnTheCanvas) {
    const RunScene::UiLayout ui = RunScene::loadUiLayout(authoredFile());
    // These names are looked up with at(), so renaming an element in the file without changing
    // this list ends the test with an exception. The cards are left to the next test, which
    // measures them against their panel.
    for (const char* name : {"expBar", "score", "uniqueBar", "stick", "title", "cards", "missions", "tutorialBox",
                             "pausedText", "resume", "pauseButton"}) {
        const kit::Element& e = ui.screens.at("run").elements.at(name);
        // The sums below hold only when both anchors are the same point; with anchors apart,
        // `size` would not be the element's full extent. A failure here ends the whole test, not
        // just this element's turn.
        ASSERT_EQ(e.anchorMin, e.anchorMax) << name;
        // The anchor's point on the canvas, moved by `pos`, is where the pivot lies; taking off
        // the pivot's share of the width gives the left edge. With anchor 0, pos 100, pivot 0.5
        // and width 60, the left edge is at 70 and the right edge at 130.
        const float left = e.anchorMin.x * engine::Canvas::kWidth + e.pos.x - e.pivot.x * e.size.x;
        const float bottom = e.anchorMin.y * engine::Canvas::kHeight + e.pos.y - e.pivot.y * e.size.y;
        EXPECT_GE(left, 0) << name;
        EXPECT_GE(bottom, 0) << name;
        EXPECT_LE(left + e.size.x, engine::Canvas::kWidth) << name;
        EXPECT_LE(bottom + e.size.y, engine::Canvas::kHeight) << name;
    }
}

/// Three cards side by side inside their panel, none over another.
TEST(AuthoredUi, TheThreeCardsSitInsideTheirPanelApart) {
    const RunScene::UiLayout ui = RunScene::loadUiLayout(authoredFile());
    const kit::Element& panel = ui.screens.at("run").elements.at("cards");
    // Positions are measured from the panel's middle, so a panel 300 wide runs from -150 to 150.
    // Starting at its left edge lets the first card be checked by the same comparison as the
    // others.
    float lastRight = -panel.size.x / 2;
    for (const char* name : {"card0", "card1", "card2"}) {
        const kit::Element& c = ui.screens.at("run").elements.at(name);
        // The card's anchor is not read, so this result is right for cards anchored to the middle
        // of the panel.
        const float left = c.pos.x - c.pivot.x * c.size.x;
        const float bottom = c.pos.y - c.pivot.y * c.size.y;
        // The names have to run from left to right for this to work. Cards that touch are
        // accepted, since equal edges pass.
        EXPECT_GE(left, lastRight) << name;
        EXPECT_GE(bottom, -panel.size.y / 2) << name;
        EXPECT_LE(bottom + c.size.y, panel.size.y / 2) << name;
        lastRight = left + c.size.x;
    }
    // After the loop this is the right edge of the last card, the one edge not yet compared with
    // anything.
    EXPECT_LE(lastRight, panel.size.x / 2);
}


// ---------------------------------------------------------------------------------------------
// Texts in their boxes, with the real content and faces

namespace fit {

// What expectFits needs to measure one text. The pointers are borrowed from the scene's objects,
// so a Box must not outlive the scene; `what` serves the failure messages alone.
struct Box {
    std::string what;
    const engine::UIRect* rect;
    const engine::Text* text;
};

// Picks the face by language: Arial for Japanese, BMJUA_ttf for the other two. Fonts are matched
// by the enum's name as text, and null comes back when none of the loaded ones bears it.
const engine::Font* fontFor(const DB& db, TransString::Country c) {
    const Fonts::Name want = c == TransString::Country::japan ? Fonts::Name::Arial : Fonts::Name::BMJUA_ttf;
    for (const engine::Font& f : db.fonts.fonts())
        if (f.name == enumName(want)) return &f;
    return nullptr;
}

/// Lays `s` out as `box` would and says whether it stays inside the box's rectangle.
void expectFits(const DB& db, const Box& box, TransString::Country c, const std::string& s) {
    // An empty text has nothing to overflow, and the return comes before the font is looked up.
    if (s.empty()) return;
    const engine::Font* font = fontFor(db, c);
    // A fatal assertion in a helper leaves only the helper; the calling test goes on to its next
    // text.
    ASSERT_NE(font, nullptr);
    engine::FontFace* face = font->face();
    ASSERT_NE(face, nullptr) << font->path;
    // This is the rectangle as last laid out, which is why the tests run a frame before they
    // measure.
    const engine::UIRect::Rect area = box.rect->rect();
    engine::TextLayoutParams p;
    // Size, alignment and line spacing come from the text itself, while the face comes from the
    // language. The other parameters keep their defaults.
    p.fontSize = box.text->fontSize;
    p.alignment = box.text->alignment;
    p.lineSpacing = box.text->lineSpacing;
    const engine::TextLayoutResult r = engine::layoutText(*face, s, area, p);
    // Half a unit of slack absorbs rounding: a box 40 high takes a text of 40.5 but not one of
    // 40.6. The width below has the same slack.
    EXPECT_LE(r.height, area.height + 0.5f) << box.what << " in language " << static_cast<int>(c) << ": \"" << s
                                            << "\" takes " << r.lines << " lines";
    EXPECT_LE(r.width, area.width + 0.5f) << box.what << ": \"" << s << "\"";
}

/// Every translated text of the world in its box, in each of the three languages.
void everyTransText(const engine::World& world, const DB& db) {
    for (engine::Component* c : world.components())
        if (auto* tt = dynamic_cast<TransText*>(c)) {
            engine::GameObject& o = tt->gameObject();
            auto* text = o.getComponent<engine::Text>();
            auto* rect = o.getComponent<engine::UIRect>();
            // Translated texts without a Text or a rectangle, or not under a canvas, have no box
            // to be measured in and are passed over.
            if (!text || !rect || !engine::Canvas::rootOf(o)) continue;
            for (TransString::Country country :
                 {TransString::Country::usa, TransString::Country::japan, TransString::Country::korea}) {
                const TransString& ts = *tt->ts;
                const std::string& words = country == TransString::Country::usa     ? ts.usa
                                           : country == TransString::Country::japan ? ts.japan
                                                                                    : ts.korea;
                // The words are measured as stored, with no values put in. Labels that carry
                // numbers are therefore checked again by the tests with their longest values.
                expectFits(db, {o.name(), rect, text}, country, words);
            }
        }
}

// Returns a reference into `ts`, which must outlive its use. A value other than usa or japan falls
// through to Korean.
const std::string& pick(const TransString& ts, TransString::Country c) {
    return c == TransString::Country::usa ? ts.usa : c == TransString::Country::japan ? ts.japan : ts.korea;
}

constexpr TransString::Country kCountries[] = {TransString::Country::usa, TransString::Country::japan,
                                               TransString::Country::korea};

// Reads the rectangle from the text's own object, so `t` must not be null and its object needs a
// UIRect for expectFits to work on.
Box boxOf(const engine::Text* t) { return {t->gameObject().name(), t->gameObject().getComponent<engine::UIRect>(), t}; }

}  // namespace fit

TEST(AuthoredUi, EveryTextFitsItsBoxInAllThreeLanguages) {
    runtest::RunTestScene s([](DB& db) { Content::load(db, Content::defaultAssetsDir()); });
    s.world.runFrame(1.0f / 60.0f);   // lays the canvas out
    const DB& db = *s.db;
    fit::everyTransText(s.world, db);
    // The cards' titles and texts take every skill's words.
    ASSERT_FALSE(s.ig->cardPool->getChild(1).children().empty());
    // The cards are reached by their place in the tree: second child of the pool, first child of
    // that, then child 0 for the title and child 1 for the text. Reordering them in the scene
    // means changing these indexes. Only this first card is measured.
    engine::GameObject& card = *s.ig->cardPool->getChild(1).children()[0];
    const fit::Box title{"card title", card.getChild(0).getComponent<engine::UIRect>(),
                         card.getChild(0).getComponent<engine::Text>()};
    const fit::Box explain{"card text", card.getChild(1).getComponent<engine::UIRect>(),
                           card.getChild(1).getComponent<engine::Text>()};
    // A skill may lack a name or an explanation; the missing part is skipped.
    auto skill = [&](const SkillData& sd) {
        for (TransString::Country country :
             {TransString::Country::usa, TransString::Country::japan, TransString::Country::korea}) {
            auto pick = [country](const TransString& ts) {
                return country == TransString::Country::usa ? ts.usa : country == TransString::Country::japan ? ts.japan : ts.korea;
            };
            if (sd.displayName) fit::expectFits(db, title, country, pick(*sd.displayName));
            if (sd.explain) fit::expectFits(db, explain, country, pick(*sd.explain));
        }
    };
    // With an empty list the loop below would check nothing and still pass.
    ASSERT_FALSE(db.autoSkillDatas.empty());
    for (const SkillData& sd : db.autoSkillDatas) skill(sd);
    for (const SkillData& sd : db.upgradeSkillDatas) skill(sd);
    for (const SkillData& sd : db.uniqueSkillDatas) skill(sd);
    // The reroll's and skip's labels with more than a run reaches: 99 left, a skip of 99,999 gold.
    const OfferButtons* offer = s.ig->cardPool->getComponent<OfferButtons>();
    ASSERT_NE(offer, nullptr);
    for (TransString::Country c : fit::kCountries) {
        // Puts the wording of language `c` into all three fields, so withValues works on that
        // wording whichever language is current. For Japanese, usa, japan and korea all hold the
        // Japanese text.
        const auto words = [&](const TransString& ts, std::initializer_list<std::string> values) {
            TransString one;
            one.usa = one.japan = one.korea = fit::pick(ts, c);
            return withValues(&one, values);
        };
        fit::expectFits(db, fit::boxOf(offer->reroll.label), c, words(*offer->reroll.words, {"99"}));
        fit::expectFits(db, fit::boxOf(offer->skip.label), c, words(*offer->skip.words, {"99999", "99"}));
    }
}

TEST(AuthoredUi, TheCountersAndTheUniqueSkillsNameFitInAllThreeLanguages) {
    runtest::RunTestScene s([](DB& db) { Content::load(db, Content::defaultAssetsDir()); });
    s.world.runFrame(1.0f / 60.0f);
    const DB& db = *s.db;
    const RunHud* hud = nullptr;
    // The HUD is found by its type among the world's components; if there were several, the last
    // would be used.
    for (engine::Component* c : s.world.components())
        if (auto* h = dynamic_cast<const RunHud*>(c)) hud = h;
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->kills && hud->level && hud->skillName);
    // Takes the Text that the TransText itself refers to, and the rectangle from the object they
    // belong to.
    const auto box = [](const TransText& t) {
        return fit::Box{t.gameObject().name(), t.gameObject().getComponent<engine::UIRect>(), t.text};
    };
    const TransString::Country all[] = {TransString::Country::usa, TransString::Country::japan,
                                        TransString::Country::korea};
    const auto pick = [](const TransString& ts, TransString::Country c) {
        return c == TransString::Country::usa ? ts.usa : c == TransString::Country::japan ? ts.japan : ts.korea;
    };
    // Five-digit kills and a three-digit level: more than a long run reaches.
    for (TransString::Country c : all) {
        // The longest counter is built with the HUD's own function, so the measured string has the
        // form the HUD gives it.
        fit::expectFits(db, box(*hud->kills), c, RunHud::counter(pick(*hud->kills->ts, c), 99999));
        fit::expectFits(db, box(*hud->level), c, RunHud::counter(pick(*hud->level->ts, c), 999));
    }
    // The count is pinned, so a list that lost entries cannot slip through by giving the loop less
    // to do. Adding a unique skill means changing this number.
    ASSERT_EQ(db.uniqueSkillDatas.size(), 4u);
    for (const UniqueSKillData& u : db.uniqueSkillDatas) {
        // Unlike the card texts above, a unique skill has to have a name, since the HUD's box is
        // filled from it.
        ASSERT_TRUE(u.displayName);
        for (TransString::Country c : all) fit::expectFits(db, box(*hud->skillName), c, pick(*u.displayName, c));
    }
}

}  // namespace

namespace {

/// The menu side over the authored content: its translated texts, and the texts it writes itself
/// (hero and skill names and explanations, prices, ranks, times, the music switch, the language
/// buttons in their own faces), each with the longest wording it can show.
TEST(AuthoredUi, EveryMenuAndResultsTextFitsItsBoxInAllThreeLanguages) {
    runtest::RunTestScene s([](DB& db) { Content::load(db, Content::defaultAssetsDir()); });
    auto online = online::OnlineServices::offline(s.world.time());
    // The menu goes into the same world as the run, so the walk over the translated texts below
    // covers both. It has to be built before the frame that lays the canvas out.
    OutGameManager& og = MenuScene::build(s.world, *s.db, *s.ig, *online, Content::defaultAssetsDir());
    s.world.runFrame(1.0f / 60.0f);
    const DB& db = *s.db;
    fit::everyTransText(s.world, db);
    for (TransString::Country c : fit::kCountries) {
        for (const HeroData& h : db.heroDatas) {
            // Hero names read the same in each language, but the face changes with it and so does
            // the width; that is why they are measured three times.
            fit::expectFits(db, fit::boxOf(og.HeroNameText), c, std::string(enumName(h.name)));
            fit::expectFits(db, fit::boxOf(og.heroSloats[0]->getChild(1).getComponent<engine::Text>()), c,
                            std::string(enumName(h.name)));
            fit::expectFits(db, fit::boxOf(s.ig->go->heroType), c, std::string(enumName(h.name)));
            // The price is measured without its first character. It must not be empty, as
            // substr(1) would then throw; a single character leaves an empty text, which
            // expectFits skips.
            fit::expectFits(db, fit::boxOf(og.sellectBtn->getChild(0).getComponent<engine::Text>()), c, h.price.substr(1));
        }
        for (const UniqueSKillData& u : db.uniqueSkillDatas) {
            fit::expectFits(db, fit::boxOf(og.skillNameText), c, fit::pick(*u.displayName, c));
            fit::expectFits(db, fit::boxOf(og.explainText), c, fit::pick(*u.explain, c));
        }
        // Ranks are sampled at three times. A new rank that none of them reaches would need a time
        // of its own here.
        for (float t : {0.0f, 700.0f, 800.0f}) fit::expectFits(db, fit::boxOf(s.ig->go->estimate), c, GameOverController::rankOf(t)->text);
        fit::expectFits(db, fit::boxOf(s.ig->go->stayTime), c, "99999");
        // This is 99999 seconds as minutes and seconds: 1666 × 60 = 99960, and 39 are left over.
        fit::expectFits(db, fit::boxOf(s.ig->go->bestScore), c, "1666 : 39");
        fit::expectFits(db, fit::boxOf(s.ig->go->proficiency), c, "10000/1000");
        fit::expectFits(db, fit::boxOf(s.ig->go->kill), c, "99999");
        fit::expectFits(db, fit::boxOf(s.ig->go->gold), c, "999999");
        fit::expectFits(db, fit::boxOf(og.musicOnText), c, "Off");
        fit::expectFits(db, fit::boxOf(og.gold->getChild(1).getComponent<engine::Text>()), c, "9999999");
        // Four digits and a decimal fraction differ in width, since a point is narrower than a
        // digit in many faces; both are tried in the first stat's box.
        for (const char* stat : {"9999", "0.05"}) fit::expectFits(db, fit::boxOf(og.statTexts[0]), c, stat);
    }
    // The upgrades' cards: every row's name, level and effects at its top, and its dearest price.
    const UpgradeShop* shop = s.world.findComponent<UpgradeShop>();
    ASSERT_NE(shop, nullptr);
    // Cards and rows are paired by index below, so their counts must agree before the loop starts.
    ASSERT_EQ(shop->cards.size(), db.upgradeDatas.size());
    for (std::size_t i = 0; i < db.upgradeDatas.size(); ++i) {
        const UpgradeData& row = db.upgradeDatas[i];
        const UpgradeShop::Card& card = shop->cards[i];
        // The effect at the highest level. A step of 0.05 over 5 levels would give 0.25.
        const float top = row.step * static_cast<float>(row.maxLevel());
        for (TransString::Country c : fit::kCountries) {
            // The same device as for the offer labels: one language's wording in all three fields
            // makes the result independent of the current language.
            TransString effect, next;
            effect.usa = effect.japan = effect.korea = fit::pick(*row.effect, c);
            next.usa = next.japan = next.korea = fit::pick(*shop->nextWords, c);
            fit::expectFits(db, fit::boxOf(card.name), c, fit::pick(*row.displayName, c));
            fit::expectFits(db, fit::boxOf(card.level), c, "Lv 5/5");
            fit::expectFits(db, fit::boxOf(card.now), c, boostText(&effect, row.name, top));
            // Built in two steps: the effect's text is made first and then put as a value into the
            // "next" wording, so this is the longer of the two lines to fit.
            fit::expectFits(db, fit::boxOf(card.next), c, withValues(&next, {boostText(&effect, row.name, top)}));
            // The last price stands for the dearest, which holds while prices rise with the level.
            // The list must not be empty.
            fit::expectFits(db, fit::boxOf(card.price), c, std::to_string(row.prices.back()));
        }
    }
    // The language buttons, in the face each is drawn in.
    engine::GameObject& box = og.settingPanel->getChild(0);
    // The numbers are the buttons' places among the box's children, so a row inserted before them
    // shifts all three. Each label is measured in its own language only, because its wording does
    // not follow the current one.
    for (const auto& [child, c, label] : {std::tuple{2, TransString::Country::usa, "English"},
                                          {3, TransString::Country::japan, "日本語"},
                                          {4, TransString::Country::korea, "한국어"}})
        fit::expectFits(db, fit::boxOf(box.getChild(static_cast<std::size_t>(child)).getChild(0).getComponent<engine::Text>()),
                        c, label);
    // The page's full-screen row is built only there; its label takes the box every switch row's has.
    const auto ui = nlohmann::json::parse(*engine::Files::readText(Content::defaultAssetsDir() + "/scene/ui.json"));
    const auto& words = ui.at("settings").at("texts").at("leaveFullScreen");
    engine::GameObject* vibration = box.findChild("Vibration");
    ASSERT_NE(vibration, nullptr);
    // Borrowed from the vibration switch: its label's box stands in for that of the row which is
    // not in this world.
    const fit::Box label = fit::boxOf(vibration->getChild(0).getComponent<engine::Text>());
    for (const auto& [c, key] : {std::pair{TransString::Country::usa, "usa"}, {TransString::Country::japan, "japan"},
                                 {TransString::Country::korea, "korea"}})
        fit::expectFits(db, label, c, words.at(key).get<std::string>());
    // The damage numbers' row, in every language.
    engine::GameObject* numbers = box.findChild("DamageNumbers");
    ASSERT_NE(numbers, nullptr);
    const auto& numberWords = ui.at("settings").at("texts").at("damageNumbers");
    const fit::Box numbersLabel = fit::boxOf(numbers->getChild(0).getComponent<engine::Text>());
    // The row exists in this world, but its words are read from the file by key, so a language
    // missing there ends the test with an exception.
    for (const auto& [c, key] : {std::pair{TransString::Country::usa, "usa"}, {TransString::Country::japan, "japan"},
                                 {TransString::Country::korea, "korea"}})
        fit::expectFits(db, numbersLabel, c, numberWords.at(key).get<std::string>());
}

/// The settings panel's rows, labels and buttons each have a place of their own: a row added to
/// one column (a key, a switch) must not land on another's.
TEST(AuthoredUi, NoTwoPartsOfTheSettingsPanelOverlap) {
    runtest::RunTestScene s([](DB& db) { Content::load(db, Content::defaultAssetsDir()); });
    auto online = online::OnlineServices::offline(s.world.time());
    OutGameManager& og = MenuScene::build(s.world, *s.db, *s.ig, *online, Content::defaultAssetsDir());
    // Switched on before the frame, so that the panel takes part in the layout that the corners
    // are read from.
    og.settingPanel->setActive(true);
    s.world.runFrame(1.0f / 60.0f);
    struct Part {
        std::string name;
        float left, bottom, right, top;
    };
    std::vector<Part> parts;
    // Looks at direct children of the box only; what lies inside a row may overlap the row itself.
    for (engine::GameObject* child : og.settingPanel->getChild(0).children()) {
        const auto* rect = child->getComponent<engine::UIRect>();
        // Hidden children take up no room on the screen, so they may share a place with a visible
        // one.
        if (!rect || !child->activeSelf()) continue;
        engine::Vector2 c[4];
        rect->worldCorners(c);
        // Corner 0 is taken as bottom left and corner 2 as top right, the opposite corners that
        // together give all four edges.
        parts.push_back({child->name(), c[0].x, c[0].y, c[2].x, c[2].y});
    }
    // Guards against a search that finds next to nothing and passes: at least 11 parts give 55
    // pairs to compare.
    ASSERT_GT(parts.size(), 10u);
    for (std::size_t i = 0; i < parts.size(); ++i)
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            const Part &a = parts[i], &b = parts[j];
            // Two rectangles are apart when one ends before the other begins on at least one axis.
            // The half unit forgives rounding: a right edge at 100.4 beside a left edge at 100
            // passes, one at 100.6 does not.
            const bool apart = a.right <= b.left + 0.5f || b.right <= a.left + 0.5f || a.top <= b.bottom + 0.5f ||
                               b.top <= a.bottom + 0.5f;
            EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
        }
}

}  // namespace

namespace {

/// Rows added to the settings by different changes must each find a place of their own: no two
/// buttons of the panel (keys, switches, steps, the name, Close) overlap.
TEST(AuthoredUi, NoTwoSettingsButtonsOverlap) {
    runtest::RunTestScene s([](DB& db) { Content::load(db, Content::defaultAssetsDir()); });
    auto online = online::OnlineServices::offline(s.world.time());
    OutGameManager& og = MenuScene::build(s.world, *s.db, *s.ig, *online, Content::defaultAssetsDir());
    // The panel is opened through the menu's own method instead of being switched on directly, so
    // what that method sets up is in place when the frame is run.
    og.enterSetting();
    s.world.runFrame(1.0f / 60.0f);
    struct Placed {
        std::string name;
        float x0, y0, x1, y1;
    };
    std::vector<Placed> placed;
    for (engine::Component* c : s.world.components()) {
        auto* b = dynamic_cast<engine::Button*>(c);
        const auto* r = b ? b->gameObject().getComponent<engine::UIRect>() : nullptr;
        // Asks about the whole chain of parents, because a button can be active itself and still
        // be hidden with the row it sits in.
        if (!r || !b->gameObject().activeInHierarchy()) continue;
        bool inSettings = false;
        // Climbs from the button to the root, so buttons are found at whatever depth they lie in
        // the panel, not just among direct children.
        for (const engine::GameObject* o = &b->gameObject(); o; o = o->parent()) inSettings |= o == og.settingPanel;
        // The panel encloses its buttons, so if it carries a Button too it must be left out or it
        // would overlap them all.
        if (!inSettings || &b->gameObject() == og.settingPanel) continue;
        engine::Vector2 corner[4];
        r->worldCorners(corner);
        // Buttons in different rows can share a name, so the parent's name goes in front; a parent
        // exists, since the button lies below the panel. Taking the smaller and larger of opposite
        // corners gives ordered edges whichever corner comes first.
        placed.push_back({b->gameObject().parent()->name() + "/" + b->gameObject().name(), std::min(corner[0].x, corner[2].x),
                          std::min(corner[0].y, corner[2].y), std::max(corner[0].x, corner[2].x),
                          std::max(corner[0].y, corner[2].y)});
    }
    ASSERT_GT(placed.size(), 10u);
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const Placed &a = placed[i], &b = placed[j];
            // No slack is given here, but shared edges are allowed: a button ending at 200 and
            // another starting at 200 count as apart.
            const bool apart = a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
            EXPECT_TRUE(apart) << a.name << " and " << b.name;
        }
}

}  // namespace
