// Runs the built game as a player or a test script would, and checks what it leaves behind.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/io/Base64.h"
#include "engine/io/Files.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
const char* kFirstStart =
    "{\"heroSavers\":[{\"heroName\":0,\"proficiency\":0.0}],\"stageNum\":0,\"gold\":0.0,\"emerald\":0.0,"
    "\"curHeroName\":0,\"curCountry\":0,\"bestScore\":0,\"TutoNum\":0,\"isBGMOn\":true}";

struct Outcome {
    int status;
    std::string err;
};

// Gives each test its own temporary folder and runs the real binary against it through the shell.
// The saves, dumps, logs and scripts of a test belong under `dir`, which goes away with everything
// in it at the end.
struct Headless : ::testing::Test {
    std::string dir;
    void SetUp() override {
        // `mkdtemp` writes the chosen name over the X's in place, so it needs a writable buffer
        // and not a literal.
        std::string t = (fs::temp_directory_path() / "hordeline-run-XXXXXX").string();
        dir = ::mkdtemp(t.data());
    }
    void TearDown() override { fs::remove_all(dir); }

    // Serves both as a folder and as a bare prefix: the log is `data/log.txt` inside it, while the
    // save, the upgrades and the settings are `dataUserDatatxt`, `dataProgress.json` and
    // `dataSettings.json` beside it.
    std::string data() const { return dir + "/data"; }
    std::string save() const { return dir + "/dataUserDatatxt"; }

    /// The game with `args`, with no display in sight; stderr captured.
    Outcome game(const std::string& args) const {
        const std::string err = dir + "/stderr";
        // The display variables are removed so that a developer's desktop cannot change the
        // result. `args` goes to the shell as it is, so callers quote their paths and may add a
        // redirection of their own.
        const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 '" +
                                std::string(HORDELINE_BINARY) + "' " + args + " 2>'" + err + "'";
        int raw = std::system(cmd.c_str());
        // `system` returns a wait status, not the exit code: on Linux an exit with 2 arrives as
        // 512. A shell that did not exit normally becomes -1, which no test expects.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, engine::Files::readText(err).value_or("")};
    }
    // `more` comes last so that it can repeat an option and override it: with `--seconds 0.5`
    // added, the second-start test sees a run of 0.5 s and not 1 s.
    std::string headless(const std::string& more = "") const {
        return "--headless --seconds 1 --seed 7 --data-dir '" + data() + "' --dump '" + dir + "/dump.json' " + more;
    }
    // A missing dump becomes JSON null instead of a parse error, so a test can ask whether there
    // is an object at all.
    json dump() const { return json::parse(engine::Files::readText(dir + "/dump.json").value_or("null")); }
    // Gives an empty string both for a missing save and for one that does not decode.
    std::string savedJson() const {
        auto b = engine::Base64::decode(engine::Files::readText(save()).value_or(""));
        return b ? *b : "";
    }
};

// Counts line ends, so text without a final newline falls one short: "a\nb" gives 1. Expecting one
// line therefore also asks for its newline.
std::size_t lines(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }
}  // namespace

TEST_F(Headless, FirstStartWritesTheSaveAndTheDump) {
    Outcome r = game(headless());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(savedJson(), kFirstStart);
    json d = dump();
    EXPECT_GE(d["time"].get<double>(), 1.0);
    // The run ends on the first frame at or past the requested second, so it may overshoot by less
    // than one frame of 1/60 s.
    EXPECT_LT(d["time"].get<double>(), 1.0 + 1.0 / 60);
    EXPECT_EQ(d["saveFile"], save());
    EXPECT_EQ(d["screen"], json::parse(R"({"width":1920,"height":1080,"fullScreen":true})"));
    EXPECT_EQ(d["userData"], json::parse(savedJson())) << "the same keys and values as the save";
    EXPECT_EQ(d["progress"]["file"], data() + "Progress.json");
    EXPECT_FALSE(fs::exists(data() + "Progress.json")) << "nothing bought, no upgrades file";
    // The dump lists the upgrades at level 0 even though there is no file behind them.
    EXPECT_EQ(d["progress"]["upgrades"].size(), 11u);
    for (const auto& [name, level] : d["progress"]["upgrades"].items()) EXPECT_EQ(level, 0) << name;
    EXPECT_EQ(d["progress"]["mastery"], json::parse(R"({"Warrior":0,"Thief":0,"Wizard":0,"Necromancer":0})"));
}

TEST_F(Headless, SecondStartWritesNothing) {
    ASSERT_EQ(game(headless()).status, 0);
    struct stat before {};
    ::stat(save().c_str(), &before);
    Outcome r = game(headless("--seconds 0.5"));
    ASSERT_EQ(r.status, 0) << r.err;
    struct stat after {};
    ::stat(save().c_str(), &after);
    // The inode and the modification time together catch both ways of writing: a file renamed into
    // place has a new inode, one rewritten in place has a new time.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
    EXPECT_NEAR(dump()["time"].get<double>(), 0.5, 1.0 / 60);
}

TEST_F(Headless, StandardErrorHoldsErrorsOnlyAndTheDebugLogIsInTheDataFolder) {
    const std::string script = dir + "/over.txt";
    // Ends the run half a second in, so that the lines logged at game over are there well before
    // the 2 s are up.
    ASSERT_TRUE(engine::Files::writeAtomic(script, "at 0.5 call InGameManager.gameOver\n"));
    const std::string run = headless("--seconds 2 --hero Warrior --script '" + script + "'");
    Outcome quiet = game(run);
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "") << "the run's seconds and the offline score's e3 are debug lines";
    EXPECT_EQ(engine::Files::readText(data() + "/log.txt"), "0\ne3\n");

    // The same run in the same data folder: the debug lines now reach stderr as well, and the
    // first run's log has to move aside.
    Outcome verbose = game(run + " --verbose");
    ASSERT_EQ(verbose.status, 0) << verbose.err;
    EXPECT_EQ(verbose.err, "0\ne3\n");
    EXPECT_EQ(engine::Files::readText(data() + "/log.txt.old"), "0\ne3\n") << "the last session's log is kept";

    // An error is on stderr, and in the log too.
    engine::Files::writeAtomic(save(), "@@@ not a save @@@");
    Outcome broken = game(headless());
    EXPECT_EQ(lines(broken.err), 1u) << broken.err;
    // The log starts afresh with each session and this run logs no debug lines, so it must match
    // stderr exactly.
    EXPECT_EQ(engine::Files::readText(data() + "/log.txt"), broken.err);
}

TEST_F(Headless, TheDumpsAndScreenshotsLeftoversAreSweptAndADumpOntoAFifoIsRefused) {
    // Shaped like the temporary files of an interrupted write: the target's name, then `.tmp-` and
    // six characters. Both targets are ones the run below writes.
    const std::string leftover = dir + "/dump.json.tmp-Ab12Cd", shot = dir + "/shot.png.tmp-Ab12Cd";
    ASSERT_TRUE(engine::Files::writeAtomic(leftover, "{\"half"));
    ASSERT_TRUE(engine::Files::writeAtomic(shot, "\x89PN"));
    Outcome r = game(headless("--screenshot '" + dir + "/shot.png'"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_FALSE(fs::exists(shot));
    EXPECT_TRUE(dump().is_object());

    // Through a link or not, a FIFO stays a FIFO: the dump says it cannot be written.
    const std::string fifo = dir + "/fifo", link = dir + "/link.json";
    // Opening a FIFO for writing blocks until a reader comes, and there is none here: a game that
    // simply opened it would hang instead of exiting with 2.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, link);
    for (const std::string& target : {link, fifo}) {
        // Spelled out without `headless()`, which would add its own `--dump`.
        Outcome bad = game("--headless --seconds 0.1 --data-dir '" + data() + "' --dump '" + target + "'");
        EXPECT_EQ(bad.status, 2) << target;
        EXPECT_EQ(lines(bad.err), 1u) << bad.err;
        EXPECT_NE(bad.err.find("cannot write the dump"), std::string::npos) << bad.err;
        EXPECT_TRUE(fs::is_fifo(fifo)) << target;
    }
}

TEST_F(Headless, AnOldSaveLoadsAndACorruptOneIsKeptAside) {
    fs::create_directories(data());
    // A save with a single key, to see what loading fills in for the rest.
    engine::Files::writeAtomic(save(), engine::Base64::encode("{\"gold\":250}"));
    ASSERT_EQ(game(headless()).status, 0);
    json u = dump()["userData"];
    EXPECT_EQ(u["gold"], 250.0);
    // A missing list loads as empty; the one hero of a first start is not added to an existing
    // save. The music flag, also missing, loads as true.
    EXPECT_EQ(u["heroSavers"], json::array());
    EXPECT_EQ(u["isBGMOn"], true);
    EXPECT_EQ(savedJson(), "{\"gold\":250}") << "loading alone never rewrites";

    engine::Files::writeAtomic(save(), "@@@ not a save @@@");
    Outcome r = game(headless());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find(".corrupt-"), std::string::npos);
    // The game goes on from a fresh first-start save after moving the bad one aside.
    EXPECT_EQ(savedJson(), kFirstStart);
    int kept = 0;
    // Searches `dir` and not the data folder, because the save lies beside that folder. Only the
    // start of the name is matched, as the ending is not fixed.
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("dataUserDatatxt.corrupt-")) {
            ++kept;
            EXPECT_EQ(engine::Files::readText(e.path().string()), "@@@ not a save @@@");
        }
    EXPECT_EQ(kept, 1);
}

/// The settings file beside the save: the keys it binds walk the hero, the dump shows it, and a
/// corrupt one is kept aside with one line while the save is left alone.
TEST_F(Headless, TheSettingsFileBindsTheKeysAndACorruptOneIsKeptAside) {
    fs::create_directories(data());
    const std::string settings = dir + "/dataSettings.json";
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // game starts. Only some settings are given; the rest must keep their defaults, such as `s`
    // for moving down.
    std::ofstream(settings) << R"({"keys": {"moveUp": "i", "moveRight": "l"}, "volumes": {"master": 30}})";
    // The tutorial closed, then I held, then W.
    std::ofstream(dir + "/walk.txt") << "at 3 call InGameManager.stopNFade InGameManager.tutorialPanel\n"
                                        "at 4.5 dump " + dir + "/up.json\nat 4.5 keydown i\nat 5 keyup i\n"
                                        "at 5.1 dump " + dir + "/walked.json\nat 5.1 keydown w\nat 5.6 keyup w\n";
    Outcome r = game(headless("--hero Warrior --seconds 5.8 --script '" + dir + "/walk.txt'"));
    ASSERT_EQ(r.status, 0) << r.err;
    const json up = json::parse(*engine::Files::readText(dir + "/up.json"));
    const json walked = json::parse(*engine::Files::readText(dir + "/walked.json"));
    const double y0 = up["run"]["hero"]["position"][1], y1 = walked["run"]["hero"]["position"][1];
    const double y2 = dump()["run"]["hero"]["position"][1];
    EXPECT_GT(y1 - y0, 0.5) << "I walks up";
    EXPECT_NEAR(y2, y1, 1e-6) << "W no longer does";
    EXPECT_EQ(dump()["settings"]["keys"]["moveUp"], "i");
    EXPECT_EQ(dump()["settings"]["keys"]["moveDown"], "s");
    EXPECT_EQ(dump()["settings"]["volumes"]["master"], 30);
    // This local hides the method of the same name, hence `this->save()`. It keeps the raw file to
    // compare after the corrupt settings are met.
    const std::string save = *engine::Files::readText(this->save());

    std::ofstream(settings, std::ios::trunc) << "{ not settings";
    r = game(headless());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("settings file"), std::string::npos) << r.err;
    // Back to the default key, since nothing from the broken file is used.
    EXPECT_EQ(dump()["settings"]["keys"]["moveUp"], "w");
    EXPECT_FALSE(fs::exists(settings)) << "nothing written until a setting changes";
    int kept = 0;
    for (const auto& e : fs::directory_iterator(dir))
        kept += e.path().filename().string().starts_with("dataSettings.json.corrupt-");
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(*engine::Files::readText(this->save()), save);
}

TEST_F(Headless, ASecondCopyOnTheSameDataFolderSaysSoAndExitsTwo) {
    // The first copy plays on (a long run) while the second one tries the same folder.
    const std::string pidFile = dir + "/first.pid";
    // The shell puts the game in the background and writes its process id to a file. `env`
    // replaces itself with the game, so that id is the game's own, and `system` returns at once
    // with the file complete.
    const std::string first = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 '" +
                              std::string(HORDELINE_BINARY) + "' --headless --seconds 100000 --data-dir '" + data() +
                              "' >/dev/null 2>&1 & echo $! > '" + pidFile + "'";
    ASSERT_EQ(std::system(first.c_str()), 0);
    const pid_t pid = std::stoi(engine::Files::readText(pidFile).value_or("0"));
    // An id of 0 would make the `kill` calls below signal the test's own process group.
    ASSERT_GT(pid, 0);
    // Polls for up to 500 times 10 ms, 5 s, until the save shows that the first copy is up and
    // holds the folder.
    for (int i = 0; i < 500 && !engine::Files::exists(save()); ++i) ::usleep(10000);
    ASSERT_TRUE(engine::Files::exists(save())) << "the first copy started";
    // Held still, so that its own later saves (the first launch's count) cannot pass for the second's.
    ::kill(pid, SIGSTOP);
    const std::string before = savedJson();

    // Checks from here to SIGTERM use EXPECT and not ASSERT: returning early would leave the
    // stopped first copy behind.
    Outcome r = game("--headless --seconds 1 --data-dir '" + data() + "'");
    EXPECT_EQ(savedJson(), before);
    ::kill(pid, SIGCONT);
    ::kill(pid, SIGTERM);
    // Signal 0 only asks whether the process still exists. The game was started by the shell and
    // is no child of this test, so `waitpid` cannot wait for it.
    for (int i = 0; i < 500 && ::kill(pid, 0) == 0; ++i) ::usleep(10000);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "hordeline: another copy of the game is using the data folder " + data() + "\n");

    r = game(headless());   // the folder is free again once the first copy has ended
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(Headless, BadCommandLinesExitWithStatusTwoAndOneLine) {
    // One mistake of each kind: an unknown option, a number that is none, an unknown hero, a
    // missing value, a value given to a switch, and a script that does not exist.
    for (const char* args : {"--bogus", "--headless --seconds soon", "--headless --hero Bob", "--seed", "--autoplay=yes",
                             "--headless --script /no/such/script"}) {
        Outcome r = game(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(lines(r.err), 1u) << r.err;
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // the prefix.
        EXPECT_EQ(r.err.rfind("hordeline: ", 0), 0u) << r.err;
    }
    EXPECT_FALSE(fs::exists(save()));
}

TEST_F(Headless, HelpListsTheEnginesOptionsAndTheGames) {
    const std::string out = dir + "/stdout";
    // `game` captures only stderr, so the help text is sent to a file by a redirection inside the
    // arguments.
    Outcome r = game("--help >'" + out + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string help = engine::Files::readText(out).value_or("");
    // The padding spaces are part of the match, so the column where the descriptions begin is
    // checked too.
    for (const char* line : {"  --headless            ", "  --seed N              ", "(default $XDG_DATA_HOME/Hordeline)",
                             "  --record FILE         ",
                             "  --hero NAME           ", "  --autoplay            ", "  --assets DIR          ",
                             "  --help                "})
        EXPECT_NE(help.find(line), std::string::npos) << line << " in\n" << help;
}

TEST_F(Headless, WithoutADisplayTheGameSaysSoAndWritesNothing) {
    // The second round shows that the display is checked before a recording file is created.
    for (const std::string& more : {std::string(), " --record '" + dir + "/session.txt'"}) {
        Outcome r = game("--seconds 1 --data-dir '" + data() + "'" + more);   // a wrong start ends, not hangs
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "hordeline: no display found; run with --headless\n");
        EXPECT_FALSE(fs::exists(save()));
        EXPECT_FALSE(fs::exists(dir + "/session.txt")) << "no recording begun";
    }
}

TEST_F(Headless, ARecordedSessionTakesItsSeedAndEndsAfterItsLastFrame) {
    const std::string script = dir + "/session.txt";
    // Each line gives the time reached and the frame's length, so the times are running sums:
    // 0.25, 0.25 + 0.25 = 0.5, 0.5 + 0.1 = 0.6.
    std::ofstream(script) << "seed 7\nat 0.25 frame 0.25\nat 0.5 frame 0.25\nat 0.6 frame 0.1\n";
    const std::string args = "--headless --data-dir '" + data() + "' --dump '" + dir + "/dump.json' --script '" + script + "'";
    Outcome r = game(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // The last step is a float, and 0.1f is about 1.5e-9 more than 0.1. Expecting a plain 0.6
    // would fail this near-exact comparison.
    EXPECT_DOUBLE_EQ(dump()["time"].get<double>(), 0.5 + double(0.1f)) << "three frames, and no more";
    ASSERT_EQ(game(args + " --seed 7").status, 0) << "the same seed may be given";

    r = game(args + " --seed 8");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "hordeline: --seed 8 differs from the seed 7 the script " + script + " was recorded with\n");
    std::ofstream(script) << "seed 7\nat 0.25 frame 0.2\n";
    r = game(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "hordeline: " + script + ":2: frame at 0.25 does not follow the frames before it (they reach 0.2)\n");
}

TEST_F(Headless, BrokenContentNamesTheFileAndTheField) {
    const std::string assets = dir + "/assets";
    // Works on a copy, so the damage done below never reaches the real assets.
    fs::copy(HORDELINE_ASSETS_DIR, assets, fs::copy_options::recursive);
    const std::string heroes = assets + "/tables/heroDatas.json";
    json h = json::parse(*engine::Files::readText(heroes));
    h[1]["hp"] = "lots";
    engine::Files::writeAtomic(heroes, h.dump());

    Outcome r = game(headless("--assets '" + assets + "'"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lines(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find(heroes), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("heroDatas[1].hp"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(save())) << "content is checked before the save is touched";

    // A broken link between two tables, found once both are read: the same one line and status.
    h[1]["hp"] = 200;
    // With the number mended this table reads well again, which lets loading get as far as the
    // links between tables.
    engine::Files::writeAtomic(heroes, h.dump());
    const std::string looks = assets + "/tables/monsterAniDatas.json";
    json m = json::parse(*engine::Files::readText(looks));
    // Takes out the row that the first monster refers to by name. The expected message names the
    // table holding the reference, not the one that lost the row.
    m.erase(0);
    engine::Files::writeAtomic(looks, m.dump());
    r = game(headless("--assets '" + assets + "'"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "hordeline: " + assets + "/tables/monsterDatas.json: monsterDatas[0].name: no row for \"Skull\" in "
                     "monsterAniDatas.json\n");

    fs::remove(assets + "/tables/statDatas.json");
    // Now several tables are damaged at once; the hero table's broken JSON must still be reported.
    engine::Files::writeAtomic(heroes, "[{");
    r = game(headless("--assets '" + assets + "'"));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("heroDatas.json: not valid JSON"), std::string::npos) << r.err;
}
