// The upgrades file beside the save: purchases and refunds move gold and levels together, a
// purchase a crash cut short is settled at the next start, and a bad file never stops the game.
#include <sys/stat.h>

#include <filesystem>

#include "DataFixture.h"
#include "data/Progress.h"

namespace fs = std::filesystem;

namespace {

// Runs Progress against real files in a temporary folder, checking the gold in memory, the gold in
// the save and the levels in the upgrades file after each step. That file holds the levels and,
// while a purchase is under way, a "move" note with the gold before and after and the earlier
// levels. Progress::load() compares the note with the save's gold to finish what was interrupted,
// so the user data has to be loaded first. Tests plant such files by hand, then load them directly
// or through DB.
UpgradeData row(Boost::Kind kind, std::vector<int> prices) {
    UpgradeData u;
    u.name = kind;
    u.step = 0.1f;
    u.prices = std::move(prices);
    return u;
}

}  // namespace

class ProgressFile : public DataFixture {
protected:
    // The current level is the index of the next price, and the number of prices is the top level.
    // maxHp at level 1 costs 250 to raise; revival is complete after one purchase.
    std::vector<UpgradeData> table{row(Boost::Kind::maxHp, {100, 250, 600}), row(Boost::Kind::revival, {1000})};

    // No slash is added, so the file lies next to the data folder, as dataProgress.json in the
    // temporary root.
    std::string progressFile() const { return folder + "Progress.json"; }
    // Exists in memory only; a test that needs a save on disk must pass it to Data::save().
    UserData withGold(float gold) const {
        UserData u;
        u.heroSavers.push_back({HeroData::Name::Warrior, 0});
        u.gold = gold;
        return u;
    }
    // Gives -1 when the save cannot be parsed, a value no test expects, so a missing or damaged
    // save fails the comparison instead of crashing.
    float savedGold() const {
        auto u = UserData::fromJson(savedJson());
        return u ? u->gold : -1;
    }
    /// What a crash between the upgrades file and the save leaves: levels with their note, and
    /// the save as it was before.
    void writeInterrupted(float before, float after, const std::string& levels, const std::string& levelsBefore) {
        fs::create_directories(fs::path(folder).parent_path());
        // With 1000, 900 and maxHp going from 0 to 1, the file has maxHp 1 at the top and a move
        // with goldBefore 1000, goldAfter 900 and maxHp 0.
        engine::Files::writeAtomic(progressFile(), R"({"upgrades":)" + levels + R"(,"move":{"goldBefore":)" +
                                                       std::to_string(before) + R"(,"goldAfter":)" +
                                                       std::to_string(after) + R"(,"upgrades":)" + levelsBefore + "}}");
    }
};

TEST_F(ProgressFile, PurchasesAndTheRefundMoveGoldAndLevelsTogether) {
    UserData u = withGold(1000);
    Data::save(u, Data::What::UserData);
    auto p = Progress::load(u);
    EXPECT_FALSE(fs::exists(progressFile())) << "nothing bought, nothing written";

    // The two purchases cost 100 and 250, which leaves 650 of the 1000 gold.
    EXPECT_TRUE(p->buy(table[0], u));
    EXPECT_TRUE(p->buy(table[0], u));
    EXPECT_EQ(p->level(Boost::Kind::maxHp), 2);
    EXPECT_EQ(u.gold, 650);
    EXPECT_EQ(savedGold(), 650) << "the save has the gold the purchase left";
    EXPECT_EQ(p->spent(table), 350);

    // Refused, changing nothing: the third level costs 600, the revival 1000.
    u.gold = 500;
    // Writes the lowered gold first, so the later check of 500 on disk can tell a refused purchase
    // from one that saved.
    Data::save(u, Data::What::UserData);
    EXPECT_FALSE(p->buy(table[0], u));
    EXPECT_FALSE(p->buy(table[1], u));
    EXPECT_EQ(p->level(Boost::Kind::maxHp), 2);
    EXPECT_EQ(u.gold, 500);
    EXPECT_EQ(savedGold(), 500);

    // Starts again from what is on disk, so the levels cannot have come from the object still in
    // memory.
    UserData again = *UserData::fromJson(savedJson());
    auto reread = Progress::load(again);
    EXPECT_EQ(reread->levels, p->levels) << "the levels are in the file";

    // Gives back the 350 spent on top of the 500 held now, hence 850, and the levels return to 0
    // in the file as well.
    EXPECT_EQ(p->refundAll(table, u), 350);
    EXPECT_EQ(u.gold, 850);
    EXPECT_EQ(savedGold(), 850);
    EXPECT_EQ(Progress::load(u)->level(Boost::Kind::maxHp), 0);
    EXPECT_EQ(p->refundAll(table, u), 0) << "nothing left to refund";
}

TEST_F(ProgressFile, ThePurchaseAtTheTopLevelIsRefused) {
    UserData u = withGold(5000);
    auto p = Progress::load(u);
    EXPECT_TRUE(p->buy(table[1], u));
    // The 4000 gold left would cover the price of 1000 again, so only the top level can be the
    // reason for the refusal.
    EXPECT_FALSE(p->buy(table[1], u));
    EXPECT_EQ(u.gold, 4000);
    EXPECT_EQ(p->level(Boost::Kind::revival), 1);
}

TEST_F(ProgressFile, APurchaseCutShortIsSettledAgainstTheSavesGold) {
    struct Case {
        const char* what;
        float saveGold;       // what the save holds when the game starts again
        float goldAfterStart;
        int maxHpAfterStart;
    };
    // The note always says 1000 before and 900 after. A save of 1000 matches the first, so the 100
    // is taken now; 900 matches the second, so it was already taken; 42 matches neither and is
    // left alone.
    const Case cases[] = {
        {"killed before the save was written: it is written now", 1000, 900, 1},
        {"killed after the save, before the note was cleared: nothing to do", 900, 900, 1},
        {"the save is neither (replaced meanwhile): the levels stand, the save is untouched", 42, 42, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Log::clear();
        UserData u = withGold(c.saveGold);
        Data::save(u, Data::What::UserData);
        writeInterrupted(1000, 900, R"({"maxHp":1})", R"({"maxHp":0})");
        auto p = Progress::load(u);
        EXPECT_EQ(p->level(Boost::Kind::maxHp), c.maxHpAfterStart);
        EXPECT_EQ(u.gold, c.goldAfterStart);
        EXPECT_EQ(savedGold(), c.goldAfterStart);
        const auto text = engine::Files::readText(progressFile());
        ASSERT_TRUE(text);
        // A note left in the file would be compared with the gold again at the next start, after
        // the purchase had already been settled.
        EXPECT_EQ(text->find("\"move\""), std::string::npos) << "the note is cleared: " << *text;
    }
}

TEST_F(ProgressFile, AFileThatIsNotOursIsSetAsideWithOneLine) {
    // Covers text that does not parse, levels that are negative or fractional, a wrong outer type,
    // and a note whose gold is not a number.
    const char* bad[] = {"not json", R"({"upgrades":{"maxHp":-1}})", R"({"upgrades":{"maxHp":1.5}})", R"([1,2])",
                         R"({"upgrades":{},"move":{"goldBefore":"x"}})"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        engine::Log::clear();
        fs::create_directories(root);
        // Removes the copy set aside by the previous round, so that the count below is 1 for this
        // text alone.
        for (const auto& e : fs::directory_iterator(root))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos) fs::remove(e.path());
        engine::Files::writeAtomic(progressFile(), text);
        UserData u = withGold(1000);
        auto p = Progress::load(u);
        EXPECT_EQ(p->levels, Progress().levels);
        EXPECT_FALSE(fs::exists(progressFile()));
        int kept = 0;
        // Both the name and the full content must match: the bad file is moved aside unchanged,
        // not rewritten or emptied.
        for (const auto& e : fs::directory_iterator(root))
            kept += e.path().filename().string().starts_with("dataProgress.json.corrupt-") &&
                    engine::Files::readText(e.path().string()) == std::string(text);
        EXPECT_EQ(kept, 1);
        EXPECT_EQ(engine::Log::lines().size(), 1u);
        EXPECT_TRUE(p->buy(table[0], u)) << "and the shop works on the fresh file";
    }
}

// Unlike a file with bad content, one that cannot be read is not moved aside. Purchases are
// refused, and the gold stays as it was although 1000 would cover the price of 100.
TEST_F(ProgressFile, AFileThatCannotBeReadIsKeptAndNothingIsBought) {
    fs::create_directories(progressFile());   // a folder where the file belongs: read fails
    UserData u = withGold(1000);
    auto p = Progress::load(u);
    EXPECT_FALSE(p->buy(table[0], u));
    EXPECT_EQ(u.gold, 1000);
    EXPECT_TRUE(fs::is_directory(progressFile()));
    EXPECT_EQ(engine::Log::lines().size(), 1u);
}

TEST_F(ProgressFile, TheDatabaseLoadsItAfterTheUserData) {
    writeSaveJson(R"({"heroSavers":[{"heroName":0,"proficiency":0.0}],"gold":1000.0})");
    // The note matches the save's 1000 gold, so starting the database must bring it down to 900,
    // both in memory and on disk.
    writeInterrupted(1000, 900, R"({"healing":1})", R"({"healing":0})");
    DB& db = makeDB();
    ASSERT_TRUE(db.progress);
    EXPECT_EQ(db.progress->level(Boost::Kind::healing), 1);
    EXPECT_EQ(db.userData->gold, 900);
    EXPECT_EQ(savedGold(), 900);
}

TEST_F(ProgressFile, ANoteWaitsWhileTheSaveCannotBeRead) {
    fs::create_directories(fs::path(folder).parent_path());
    fs::create_symlink("/proc/self/mem", saveFile());   // reading it fails with an I/O error
    writeInterrupted(1000, 900, R"({"healing":1})", R"({"healing":0})");
    // Kept to compare the whole text later: neither loading nor the refused purchase may touch the
    // levels or the note.
    const auto before = engine::Files::readText(progressFile());
    DB& db = makeDB();
    ASSERT_TRUE(db.progress);
    EXPECT_EQ(db.progress->level(Boost::Kind::healing), 1);
    EXPECT_EQ(engine::Files::readText(progressFile()), before) << "settled later, against the real gold";
    // More than enough for the first level at 100, so the refusal comes from the unsettled note
    // and not from the price.
    db.userData->gold = 1e6f;
    EXPECT_FALSE(db.progress->buy(table[0], *db.userData));
    EXPECT_EQ(engine::Files::readText(progressFile()), before);
}
