/*
 * Checks how displayed text follows the player's language. TransString picks one of three texts by
 * the country in the DB's user data, StatInSkill builds a stat line around such a text, and
 * TransText puts the text and a matching font on a Text component. The DB is the shared state
 * behind all of it, so tests create one first and switch language by writing curCountry. A label
 * that has already registered is refreshed by calling change().
 */
#include "DataFixture.h"
#include "data/StatInSkill.h"
#include "data/TransText.h"
#include "engine/ui/Text.h"

namespace {

// The authored faces (assets/tables/fonts.json), which Debian's font packages put there.
constexpr const char* kNanum = "/usr/share/fonts/truetype/nanum/NanumSquareRoundR.ttf";
constexpr const char* kGothic = "/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf";
std::shared_ptr<TransString> text(const char* usa, const char* japan, const char* korea) {
    auto t = std::make_shared<TransString>();
    t->usa = usa;
    t->japan = japan;
    t->korea = korea;
    return t;
}
}  // namespace

using Texts = DataFixture;

// Uses no fixture, so no DB is made here; the assertion also requires that earlier tests left
// DB::ins null.
TEST(TransString, EmptyBeforeTheUserDataExist) {
    ASSERT_EQ(DB::ins, nullptr);
    EXPECT_EQ(text("Attack", "攻撃力", "공격력")->get(), "");
}

TEST_F(Texts, TransStringFollowsTheLanguageEvenToAnEmptyText) {
    DB& db = makeDB();
    // The Japanese text is deliberately empty: an empty translation is shown as it is, with no
    // fallback to another language.
    auto t = text("Attack", "", "공격력");
    EXPECT_EQ(t->get(), "Attack");
    db.userData->curCountry = TransString::Country::japan;
    EXPECT_EQ(t->get(), "");
    db.userData->curCountry = TransString::Country::korea;
    EXPECT_EQ(t->get(), "공격력");
    db.userData->curCountry = static_cast<TransString::Country>(7);
    EXPECT_EQ(t->get(), "");
    // The DB still exists here but has no user data, which also gives an empty text.
    db.userData.reset();
    EXPECT_EQ(t->get(), "");
}

TEST_F(Texts, StatLineIsNameSignPercent) {
    DB& db = makeDB();
    // Two rows carry the name ad. The lines expected below start with "Attack", so the first
    // matching row wins.
    db.statDatas = {{StatData::Name::ad, text("Attack", "攻撃力", "공격력"), StatData::Sign::plus},
                    {StatData::Name::cool, text("Cooldown", "クールタイム", "쿨타임"), StatData::Sign::minus},
                    {StatData::Name::ad, text("Second row", "", ""), StatData::Sign::plus}};
    struct Case {
        StatData::Name name;
        float rate;
        StatInSkill::Sign sign;
        const char* line;
    };
    // The rate is shown times 100 without a trailing ".0", so 0.1 gives 10 and 0.125 gives 12.5.
    // One third ends in a 4 because of float rounding: the nearest float lies slightly above 1/3,
    // and the result is shown to seven digits.
    const Case cases[] = {
        {StatData::Name::ad, 0.1f, StatInSkill::Sign::Plus, "Attack + 10%"},
        {StatData::Name::ad, 0.15f, StatInSkill::Sign::Plus, "Attack + 15%"},
        {StatData::Name::ad, 0.125f, StatInSkill::Sign::Plus, "Attack + 12.5%"},
        {StatData::Name::ad, 1.0f / 3.0f, StatInSkill::Sign::Plus, "Attack + 33.33334%"},
        {StatData::Name::ad, 0.0f, StatInSkill::Sign::Plus, "Attack + 0%"},
        {StatData::Name::ad, 0.1f, StatInSkill::Sign::Minus, "Attack - 10%"},   // the change's sign, not the table's
        {StatData::Name::cool, 0.2f, StatInSkill::Sign::Plus, "Cooldown + 20%"},
    };
    for (const auto& c : cases) EXPECT_EQ((StatInSkill{c.name, c.rate, c.sign}.getString()), c.line);
    db.userData->curCountry = TransString::Country::japan;
    EXPECT_EQ((StatInSkill{StatData::Name::cool, 0.1f, StatInSkill::Sign::Minus}.getString()), "クールタイム - 10%");
}

TEST_F(Texts, TransTextRegistersAfterATenthAndTakesTheFontOfTheLanguage) {
    DB& db = makeDB();
    // Fonts are looked up by the name given to load(), not by their file name: Japanese asks for
    // "Arial", the other two languages for "BMJUA_ttf".
    db.fonts.load("BMJUA_ttf", {kNanum});
    db.fonts.load("Arial", {kGothic});
    auto& label = world.createObject("Label");
    auto& ui = label.addComponent<engine::Text>();
    auto& tt = label.addComponent<TransText>();
    tt.ts = text("Start", "スタート", "시작");
    // The Text is already found when addComponent returns, which is why it was added to the label
    // first.
    EXPECT_EQ(tt.text, &ui);
    EXPECT_TRUE(db.texts.empty());

    db.userData->curCountry = TransString::Country::japan;   // changed before it registers
    // After 0.05 seconds the tenth has not passed; the next 0.1 brings the total to 0.15.
    // Registering also applies the current language, so the label turns Japanese without a call to
    // change().
    runSeconds(0.05);
    EXPECT_TRUE(db.texts.empty());
    runSeconds(0.1);
    ASSERT_EQ(db.texts.size(), 1u);
    EXPECT_EQ(db.texts[0], &tt);
    EXPECT_EQ(ui.text, "スタート");
    ASSERT_NE(ui.font, nullptr);
    EXPECT_EQ(ui.font->name, "Arial");

    const std::pair<TransString::Country, const char*> fonts[] = {
        {TransString::Country::usa, "BMJUA_ttf"}, {TransString::Country::korea, "BMJUA_ttf"},
        {TransString::Country::japan, "Arial"}};
    for (auto [country, font] : fonts) {
        db.userData->curCountry = country;
        tt.change();
        ASSERT_NE(ui.font, nullptr);
        EXPECT_EQ(ui.font->name, font);
    }
    EXPECT_EQ(ui.text, "スタート");

    // An unknown country clears both font and text rather than leaving the Japanese ones in place.
    db.userData->curCountry = static_cast<TransString::Country>(5);
    tt.change();
    EXPECT_EQ(ui.font, nullptr);
    EXPECT_EQ(ui.text, "");
    db.fonts = engine::FontLibrary{};
    db.fonts.load("BMJUA_ttf", {kNanum});
    db.userData->curCountry = TransString::Country::japan;
    tt.change();
    EXPECT_EQ(ui.font, nullptr) << "no font of that name";
    runSeconds(1);
    EXPECT_EQ(db.texts.size(), 1u) << "registers once";
}

TEST_F(Texts, TransTextOnAnInactiveObjectRegistersOnlyOnceActivated) {
    DB& db = makeDB();
    auto& label = world.createObject("Label", nullptr, false);
    label.addComponent<engine::Text>();
    label.addComponent<TransText>();
    // A whole second passes without effect, since the delay does not run on an inactive object. It
    // starts on activation, so 0.2 seconds are then enough.
    runSeconds(1);
    EXPECT_TRUE(db.texts.empty());
    label.setActive(true);
    runSeconds(0.2);
    EXPECT_EQ(db.texts.size(), 1u);
}

TEST_F(Texts, TransTextWithoutAUiTextDoesNothing) {
    DB& db = makeDB();
    auto& bare = world.createObject("Bare").addComponent<TransText>();
    runSeconds(0.2);
    // It registers even without a Text, so change() has to cope with a null text pointer.
    EXPECT_EQ(db.texts.size(), 1u);
    EXPECT_EQ(bare.text, nullptr);
    bare.change();   // must not crash
}
