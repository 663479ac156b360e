/*
 * Checks how player data becomes the save file and comes back. The tests put content on disk, then
 * read it through Data::load or by starting a DB component, and compare the fields, the bytes and
 * the number of log lines. Content that does not parse or has a wrong type is set aside and load
 * gives null; a value merely out of range is replaced and logged while the rest survives. The log
 * is shared, so loops clear it before each round.
 */
#include <sys/stat.h>

#include <functional>
#include <limits>

#include "DataFixture.h"
#include "engine/app/Screen.h"

namespace {
// A first start adds one hero saver, the Warrior, whereas loading a file with no heroSavers key
// gives an empty list. Key order and the .0 on whole floats are part of the expected text.
const char* kFirstStart =
    "{\"heroSavers\":[{\"heroName\":0,\"proficiency\":0.0}],\"stageNum\":0,\"gold\":0.0,\"emerald\":0.0,"
    "\"curHeroName\":0,\"curCountry\":0,\"bestScore\":0,\"TutoNum\":0,\"isBGMOn\":true}";

// Shows a rewrite even when the bytes come out the same: replacing the file by a rename brings
// another inode, and writing in place moves the modification time.
struct FileStamp {
    ino_t inode;
    timespec mtime;
    bool operator==(const FileStamp& o) const {
        return inode == o.inode && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};
// The file must exist: a failed stat leaves the zeroed struct, and two such stamps compare equal.
FileStamp stamp(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return {st.st_ino, st.st_mtim};
}
}  // namespace

using SaveFile = DataFixture;

// Folder text and name are joined with no separator and no dot, so a folder ending in data gives
// dataUserDatatxt beside that folder, not inside it. That is why other tests look for files in
// root.
TEST_F(SaveFile, PathIsTheFolderTextFollowedByUserDataTxt) {
    EXPECT_EQ(Data::path(Data::What::UserData), folder + "UserDatatxt");
    EXPECT_EQ(Data::path(Data::What::test), folder + "testtxt");
}

TEST_F(SaveFile, FirstStartWritesTheExactFileAndReadsItBack) {
    engine::Screen screen;
    // The screen has to be in the world before the DB starts, since that start requests the size
    // checked below.
    world.addSystem(screen);
    DB& db = makeDB();
    EXPECT_EQ(screen.requested().width, 1920);
    EXPECT_EQ(screen.requested().height, 1080);
    EXPECT_TRUE(screen.requested().fullScreen);
    EXPECT_EQ(DB::ins, &db);
    ASSERT_TRUE(engine::Files::exists(saveFile()));
    EXPECT_EQ(savedJson(), kFirstStart);
    // Looks at the raw Base64 text, because a line break there would not show in the decoded JSON.
    auto text = engine::Files::readText(saveFile());
    EXPECT_EQ(text->find_first_of("\r\n"), std::string::npos) << "one line, no final newline";

    ASSERT_TRUE(db.userData);
    ASSERT_EQ(db.userData->heroSavers.size(), 1u);
    EXPECT_EQ(db.userData->heroSavers[0].heroName, HeroData::Name::Warrior);
    EXPECT_EQ(db.userData->heroSavers[0].proficiency, 0);
    EXPECT_EQ(db.userData->gold, 0);
    EXPECT_TRUE(db.userData->isBGMOn);
    EXPECT_EQ(db.userData->curCountry, TransString::Country::usa);
}

TEST_F(SaveFile, SecondStartReadsTheFileAndWritesNothing) {
    // The file holds gold 0 at this point, so reading 0 below shows that the second DB took its
    // value from disk and not from the first one's memory.
    makeDB().userData->gold = 99;   // changed in memory only
    const FileStamp before = stamp(saveFile());
    const std::string bytes = *engine::Files::readText(saveFile());

    engine::World second;
    auto& o = second.createObject("DB");
    DB& db = o.addComponent<DB>();
    EXPECT_EQ(db.userData->gold, 0) << "unsaved changes are not in the file";
    // Catches a rewrite with identical bytes, which the comparison of text below would miss.
    EXPECT_EQ(stamp(saveFile()), before);
    EXPECT_EQ(*engine::Files::readText(saveFile()), bytes);
}

TEST_F(SaveFile, MissingKeysKeepNewValuesAndUnknownKeysAreIgnored) {
    writeSaveJson("{\"gold\":250}");
    auto u = Data::load<UserData>(Data::What::UserData);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->gold, 250);
    EXPECT_TRUE(u->heroSavers.empty());
    EXPECT_TRUE(u->isBGMOn);
    EXPECT_EQ(u->curHeroName, HeroData::Name::Warrior);
    EXPECT_EQ(u->TutoNum, 0);

    // The keys come in another order than save writes them, the unknown key holds a nested object
    // that must be skipped whole, and an int field accepts 4.0 because its value is whole.
    writeSaveJson("{\"isBGMOn\":false,\"future\":{\"x\":[1,2]},\"bestScore\":125,\"TutoNum\":4.0,"
                  "\"heroSavers\":[{\"proficiency\":12,\"heroName\":2}],\"curCountry\":1,\"emerald\":3}");
    u = Data::load<UserData>(Data::What::UserData);
    ASSERT_TRUE(u);
    EXPECT_FALSE(u->isBGMOn);
    EXPECT_EQ(u->bestScore, 125);
    EXPECT_EQ(u->TutoNum, 4);
    ASSERT_EQ(u->heroSavers.size(), 1u);
    EXPECT_EQ(u->heroSavers[0].heroName, HeroData::Name::Wizard);
    EXPECT_EQ(u->heroSavers[0].proficiency, 12);
    EXPECT_EQ(u->curCountry, TransString::Country::japan);
    EXPECT_EQ(u->emerald, 3);
    EXPECT_TRUE(engine::Log::lines().empty()) << "a good file is not set aside";
}

// 0.1f must come out as 0.1, not as the longer expansion of the float nearest to it. A whole float
// gets .0 (150 becomes 150.0), a large one an exponent (1E+20), and an int such as bestScore 61
// stays bare.
TEST_F(SaveFile, FloatsAreWrittenInShortestTextWithPointZeroWhenWhole) {
    UserData u;
    u.heroSavers = {{HeroData::Name::Necromancer, 0.1f}, {HeroData::Name::Thief, 150}};
    u.gold = 1.5f;
    u.emerald = 1e20f;
    u.bestScore = 61;
    u.curHeroName = HeroData::Name::Thief;
    u.isBGMOn = false;
    Data::save(u, Data::What::UserData);
    EXPECT_EQ(savedJson(),
              "{\"heroSavers\":[{\"heroName\":3,\"proficiency\":0.1},{\"heroName\":1,\"proficiency\":150.0}],"
              "\"stageNum\":0,\"gold\":1.5,\"emerald\":1E+20,\"curHeroName\":1,\"curCountry\":0,\"bestScore\":61,"
              "\"TutoNum\":0,\"isBGMOn\":false}");
    u.gold = 100;
    Data::save(u, Data::What::UserData);
    EXPECT_NE(savedJson().find("\"gold\":100.0,"), std::string::npos);

    auto back = Data::load<UserData>(Data::What::UserData);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toJson(), u.toJson()) << "what is saved loads unchanged";
}

// The cases fail at successive stages: Base64, UTF-8, JSON shape, then the type of a field. A
// fraction in an int field, such as 1.5, makes the file corrupt, while a number too large for its
// field does not.
TEST_F(SaveFile, UnreadableFileIsSetAsideAndTheGameStartsFresh) {
    const char* bad[] = {
        "not base64 at all!",                                   // not Base64
        "/w==",                                                 // Base64 of a byte that is not UTF-8
        "WzEsMl0=",                                             // [1,2]: JSON, but not an object
        "eyJnb2xkIjoi",                                         // {"gold":" - truncated
        "eyJnb2xkIjoieWVzIn0=",                                 // {"gold":"yes"}
        "eyJoZXJvU2F2ZXJzIjo1fQ==",                             // {"heroSavers":5}
        "eyJpc0JHTU9uIjoxfQ==",                                 // {"isBGMOn":1}
        "eyJiZXN0U2NvcmUiOjEuNX0=",                             // {"bestScore":1.5}
    };
    for (const char* content : bad) {
        SCOPED_TRACE(content);
        // Emptying root each round keeps copies set aside for earlier contents out of the count
        // below.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(folder);
        engine::Log::clear();
        ASSERT_TRUE(engine::Files::writeAtomic(saveFile(), content));

        engine::World w;
        DB& db = w.createObject("DB").addComponent<DB>();
        ASSERT_TRUE(db.userData);
        EXPECT_EQ(db.userData->heroSavers.size(), 1u) << "as on a first start";
        EXPECT_EQ(savedJson(), kFirstStart);
        EXPECT_EQ(engine::Log::lines().size(), 1u);

        int kept = 0;
        for (const auto& e : std::filesystem::directory_iterator(root)) {
            std::string name = e.path().filename().string();
            if (name.rfind("dataUserDatatxt.corrupt-", 0) == 0) {
                ++kept;
                EXPECT_EQ(engine::Files::readText(e.path().string()), content) << "kept byte for byte";
                EXPECT_TRUE(engine::Log::contains(e.path().string()));
            }
        }
        EXPECT_EQ(kept, 1);
    }
}

TEST_F(SaveFile, TwoCorruptFilesInOneSecondAreBothKept) {
    // Two loads this close normally fall in the same second, so a copy named by the time alone
    // would land on the first one. Each failed load moves the file away, which is why every pass
    // writes it again.
    for (int i = 0; i < 2; ++i) {
        engine::Files::writeAtomic(saveFile(), "###");
        EXPECT_EQ(Data::load<UserData>(Data::What::UserData), nullptr);
    }
    int kept = 0;
    for (const auto& e : std::filesystem::directory_iterator(root))
        kept += e.path().filename().string().find(".corrupt-") != std::string::npos;
    EXPECT_EQ(kept, 2);
}

// Minutes are padded to two digits and not carried into hours: 125 is 2 * 60 + 5, giving 02 : 05,
// and 6000 gives 100 : 00.
TEST(UserData, BestScoreTextIsMinutesAndSeconds) {
    const std::pair<int, const char*> cases[] = {
        {0, "00 : 00"}, {59, "00 : 59"}, {61, "01 : 01"}, {125, "02 : 05"}, {600, "10 : 00"}, {6000, "100 : 00"},
    };
    for (auto [score, text] : cases) {
        UserData u;
        u.bestScore = score;
        EXPECT_EQ(u.getBestScoreText(), text) << score;
    }
}

TEST_F(SaveFile, WhiteSpaceAroundOrInsideTheBase64IsSkipped) {
    // What text editors and other tools leave: a final newline, CR LF, Base64 wrapped in lines.
    const std::string good = engine::Base64::encode("{\"gold\":500.0,\"bestScore\":77}");
    // The last variant breaks the text after 8 and 20 characters, both multiples of four, so the
    // breaks fall between Base64 groups.
    const std::string variants[] = {
        good + "\n",
        good + "\r\n",
        " " + good + "\t\n",
        good.substr(0, 8) + "\n" + good.substr(8, 12) + "\r\n" + good.substr(20) + "\n",
    };
    for (const std::string& content : variants) {
        SCOPED_TRACE(content);
        engine::Log::clear();
        ASSERT_TRUE(engine::Files::writeAtomic(saveFile(), content));
        auto u = Data::load<UserData>(Data::What::UserData);
        ASSERT_TRUE(u);
        EXPECT_EQ(u->gold, 500);
        EXPECT_EQ(u->bestScore, 77);
        EXPECT_TRUE(engine::Log::lines().empty()) << "not set aside";
        EXPECT_EQ(engine::Files::readText(saveFile()), content) << "reading leaves the file as it is";
    }
    // The file on disk is still the wrapped variant here, so this also shows that saving does not
    // carry old line breaks over.
    UserData u;
    u.gold = 500;
    Data::save(u, Data::What::UserData);
    auto text = engine::Files::readText(saveFile());
    EXPECT_EQ(text->find_first_of(" \t\r\n"), std::string::npos) << "still written as one bare line";
}

// Hero names run from 0 to 3 and countries from 0 to 2, so 4 and 3 are the first values past the
// end. A hero saver with a bad name is not dropped: heroName 9 becomes Warrior and keeps its
// proficiency 4. The last case has three bad values, hence three log lines.
TEST_F(SaveFile, AnEnumerationOutOfRangeTakesItsNewValueAndKeepsTheRest) {
    struct Case {
        const char* json;
        HeroData::Name curHero;
        TransString::Country country;
        std::vector<HeroData::Name> savers;
        std::size_t logLines;
    };
    using H = HeroData::Name;
    using C = TransString::Country;
    const Case cases[] = {
        {"{\"gold\":500,\"curHeroName\":7}", H::Warrior, C::usa, {}, 1},
        {"{\"gold\":500,\"curHeroName\":-1,\"curCountry\":2}", H::Warrior, C::korea, {}, 1},
        {"{\"gold\":500,\"curHeroName\":3,\"curCountry\":3}", H::Necromancer, C::usa, {}, 1},
        {"{\"gold\":500,\"curHeroName\":2,\"heroSavers\":[{\"heroName\":1,\"proficiency\":4},"
         "{\"heroName\":9,\"proficiency\":4}]}",
         H::Wizard, C::usa, {H::Thief, H::Warrior}, 1},
        {"{\"gold\":500,\"curHeroName\":4,\"curCountry\":-2,\"heroSavers\":[{\"heroName\":4,\"proficiency\":4}]}",
         H::Warrior, C::usa, {H::Warrior}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        engine::Log::clear();
        writeSaveJson(c.json);
        auto u = Data::load<UserData>(Data::What::UserData);
        ASSERT_TRUE(u) << "the rest of the save is kept";
        EXPECT_EQ(u->gold, 500);
        EXPECT_EQ(u->curHeroName, c.curHero);
        EXPECT_EQ(u->curCountry, c.country);
        ASSERT_EQ(u->heroSavers.size(), c.savers.size());
        for (std::size_t i = 0; i < c.savers.size(); ++i) {
            EXPECT_EQ(u->heroSavers[i].heroName, c.savers[i]);
            EXPECT_EQ(u->heroSavers[i].proficiency, 4);
        }
        EXPECT_EQ(engine::Log::lines().size(), c.logLines) << "one line per value replaced";
        EXPECT_TRUE(engine::Files::exists(saveFile())) << "nothing is set aside";
    }
}

// 2147483648 is one above the largest int and becomes 2147483647; 18446744073709551616 is 2 to the
// 64th, too large even for a 64-bit integer. Floats stop at the largest finite value of either
// sign, which the Infinity texts also give, while NaN has no nearest value and becomes 0.
TEST_F(SaveFile, ANumberBeyondItsFieldTakesTheNearestValueAndKeepsTheRest) {
    // Static, so that the lambdas in the table can use these limits without capturing them.
    static constexpr int kIntMax = std::numeric_limits<int>::max(), kIntMin = std::numeric_limits<int>::min();
    static constexpr float kFloatMax = std::numeric_limits<float>::max();
    struct Case {
        const char* json;
        std::function<void(const UserData&)> check;
    };
    const Case cases[] = {
        {"{\"bestScore\":2147483648}", [](const UserData& u) { EXPECT_EQ(u.bestScore, kIntMax); }},
        {"{\"bestScore\":-9999999999}", [](const UserData& u) { EXPECT_EQ(u.bestScore, kIntMin); }},
        {"{\"stageNum\":1e20}", [](const UserData& u) { EXPECT_EQ(u.stageNum, kIntMax); }},
        {"{\"TutoNum\":18446744073709551616}", [](const UserData& u) { EXPECT_EQ(u.TutoNum, kIntMax); }},
        {"{\"gold\":1e39}", [](const UserData& u) { EXPECT_EQ(u.gold, kFloatMax); }},
        {"{\"emerald\":-1e39}", [](const UserData& u) { EXPECT_EQ(u.emerald, -kFloatMax); }},
        {"{\"gold\":\"Infinity\"}", [](const UserData& u) { EXPECT_EQ(u.gold, kFloatMax); }},
        {"{\"gold\":\"-Infinity\"}", [](const UserData& u) { EXPECT_EQ(u.gold, -kFloatMax); }},
        {"{\"gold\":\"NaN\"}", [](const UserData& u) { EXPECT_EQ(u.gold, 0); }},
        {"{\"heroSavers\":[{\"heroName\":1,\"proficiency\":1e39}]}",
         [](const UserData& u) {
             ASSERT_EQ(u.heroSavers.size(), 1u);
             EXPECT_EQ(u.heroSavers[0].proficiency, kFloatMax);
         }},
        // An enumeration beyond an int is out of its range like any other: its new value, one line.
        {"{\"curHeroName\":2147483648}", [](const UserData& u) { EXPECT_EQ(u.curHeroName, HeroData::Name::Warrior); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        engine::Log::clear();
        std::string json = c.json;
        // Position 1 is just after the opening brace. Both added values differ from the defaults
        // (true and usa), so a load that fell back to new data would be noticed.
        json.insert(1, "\"isBGMOn\":false,\"curCountry\":2,");   // the rest, which must be kept
        writeSaveJson(json);
        auto u = Data::load<UserData>(Data::What::UserData);
        ASSERT_TRUE(u) << "the rest of the save is kept";
        EXPECT_FALSE(u->isBGMOn);
        EXPECT_EQ(u->curCountry, TransString::Country::korea);
        c.check(*u);
        EXPECT_EQ(engine::Log::lines().size(), 1u) << "one line for the value replaced";
        EXPECT_TRUE(engine::Files::exists(saveFile())) << "nothing is set aside";
    }
}

// Saving replaces what JSON numbers cannot hold: an infinity becomes the largest finite float of
// its sign and NaN becomes 0. Clearing the log in between lets the last check show that loading
// has nothing left to correct.
TEST_F(SaveFile, ANonFiniteNumberIsNeverWritten) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    UserData u;
    u.gold = kInf;   // gold near the top, plus a run's gold
    u.emerald = -kInf;
    u.heroSavers = {{HeroData::Name::Thief, std::numeric_limits<float>::quiet_NaN()}};
    Data::save(u, Data::What::UserData);
    const std::string json = savedJson();
    EXPECT_EQ(json.find("NaN"), std::string::npos) << json;
    EXPECT_EQ(json.find("Infinity"), std::string::npos) << json;
    EXPECT_EQ(engine::Log::lines().size(), 3u) << "one line per value replaced";
    engine::Log::clear();
    auto back = Data::load<UserData>(Data::What::UserData);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->gold, std::numeric_limits<float>::max());
    EXPECT_EQ(back->emerald, -std::numeric_limits<float>::max());
    ASSERT_EQ(back->heroSavers.size(), 1u);
    EXPECT_EQ(back->heroSavers[0].proficiency, 0);
    EXPECT_TRUE(engine::Log::lines().empty()) << "what was written reads back as it is";
}

// The lower limit is the smallest spawnStage among the monsters. Saved 1 with stages 5 and 2
// becomes 2, while saved 5 with stages 3 and 0 stays 5: the highest spawnStage is no upper limit.
TEST_F(SaveFile, AStageNoMonsterSpawnsInTakesTheLowestThatOneDoes) {
    const struct {
        int saved, lowestSpawnStage, expected;
        std::size_t logLines;
    } cases[] = {{-1, 0, 0, 1}, {-2147483647, 0, 0, 1}, {0, 0, 0, 0}, {5, 0, 5, 0}, {1, 2, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        engine::Log::clear();
        writeSaveJson("{\"stageNum\":" + std::to_string(c.saved) + ",\"gold\":7}");
        // Created inactive so that the DB does not start before setActive. The monster table must
        // be filled by then, since the start checks the loaded stageNum against it.
        auto& o = world.createObject("DB", nullptr, false);
        DB& db = o.addComponent<DB>();
        // The higher stage goes in first, so taking the first entry instead of the smallest would
        // give a wrong limit.
        for (int stage : {c.lowestSpawnStage + 3, c.lowestSpawnStage}) db.monsterDatas.emplace_back().spawnStage = stage;
        o.setActive(true);
        EXPECT_EQ(db.userData->stageNum, c.expected);
        EXPECT_EQ(db.userData->gold, 7) << "the rest of the save is kept";
        EXPECT_EQ(engine::Log::lines().size(), c.logLines);
        if (c.logLines) {
            EXPECT_TRUE(engine::Log::contains("\"stageNum\" " + std::to_string(c.saved) + " is out of range; using " +
                                              std::to_string(c.expected)));
        }
    }
}
