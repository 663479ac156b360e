// The game around the run, played by the real executable from a script: a first launch with a
// prepared save, the settings, the roster with buying and choosing a hero, a run to its end, the
// results, the way back to the menu, a second run, and later launches. The monsters are made to
// hit hard so that a hero standing still falls within seconds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/Base64.h"
#include "engine/io/Files.h"
#include "HardHittingAssets.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class MenuWalk : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = fs::temp_directory_path() / ("hordeline-menu-walk-" + std::to_string(::getpid()));
        copyHardHittingAssets(dir);
        // A prepared save: a Warrior and exactly the Thief's price in gold, never launched.
        engine::Files::writeAtomic((dir / "dataUserDatatxt").string(),
                                   engine::Base64::encode(R"({"heroSavers":[{"heroName":0,"proficiency":0.0}],"gold":80000.0})"));

        std::ostringstream s;
        auto dumpAt = [&](double t, const std::string& name) {
            s << "at " << t << " dump " << (dir / (name + ".json")).string() << "\n";
        };
        dumpAt(1.9, "loading");
        dumpAt(2.2, "settings");
        s << "at 2.5 tap 1650 980\n";         // the settings' close button, top right
        s << "at 3 tap 300 420\n";            // the roster card
        dumpAt(3.2, "spinning");
        s << "at 4 tap 820 740\n";            // the Thief's slot
        dumpAt(4.5, "info");
        s << "at 5 tap 1590 155\n";           // select: buys
        dumpAt(5.5, "bought");
        s << "at 6 tap 1590 155\n";           // select again: chooses
        dumpAt(6.5, "chosen");
        s << "at 7 key escape\n";             // back to the menu panel
        dumpAt(7.5, "menu");
        s << "at 8 tap 1620 420\n";           // the start card
        dumpAt(8.5, "fading");
        s << "at 11.5 tap 1500 800\n";        // the tutorial
        for (int i = 0; i < 120; ++i) {       // the results' confirm button, pressed until it takes
            const double t = 12 + 0.5 * i;
            s << "at " << t << " tap 1340 115\n";
            dumpAt(t + 0.25, "t" + std::to_string(i));
        }
        std::ofstream(dir / "walk.script") << s.str();
        status = launch("walk", "--seconds 72 --script " + (dir / "walk.script").string());
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static int launch(const std::string& name, const std::string& more) {
        const std::string cmd = std::string(HORDELINE_BINARY) + " --headless --seed 5 --assets " + (dir / "assets").string() +
                                " --data-dir " + (dir / "data").string() + " --dump " + (dir / (name + ".json")).string() +
                                " " + more + " > /dev/null 2> " + (dir / (name + ".err")).string();
        return std::system(cmd.c_str());
    }
    static json read(const std::string& name) {
        std::ifstream in(dir / (name + ".json"));
        return in ? json::parse(in) : json();
    }
    static json saved() {
        auto bytes = engine::Base64::decode(engine::Files::readText((dir / "dataUserDatatxt").string()).value_or(""));
        return bytes ? json::parse(*bytes) : json();
    }
    /// The timed dumps of the run part, in order.
    static std::vector<json> timeline() {
        std::vector<json> out;
        for (int i = 0; i < 120; ++i) out.push_back(read("t" + std::to_string(i)));
        return out;
    }

    static inline fs::path dir;
    static inline int status = -1;
};

TEST_F(MenuWalk, FirstLaunchCoversThenOpensTheSettings) {
    ASSERT_EQ(status, 0);
    const json loading = read("loading"), settings = read("settings");
    EXPECT_TRUE(loading["menu"]["loading"].get<bool>());
    EXPECT_FALSE(loading["menu"]["settings"].get<bool>());
    EXPECT_EQ(loading["userData"]["TutoNum"], 0);
    EXPECT_FALSE(settings["menu"]["loading"].get<bool>());
    EXPECT_TRUE(settings["menu"]["settings"].get<bool>());
    EXPECT_EQ(settings["userData"]["TutoNum"], 1);
    EXPECT_EQ(settings["ui"]["OutGameManager.gold"]["active"], true);
    EXPECT_EQ(settings["menu"]["panel"], "MenuPanel");
}

TEST_F(MenuWalk, BuyingWithExactlyThePriceThenChoosing) {
    const json spinning = read("spinning"), info = read("info"), bought = read("bought"), chosen = read("chosen");
    EXPECT_FALSE(spinning["menu"]["settings"].get<bool>());
    EXPECT_EQ(spinning["menu"]["panel"], "MenuPanel");   // the card is still turning
    EXPECT_EQ(info["menu"]["panel"], "CharactorPanel");
    EXPECT_EQ(info["menu"]["heroNum"], 1);
    EXPECT_EQ(info["menu"]["heroInfo"]["button"]["text"], "80000");
    EXPECT_TRUE(info["menu"]["heroInfo"]["priceIcon"].get<bool>());
    EXPECT_EQ(info["ui"]["OutGameManager.HeroNameText"]["text"], "Thief");

    EXPECT_EQ(bought["userData"]["gold"], 0.0);
    EXPECT_EQ(bought["userData"]["heroSavers"].size(), 2u);
    EXPECT_EQ(bought["userData"]["curHeroName"], 0);   // owned, not yet chosen
    EXPECT_FALSE(bought["menu"]["heroInfo"]["priceIcon"].get<bool>());
    EXPECT_EQ(bought["ui"]["OutGameManager.gold"]["active"], true);

    EXPECT_EQ(chosen["userData"]["curHeroName"], 1);
    EXPECT_EQ(chosen["menu"]["sellectedHeroName"], "Thief");
    EXPECT_NEAR(chosen["ui"]["OutGameManager.heroSloats[1]"]["color"][0].get<double>(), 61 / 255.0, 1e-6);
    EXPECT_EQ(chosen["ui"]["OutGameManager.heroSloats[0]"]["color"], json::array({1.0, 1.0, 1.0, 1.0}));
    EXPECT_EQ(read("menu")["menu"]["panel"], "MenuPanel");   // Escape
}

TEST_F(MenuWalk, TheStartCardFadesIntoTheRunWithTheChosenHero) {
    const json fading = read("fading");
    EXPECT_TRUE(fading["menu"]["cover"].get<bool>());
    EXPECT_TRUE(fading["menu"]["menuShown"].get<bool>());   // under the cover until it is opaque
    EXPECT_EQ(fading["run"]["hero"]["name"], "Thief");
}

TEST_F(MenuWalk, TheResultsShowAndBookTheRunAndTheConfirmButtonLeadsBackToTheMenu) {
    const std::vector<json> t = timeline();
    int results = -1, confirmed = -1, backInMenu = -1;
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (t[i].is_null()) continue;
        if (results < 0 && t[i]["results"]["shown"].get<bool>()) results = i;
        if (confirmed < 0 && t[i]["results"]["confirm"].get<bool>()) confirmed = i;
        if (confirmed >= 0 && backInMenu < 0 && t[i]["menu"]["panel"] == "MenuPanel") backInMenu = i;
    }
    ASSERT_GE(results, 0) << "the run never ended";
    ASSERT_GT(confirmed, results);
    ASSERT_GT(backInMenu, confirmed);
    const json& r = t[static_cast<std::size_t>(confirmed)];
    const double clock = r["run"]["score"]["time"].get<double>();
    EXPECT_EQ(r["results"]["stayTime"]["text"], std::to_string(static_cast<int>(clock)));
    EXPECT_EQ(r["results"]["estimate"]["text"], "Rank F");
    EXPECT_EQ(r["results"]["estimate"]["color"], json::array({0.5, 0.5, 0.5, 1.0}));
    EXPECT_EQ(r["results"]["heroType"]["text"], "Thief");
    EXPECT_EQ(r["results"]["proficiencyTarget"], 100.0);
    EXPECT_EQ(r["results"]["kill"]["text"], std::to_string(r["run"]["score"]["killS"].get<int>()));
    const double gold = r["run"]["obtainGold"].get<double>();
    EXPECT_EQ(r["userData"]["gold"].get<double>(), gold);
    EXPECT_EQ(r["userData"]["bestScore"], static_cast<int>(clock));
    // Booked in memory from the start of the results (the save waits for the button: unit tests).
    EXPECT_EQ(t[static_cast<std::size_t>(results)]["userData"]["bestScore"], static_cast<int>(clock));
    // Back in the menu: the new gold shown.
    const json& menu = t[static_cast<std::size_t>(backInMenu)];
    EXPECT_FALSE(menu["menu"]["runShown"].get<bool>());
    EXPECT_EQ(menu["ui"]["OutGameManager.gold"]["active"], true);
    // The save as it stands after the walk holds the first run at least.
    const json save = saved();
    EXPECT_EQ(save["heroSavers"][1]["heroName"], 1);
    EXPECT_GE(save["heroSavers"][1]["proficiency"].get<double>(), 100);
    EXPECT_GE(save["gold"].get<double>(), gold);
}

TEST_F(MenuWalk, ASecondRunFromTheMenuEndsAndSavesAsWell) {
    // After the walk, the bot plays from the menu: it presses the start card, and headless it
    // stops once the results are saved.
    ASSERT_EQ(status, 0);
    const int bot = launch("bot", "--autoplay");
    ASSERT_EQ(bot, 0);
    const json end = read("bot");
    EXPECT_TRUE(end["results"]["confirm"].get<bool>());
    EXPECT_EQ(end["run"]["hero"]["name"], "Thief");   // the chosen hero
    EXPECT_EQ(saved()["heroSavers"][1]["proficiency"].get<double>(), end["userData"]["heroSavers"][1]["proficiency"].get<double>());
    EXPECT_GE(end["userData"]["heroSavers"][1]["proficiency"].get<double>(), 200);
}

TEST_F(MenuWalk, TheFifthLaunchNoLongerOpensTheSettings) {
    ASSERT_EQ(status, 0);
    for (int launchNo = 0; launchNo < 3; ++launchNo) ASSERT_EQ(launch("later", "--seconds 2.5"), 0);
    EXPECT_EQ(saved()["TutoNum"], 4);
    ASSERT_EQ(launch("fifth", "--seconds 2.5"), 0);
    const json fifth = read("fifth");
    EXPECT_FALSE(fifth["menu"]["settings"].get<bool>());
    EXPECT_EQ(fifth["userData"]["TutoNum"], 4);
}

}  // namespace
