// The game's online side against the real back end on a loopback port: Login's chain, the score
// submission and the leaderboard rows, through the HTTP client and the network service.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "../../backend/BackendFixture.h"
#include "../RankingPanel.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "online/Login.h"
#include "online/LocalSignIn.h"
#include "online/Ranking.h"
#include "online/ScoreSubmission.h"
#include "engine/net/HttpService.h"
#include "online/HttpBackendClient.h"

namespace {

using Sent = std::vector<std::string>;

/// The real client, with a note of each operation the game sends through it.
struct Recording : online::BackendClient {
    // Requests go on to this client unchanged, so the tests see real answers while the notes pile
    // up in `sent`.
    online::HttpBackendClient real;
    Sent sent;
    explicit Recording(const std::string& url) : real(std::make_unique<engine::net::HttpService>(url)) {}
    void loginWithEmail(const std::string& e, const std::string& p, online::OnLogin ok, online::OnError err) override {
        // The note is taken before the call is passed on, so `sent` holds the order of the
        // requests, including those that are never answered.
        sent.push_back("login");
        real.loginWithEmail(e, p, std::move(ok), std::move(err));
    }
    void registerUser(const std::string& e, const std::string& p, const std::string& u, const std::string& d,
                      online::OnDone ok, online::OnError err) override {
        sent.push_back("register " + u + " " + d);
        real.registerUser(e, p, u, d, std::move(ok), std::move(err));
    }
    void getPlayerStatistics(const std::vector<std::string>& n, online::OnStatistics ok, online::OnError err) override {
        sent.push_back("getStats");
        real.getPlayerStatistics(n, std::move(ok), std::move(err));
    }
    void updatePlayerStatistics(const std::vector<online::StatisticValue>& u, online::OnDone ok, online::OnError err) override {
        // Only the first value is noted, and at() throws if the game ever sends an empty list.
        sent.push_back("update " + std::to_string(u.at(0).value));
        real.updatePlayerStatistics(u, std::move(ok), std::move(err));
    }
    void getLeaderboard(const std::string& s, int start, int max, online::OnEntries ok, online::OnError err) override {
        sent.push_back("top");
        real.getLeaderboard(s, start, max, std::move(ok), std::move(err));
    }
    void getLeaderboardAroundPlayer(const std::string& s, int max, online::OnEntries ok, online::OnError err) override {
        sent.push_back("around");
        real.getLeaderboardAroundPlayer(s, max, std::move(ok), std::move(err));
    }
    // Delivering answers and counting open requests leave no note, since they are not requests of
    // the game.
    void deliverAnswers(double now) override { real.deliverAnswers(now); }
    std::size_t pending() const override { return real.pending(); }
};

struct GameOnline : backendtest::BackendFixture {
    engine::World world;
    std::string identity;
    // Points into the client that `services` owns, so it is good only until start() replaces the
    // services or TearDown drops them.
    Recording* backend = nullptr;
    // Declared after `world`, whose clock it is given, and so destroyed before it.
    std::unique_ptr<online::OnlineServices> services;

    void SetUp() override {
        BackendFixture::SetUp();
        // A skip in the base's SetUp only returns from that function, so it has to be asked for
        // here before the server is used.
        if (IsSkipped()) return;
        identity = (std::filesystem::temp_directory_path() / ("hordeline-id-" + std::to_string(::getpid()))).string();
        std::filesystem::remove(identity);
        start(server->url());
        engine::Log::setEcho(false);
        // The log is shared by all tests in the process and several compare its lines exactly, so
        // each one starts with it empty.
        engine::Log::clear();
    }
    void TearDown() override {
        // The client goes before the base's TearDown, so none is left over when the back end is
        // taken down.
        services.reset();
        std::filesystem::remove(identity);
        engine::Log::setEcho(true);
        BackendFixture::TearDown();
    }
    /// A start of the game: a new client and sign-in, with the identity kept on disk.
    void start(const std::string& url) {
        auto b = std::make_unique<Recording>(url);
        // The address is taken before the next statement moves the client away.
        backend = b.get();
        services = std::make_unique<online::OnlineServices>(
            world.time(), std::move(b), std::make_unique<online::LocalSignIn>(identity, "Mia"),
            online::SignInSettings{"players.test", "tester@players.test", "Tester", "tester-password"});
    }
    /// Frames until `done` holds or five seconds pass.
    template <class Fn>
    bool frames(Fn done) {
        // Measured on the real clock, because answers from a server take real time however the
        // game's clock runs.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < end) {
            services->beginFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more, so a condition met in the very last pass still counts as success.
        return done();
    }
    Login& signIn(bool isEditor = false) {
        auto& l = world.createObject("Login").addComponent<Login>();
        l.services = services.get();
        l.isEditor = isEditor;
        l.StartLogin();
        // Login is finished once it has an id. An expectation is used because an assertion cannot
        // return from a function with a result.
        EXPECT_TRUE(frames([&l] { return !l.id.empty(); })) << "never logged in";
        return l;
    }
    void idle() {   // every answer due has arrived, and every call it led to
        // One frame comes first because the sign-in's answer arrives on a frame and only then
        // leads to a request. Without it, nothing would be pending yet and the wait would end at
        // once.
        services->beginFrame();
        frames([this] { return backend->real.pending() == 0; });
    }
};

struct GameSignIn : GameOnline {};
BACKEND_STORES(GameSignIn);

// The back end does not know a new player, so the first login fails, a registration follows and
// the login is repeated. The second start finds the identity on disk and needs one login, which
// must give the same id.
TEST_P(GameSignIn, FirstStartRegistersThenLogsInAndLaterStartsLogInAtOnce) {
    Login& first = signIn();
    EXPECT_EQ(backend->sent, (Sent{"login", "register Mia Mia", "login"}));
    const std::string id = first.id;

    start(server->url());   // the game again, same device
    Login& later = signIn();
    EXPECT_EQ(backend->sent, Sent{"login"});
    EXPECT_EQ(later.id, id);
    EXPECT_FALSE(engine::Log::contains(first.pw)) << "the secret is never logged";
}

TEST_P(GameSignIn, TheDeviceKeepsItsIdAndSecretBesideTheSaveReadableByTheUserOnly) {
    // Stands for a temporary file whose writing was cut short; the next sign-in has to clear it
    // away.
    const std::string leftover = identity + ".tmp-Ab12Cd";   // an interrupted first sign-in's
    ASSERT_TRUE(engine::Files::writeAtomic(leftover, "{\"play"));
    Login& l = signIn();
    EXPECT_FALSE(std::filesystem::exists(leftover));
    struct stat st {};
    ASSERT_EQ(::stat(identity.c_str(), &st), 0);
    // The mask keeps only the permission bits; 0600 is read and write for the owner and nothing
    // for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string text = engine::Files::readText(identity).value_or("");
    // The address is the player's id in front of the domain from the settings, so the id is cut
    // out up to the "@".
    const std::string userId = l.email.substr(0, l.email.find('@'));
    EXPECT_EQ(l.email, userId + "@players.test");
    // 32 hexadecimal digits of 4 bits each.
    EXPECT_EQ(l.pw.size(), 32u) << "128 random bits";
    EXPECT_NE(l.pw, userId) << "the password is the secret, not the id";
    EXPECT_NE(text.find(l.pw), std::string::npos);

    // Someone who knows the id alone cannot log in as the player.
    EXPECT_EQ(post("/v1/login", {{"email", l.email}, {"password", userId}}).status, 401);
}

TEST_P(GameSignIn, AnUnreadableIdentityLeavesThePlayerOfflineAndTheFileAsItWas) {
    ASSERT_TRUE(engine::Files::writeAtomic(identity, "{broken", nullptr, 0600));
    // Set up by hand, because signIn() waits for an id that never comes here and would report that
    // as a failure.
    auto& l = world.createObject("Login").addComponent<Login>();
    l.services = services.get();
    l.StartLogin();
    idle();
    EXPECT_TRUE(backend->sent.empty());
    // The broken file must not be replaced by a new identity, which would cut the device off from
    // its old player for good.
    EXPECT_EQ(engine::Files::readText(identity).value_or(""), "{broken");
}

TEST_P(GameSignIn, TheTestAccountRegistersOnItsFirstUse) {
    // With isEditor set, Login takes the test account from the settings and does not ask for the
    // platform sign-in, so no identity file appears.
    Login& l = signIn(true);
    EXPECT_EQ(backend->sent, (Sent{"login", "register Tester Tester", "login"}));
    EXPECT_EQ(l.email, "tester@players.test");
    EXPECT_FALSE(engine::Files::exists(identity)) << "no platform sign-in was asked for";
}

struct GameScore : GameOnline {};
BACKEND_STORES(GameScore);

TEST_P(GameScore, FirstScoreTakesTheE4PathThenOnlyABetterRunIsSent) {
    signIn();
    // The notes are cleared before each submission and counted once nothing is pending, so each
    // call sees only its own requests.
    auto submit = [this](float clock, std::size_t requests) {
        backend->sent.clear();
        online::submitScore(*backend, clock);
        idle();
        EXPECT_EQ(backend->sent.size(), requests);
    };
    // The clock is cut down to whole seconds, 61.9 to 61. The player has no score yet, which logs
    // "e4", and the score is sent all the same.
    submit(61.9f, 2);
    EXPECT_EQ(backend->sent, (Sent{"getStats", "update 61"}));
    EXPECT_EQ(engine::Log::lines(), Sent{"e4"});
    // 61 is compared with the stored 61 and is not better, so the chain ends after the question.
    submit(61.0f, 1);
    EXPECT_EQ(backend->sent, Sent{"getStats"}) << "an equal time sends nothing";
    submit(62.0f, 2);
    EXPECT_EQ(backend->sent, (Sent{"getStats", "update 62"})) << "one second more sends one";
    // A second player without a score, there only to read the board.
    const std::string token = account("mia-check");
    EXPECT_EQ(get("/v1/leaderboard?statistic=score&max=16", token).body["entries"][0]["value"], 62);
    EXPECT_EQ(engine::Log::lines(), Sent{"e4"}) << "nothing else went wrong";
}

struct GameRanking : GameOnline {
    Ranking* ranking = nullptr;
    void makePanel() { ranking = &makeRankingPanel(world, services.get()); }
};
BACKEND_STORES(GameRanking);

TEST_P(GameRanking, ShowsPlacesFromOneAndLeavesTheRowsBeyondTheAnswer) {
    // Two players with higher scores are set up first, so that the 90 cut from 90.5 lands on place
    // 3.
    setScore(account("ana", "Ana"), 300);
    setScore(account("bo", "Bo"), 250);
    signIn();
    online::submitScore(*backend, 90.5f);
    idle();
    makePanel();
    // The panel is built hidden, and showing it is what makes it ask for the board.
    ranking->gameObject().setActive(true);
    ASSERT_TRUE(frames([this] { return ranking->myRankingSloat->rankText->text != "-"; }));
    // The top list and the player's own row are separate requests, so the other answer may still
    // be under way when the own row is filled.
    idle();
    EXPECT_EQ(rowTexts(ranking->rankingSloats[0]), "1 Ana 300");
    EXPECT_EQ(rowTexts(ranking->rankingSloats[1]), "2 Bo 250");
    EXPECT_EQ(rowTexts(ranking->rankingSloats[2]), "3 Mia 90");
    // Three entries fill three rows; the others, up to the sixteenth, keep the "-" they were built
    // with.
    EXPECT_EQ(rowTexts(ranking->rankingSloats[3]), "- - -");
    EXPECT_EQ(rowTexts(ranking->rankingSloats[15]), "- - -");
    EXPECT_EQ(rowTexts(ranking->myRankingSloat), "3 Mia 90");
}

// Nobody signs in, so the request fails with a logged message and no row is touched.
TEST_P(GameRanking, WithoutALoginTheRowsKeepTheirTexts) {
    makePanel();
    ranking->gameObject().setActive(true);
    idle();
    EXPECT_EQ(rowTexts(ranking->rankingSloats[0]), "- - -");
    EXPECT_TRUE(engine::Log::contains(online::notLoggedInMessage));
}

/// A server that takes connections and never answers.
struct Silent {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    Silent() {
        // All zero at first, which leaves the port at 0 and lets the system choose a free one.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Goes in as the room available in `a` and comes back as the length of the address written
        // there.
        socklen_t len = sizeof a;
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 16);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        // getsockname has put the chosen port into `a`, in network byte order. The socket listens
        // but never accepts: the system completes the connections, so a client is left waiting
        // instead of being refused.
        port = ntohs(a.sin_port);
    }
    ~Silent() { ::close(fd); }
};

struct ServerDown : GameOnline {};
BACKEND_STORES(ServerDown);

TEST_P(ServerDown, TheSubmissionReturnsAtOnceAndEveryFrameGoesOn) {
    Silent silent;
    // Replaces the services with ones that talk to the silent socket; `backend` and its notes are
    // then the new client's.
    start("http://127.0.0.1:" + std::to_string(silent.port));
    const std::string saveFile = (std::filesystem::temp_directory_path() / ("hordeline-save-" + std::to_string(::getpid()))).string();
    auto& l = world.createObject("Login").addComponent<Login>();
    l.services = services.get();
    l.StartLogin();
    online::submitScore(*backend, 75.0f);
    // The results go on and save while the back end says nothing.
    EXPECT_TRUE(engine::Files::writeAtomic(saveFile, "saved"));
    const auto begin = std::chrono::steady_clock::now();
    double slowestFrame = 0;
    // Runs until the first line is logged, with a limit of 6 seconds so that a missing error
    // cannot hang the test.
    while (engine::Log::lines().empty() && std::chrono::steady_clock::now() - begin < std::chrono::seconds(6)) {
        const auto t = std::chrono::steady_clock::now();
        services->beginFrame();
        // Only beginFrame is timed, not the sleep after it, so a frame that waits for the network
        // stands out.
        slowestFrame = std::max(slowestFrame, std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(engine::Log::lines(), Sent{"e3"}) << "without a login the statistics request fails";
    // The login has no answer; 3 s after it was sent it is an error, and the chain registers.
    frames([this] { return backend->sent.size() == 3; });
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // The statistics request comes first although the login was started before it: the login goes
    // out only on a frame, after the sign-in has answered.
    EXPECT_EQ(backend->sent, (Sent{"getStats", "login", "register Mia Mia"}));
    // The login gives up after 3 seconds and the registration follows. The lower limit shows that
    // it did wait, and the upper one leaves room for a slow machine.
    EXPECT_GT(waited, 2.9);
    EXPECT_LT(waited, 4.5);
    EXPECT_LT(slowestFrame, 0.05) << "no frame waits for the network";
    EXPECT_TRUE(l.id.empty());
    EXPECT_EQ(engine::Files::readText(saveFile).value_or(""), "saved");
    std::filesystem::remove(saveFile);
}

}  // namespace
