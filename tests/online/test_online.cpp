/*
 * Drives the online layer against scripted doubles of the back end and the platform, and compares
 * the requests it sends, in order, with the expected list. A fixture builds the services over a
 * world's clock; a test sets the scripted answers, starts an action, and then lets frames pass so
 * that answers arrive and set off the next requests. On this rest the tests of the sign-in chain,
 * score submission, the ranking panel and signing in again from the menu. The offline services are
 * tested apart, on simulated time. Answers are handed out in `beginFrame`, so results must be read
 * after settling, not straight after the call.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "menus/OutGameManager.h"
#include "online/Login.h"
#include "online/OfflineBackend.h"
#include "online/Ranking.h"
#include "online/ScoreSubmission.h"
#include "RankingPanel.h"
#include "ScriptedBackend.h"

namespace {

using engine::GameObject;
using Sent = std::vector<std::string>;

// The services own both doubles; the raw pointers are kept so tests can script answers and read
// what was sent. `world` is declared before `services`, so it is destroyed after them and the
// clock they were given outlives them.
struct OnlineFixture : ::testing::Test {
    engine::World world;
    ScriptedBackend* backend = nullptr;
    ScriptedPlatform* platform = nullptr;
    std::unique_ptr<online::OnlineServices> services;

    OnlineFixture() {
        auto b = std::make_unique<ScriptedBackend>();
        auto p = std::make_unique<ScriptedPlatform>();
        backend = b.get();
        platform = p.get();
        services = std::make_unique<online::OnlineServices>(world.time(), std::move(b), std::move(p),
                                                            online::SignInSettings{"games.test", "t@games.test", "Tester", "tpw"});
        // The log is shared by the whole process. It is cleared so that a test can compare its
        // lines exactly, and the destructor turns the echo on again for the tests that follow.
        engine::Log::setEcho(false);
        engine::Log::clear();
    }
    ~OnlineFixture() override { engine::Log::setEcho(true); }
    // One frame is not enough, as an answer may send the next request, which is answered in a
    // later frame. The longest chain here is the platform's answer and four requests, well within
    // ten frames.
    void settle() {
        for (int i = 0; i < 10; ++i) services->beginFrame();
    }
    Login& login(bool isEditor = false) {
        auto& l = world.createObject("Login").addComponent<Login>();
        l.services = services.get();
        l.isEditor = isEditor;
        return l;
    }
};

// One run of the sign-in chain. `loginAnswers` holds an answer for each login in turn, where an
// empty string is a refusal and other text is the player's id; `id` is what the component must
// hold at the end, empty when signed out.
struct SignInCase {
    const char* label;
    bool platformAccepts;
    bool isEditor;
    std::vector<std::string> loginAnswers;
    bool registerOk;
    Sent expected;
    const char* id;
};

void PrintTo(const SignInCase& c, std::ostream* os) { *os << c.label; }

struct SignIn : OnlineFixture, ::testing::WithParamInterface<SignInCase> {};

TEST_P(SignIn, FollowsLoginRegistrationLogin) {
    const SignInCase& c = GetParam();
    platform->accepts = c.platformAccepts;
    backend->loginAnswers = c.loginAnswers;
    backend->registerOk = c.registerOk;
    Login& l = login(c.isEditor);
    l.StartLogin();
    settle();
    EXPECT_TRUE(platform->initialised);
    // In the editor the platform is still initialised but not asked to authenticate; the test
    // account from the settings is used instead.
    EXPECT_EQ(platform->asked, !c.isEditor);
    EXPECT_EQ(backend->sent, c.expected);
    EXPECT_EQ(l.id, c.id);
    EXPECT_FALSE(engine::Log::contains("pw")) << "no password in the log";
}

// The chain is login, register if refused, then login again. With two refusals and registration
// accepted it goes login, register, login, register and stops there, with four requests sent and
// the id still empty, so a back end that keeps refusing cannot make it loop.
INSTANTIATE_TEST_SUITE_P(
    Chain, SignIn,
    ::testing::Values(
        SignInCase{"FirstStartRegisters", true, false, {"", "B7"}, true,
                   {"login p42@games.test s3cr3t", "register p42@games.test s3cr3t Mia Mia", "login p42@games.test s3cr3t"},
                   "B7"},
        SignInCase{"LaterStartLogsInAtOnce", true, false, {"B7"}, true, {"login p42@games.test s3cr3t"}, "B7"},
        SignInCase{"PlatformRefusedSendsNothing", false, false, {"B7"}, true, {}, ""},
        SignInCase{"RefusedNameStaysOffline", true, false, {""}, false,
                   {"login p42@games.test s3cr3t", "register p42@games.test s3cr3t Mia Mia"}, ""},
        SignInCase{"SecondFailedLoginEndsAfterOneMoreRegistration", true, false, {"", ""}, true,
                   {"login p42@games.test s3cr3t", "register p42@games.test s3cr3t Mia Mia", "login p42@games.test s3cr3t",
                    "register p42@games.test s3cr3t Mia Mia"},
                   ""},
        SignInCase{"EditorUsesTheTestAccount", true, true, {"T1"}, true, {"login t@games.test tpw"}, "T1"}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

// One submission. `stored` has three states: no value means the read itself fails, an empty list
// means the player has no score yet, and an entry is the best so far.
struct SubmitCase {
    const char* label;
    std::optional<std::vector<online::StatisticValue>> stored;
    float runClock;
    bool updateOk;
    Sent expected;
    std::vector<std::string> log;
};

void PrintTo(const SubmitCase& c, std::ostream* os) { *os << c.label; }

struct Submit : OnlineFixture, ::testing::WithParamInterface<SubmitCase> {};

TEST_P(Submit, RaisesTheBestOnlyWhenBeaten) {
    const SubmitCase& c = GetParam();
    backend->stats = c.stored;
    backend->updateOk = c.updateOk;
    online::submitScore(*backend, c.runClock);
    // The stored best must be read before it can be compared, so no update may go out in the call
    // itself.
    EXPECT_EQ(backend->sent, Sent{"getStats score"}) << "nothing but the request until its answer";
    settle();
    EXPECT_EQ(backend->sent, c.expected);
    EXPECT_EQ(engine::Log::lines(), c.log);
}

using Stats = std::vector<online::StatisticValue>;
// The run clock is compared as a float but written as an int. Against a stored 100, a clock of
// 100.0 sends nothing, while 100.5 is greater and sends an update whose value is cut to 100. With
// no stored score 61.9 is written as 61, and e4 is logged even when the update is accepted; a
// refusal adds e2 after it.
INSTANTIATE_TEST_SUITE_P(
    Score, Submit,
    ::testing::Values(
        SubmitCase{"FirstScoreTakesTheE4Path", Stats{}, 61.9f, true, {"getStats score", "update score 61"}, {"e4"}},
        SubmitCase{"FirstScoreRefusedLogsE2", Stats{}, 61.9f, false, {"getStats score", "update score 61"}, {"e4", "e2"}},
        SubmitCase{"EqualTimeSendsNothing", Stats{{"score", 100}}, 100.0f, true, {"getStats score"}, {}},
        SubmitCase{"OneSecondMoreSendsOne", Stats{{"score", 100}}, 101.0f, true, {"getStats score", "update score 101"}, {}},
        SubmitCase{"AFractionMoreIsWrittenTruncated", Stats{{"score", 100}}, 100.5f, true,
                   {"getStats score", "update score 100"}, {}},
        SubmitCase{"RefusedUpdateLogsItsMessage", Stats{{"score", 10}}, 20.0f, false,
                   {"getStats score", "update score 20"}, {"update refused"}},
        SubmitCase{"FailedRequestLogsE3", std::nullopt, 20.0f, true, {"getStats score"}, {"e3"}}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

TEST_F(OnlineFixture, TheGamesSubmissionsGoOneAtATimeEachReadingTheBoardAfresh) {
    // A login's post of the saved best and a run's, close together: were both read before
    // either wrote, the smaller could land last and lower the board.
    backend->stats = Stats{};
    online::ScorePoster& poster = services->scores();
    poster.post(100);
    poster.post(200);
    poster.post(150);   // waits with 200: only the largest of those waiting is sent
    EXPECT_EQ(backend->sent, Sent{"getStats score"});
    settle();
    // 100 goes out at once while 200 and 150 wait. When its update has been answered the board is
    // read again and 200 is sent; 150 is dropped, as it could not raise the best.
    EXPECT_EQ(backend->sent, (Sent{"getStats score", "update score 100", "getStats score", "update score 200"}));

    // A failed read ends its submission too: the next one still goes.
    backend->sent.clear();
    backend->stats = std::nullopt;
    poster.post(300);
    poster.post(301);
    settle();
    // 300 is under way when 301 comes in, so they are not merged. Both reads fail, which gives two
    // reads and no update; had the first failure left the poster busy, there would be only one.
    EXPECT_EQ(backend->sent, (Sent{"getStats score", "getStats score"}));
}

// The member initialisers run after the base fixture's constructor, so the services already exist
// when the panel is built. `mine` reads through `ranking` and has to stay below it.
struct RankingFixture : OnlineFixture {
    Ranking* ranking = &makeRankingPanel(world, services.get());
    RankingSloat* mine = ranking->myRankingSloat;

    void show() {
        // Becoming active is what makes the panel ask. To ask again it must first be set inactive,
        // since it would otherwise be active already.
        ranking->gameObject().setActive(true);
        settle();
    }
};

TEST_F(RankingFixture, ShowsPlacesFromOneAndLeavesRowsBeyondTheAnswer) {
    backend->top = {{{0, "Ana", 300}, {1, "Bo", 250}}};
    backend->around = {{{7, "Mia", 90}}};
    show();
    // Each showing sends two requests, the first 16 places and the single entry around the player.
    // Places come counted from zero, so 0 is shown as 1 and 7 as 8; a row with no entry keeps its
    // dashes.
    EXPECT_EQ(backend->sent, (Sent{"top score 0 16", "around score 1"}));
    EXPECT_EQ(rowTexts(ranking->rankingSloats[0]), "1 Ana 300");
    EXPECT_EQ(rowTexts(ranking->rankingSloats[1]), "2 Bo 250");
    EXPECT_EQ(rowTexts(ranking->rankingSloats[2]), "- - -");
    EXPECT_EQ(rowTexts(mine), "8 Mia 90");
}

TEST_F(RankingFixture, AsksAgainEachTimeShownAndKeepsTextsOnErrors) {
    backend->top = {{{0, "Ana", 300}}};
    show();
    ranking->gameObject().setActive(false);
    // For the second showing the top list fails and the player's own answer is empty. The failure
    // is logged and Ana stays on screen, so a lost connection does not blank a board already
    // shown.
    backend->top.reset();
    backend->around = std::vector<online::LeaderboardEntry>{};
    show();
    EXPECT_EQ(backend->sent.size(), 4u);
    EXPECT_EQ(ranking->rankingSloats[0]->nameText->text, "Ana");
    EXPECT_EQ(mine->rankText->text, "-") << "an empty answer changes nothing";
    EXPECT_TRUE(engine::Log::contains("board down"));
}

TEST(Offline, EveryRequestFailsHalfASecondLaterAndNothingBlocks) {
    engine::World world;
    auto services = online::OnlineServices::offline(world.time());
    int errors = 0;
    auto count = [&errors](const online::BackendError& e) {
        EXPECT_EQ(e.message, online::offlineMessage);
        ++errors;
    };
    services->backend().getLeaderboard("score", 0, 16, {}, count);
    services->backend().loginWithEmail("a@b", "c", {}, count);
    bool refused = false;
    services->platform().authenticate([&refused](bool ok, const std::string&) { refused = !ok; });
    services->beginFrame();
    EXPECT_EQ(errors, 0) << "never inside the call's frame";
    // 40 frames of 1/60 s are about 0.67 s, enough for the half second delay, and the limit makes
    // a lost answer fail the test instead of hanging it. The time check further down then shows
    // that the errors did not come early.
    for (int frame = 0; frame < 40 && errors < 2; ++frame) {
        world.runFrame(1.0f / 60);
        services->beginFrame();
    }
    EXPECT_EQ(errors, 2);
    EXPECT_TRUE(refused);
    EXPECT_GE(world.time().time, online::offlineDelaySeconds - 1e-6);
}

/// A player offline at the start: the menu opening again signs in, without waiting, and each
/// login posts the saved best.
struct SignInAgain : OnlineFixture {
    // The panel and the manager start inactive, and the tests call `showPanel` themselves.
    GameObject* menuPanel = &world.createObject("Menu", nullptr, false);
    OutGameManager* og = &world.createObject("OutGameManager", nullptr, false).addComponent<OutGameManager>();
    Login& l = login();
    int loggedIn = 0;
    SignInAgain() {
        og->MenuPanel = menuPanel;
        og->login = &l;
        // Counts the logins that hold, so the tests can see that a refused chain does not report
        // one and that a held one reports once.
        l.onLoggedIn = [this] { ++loggedIn; };
    }
};

TEST_F(SignInAgain, TheMenuOpeningWhileSignedOutStartsTheChainAgainUntilALoginHolds) {
    // The three answers span three separate attempts. Registration is refused, so each of the
    // first two attempts uses up just one login answer, and the third gets the id at its first
    // login without registering.
    backend->loginAnswers = {"", "", "B7"};   // down at the start, then up
    backend->registerOk = false;
    l.StartLogin();
    settle();
    EXPECT_FALSE(l.signedIn());
    EXPECT_FALSE(l.signingIn());
    EXPECT_EQ(backend->sent, (Sent{"login p42@games.test s3cr3t", "register p42@games.test s3cr3t Mia Mia"}));

    backend->sent.clear();
    og->showPanel(menuPanel);
    EXPECT_TRUE(l.signingIn()) << "asked at once, answered later";
    // Had this started a second chain, the list below would hold each request twice and the answer
    // meant for the third attempt would be used up early.
    og->showPanel(menuPanel);   // opened again while the sign-in is out: nothing more is sent
    settle();
    EXPECT_EQ(backend->sent, (Sent{"login p42@games.test s3cr3t", "register p42@games.test s3cr3t Mia Mia"}));
    EXPECT_FALSE(l.signedIn());

    backend->sent.clear();
    og->showPanel(menuPanel);
    settle();
    EXPECT_EQ(backend->sent, Sent{"login p42@games.test s3cr3t"});
    EXPECT_EQ(l.id, "B7");
    EXPECT_EQ(loggedIn, 1);

    backend->sent.clear();
    og->showPanel(menuPanel);   // signed in: the menu asks nothing
    og->showPanel(og->CharactorPanel);
    settle();
    EXPECT_TRUE(backend->sent.empty());
    EXPECT_EQ(loggedIn, 1);
}

}  // namespace
