// What a crash or a second copy of the game can do to the save: leftovers of an interrupted write
// are swept at start, and the save keeps its mode and its symbolic link.
#include <sys/stat.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "DataFixture.h"

namespace fs = std::filesystem;

using SaveDurability = DataFixture;

TEST_F(SaveDurability, StaleTemporariesOfTheSaveAreRemovedAtStart) {
    const std::string ours[] = {saveFile() + ".tmp-Ab12Cd", saveFile() + ".tmp-zz_9zz"};
    const std::string others[] = {saveFile() + ".tmp-toolong1", saveFile() + ".corrupt-20260101-000000",
                                  root + "/other.tmp-abcdef", saveFile() + "x.tmp-abcdef"};
    fs::create_directories(folder);
    for (const auto& f : ours) ASSERT_TRUE(engine::Files::writeAtomic(f, "half a sa"));
    for (const auto& f : others) ASSERT_TRUE(engine::Files::writeAtomic(f, "not ours"));
    makeDB();
    for (const auto& f : ours) EXPECT_FALSE(fs::exists(f)) << f;
    for (const auto& f : others) EXPECT_TRUE(fs::exists(f)) << f;
    EXPECT_TRUE(engine::Files::exists(saveFile()));
}

TEST_F(SaveDurability, StaleTemporariesAreRemovedBesideTheFileTheSavesLinkLeadsTo) {
    fs::create_directories(folder);
    fs::create_directories(root + "/elsewhere");
    const std::string target = root + "/elsewhere/real-save";
    ASSERT_TRUE(engine::Files::writeAtomic(target, engine::Base64::encode("{\"gold\":5.0}")));
    fs::create_symlink(target, saveFile());
    const std::string leftover = target + ".tmp-Ab12Cd", other = root + "/elsewhere/other.tmp-Ab12Cd";
    ASSERT_TRUE(engine::Files::writeAtomic(leftover, "half a sa"));
    ASSERT_TRUE(engine::Files::writeAtomic(other, "not ours"));
    makeDB();
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(engine::Files::readText(target), engine::Base64::encode("{\"gold\":5.0}"));
}

TEST_F(SaveDurability, ASaveThatIsASymbolicLinkStaysOneAndKeepsItsMode) {
    fs::create_directories(root + "/elsewhere");
    const std::string target = root + "/elsewhere/real-save";
    ASSERT_TRUE(engine::Files::writeAtomic(target, engine::Base64::encode("{\"gold\":5.0}")));
    ::chmod(target.c_str(), 0600);
    fs::create_symlink(target, saveFile());
    UserData u;
    u.gold = 7;
    Data::save(u, Data::What::UserData);
    EXPECT_TRUE(fs::is_symlink(saveFile())) << "written through the link, not over it";
    EXPECT_EQ(engine::Files::readText(target), engine::Base64::encode(u.toJson()));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(SaveDurability, AFailedSaveSaysWhy) {
    engine::DataFolder::setOverride(root + "/data");
    fs::create_directories(saveFile());   // a folder where the save belongs cannot be replaced by a file
    Data::save(UserData{}, Data::What::UserData);
    ASSERT_EQ(engine::Log::lines().size(), 1u);
    const std::string line = engine::Log::lines()[0];
    EXPECT_NE(line.find("save failed: " + saveFile() + ": "), std::string::npos) << line;
    EXPECT_GT(line.size(), ("save failed: " + saveFile() + ": ").size() + 3) << line;
}

TEST_F(SaveDurability, ASaveThatCannotBeReadIsLeftInPlaceAndNeverSavedOver) {
    // Only a file read whole that does not parse is corrupt. One that cannot be read (an I/O
    // error, no permission) may be a good save on a bad day: it stays, and nothing writes over it.
    struct Unreadable {
        const char* what;
        std::function<void(const std::string& save)> make;
    };
    std::vector<Unreadable> cases = {
        // Reading /proc/self/mem at its start fails with an I/O error, though it is a regular file.
        {"an I/O error", [](const std::string& save) { fs::create_symlink("/proc/self/mem", save); }},
        // What is not a regular file is never replaced by one: a FIFO, through a link or not, a folder.
        {"a link to a FIFO", [this](const std::string& save) {
             ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0600), 0);
             fs::create_symlink(folder + "/fifo", save);
         }},
        {"a FIFO", [](const std::string& save) { ASSERT_EQ(::mkfifo(save.c_str(), 0600), 0); }},
        {"a link to a folder", [this](const std::string& save) {
             fs::create_directories(folder + "/inner");
             fs::create_symlink(folder + "/inner", save);
         }},
    };
    if (::geteuid() != 0)   // the superuser reads any file
        cases.push_back({"no permission", [](const std::string& save) {
                             ASSERT_TRUE(engine::Files::writeAtomic(save, engine::Base64::encode("{\"gold\":9.0}")));
                             ::chmod(save.c_str(), 0);
                         }});
    for (const Unreadable& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root);
        fs::create_directories(folder);
        engine::Log::clear();
        c.make(saveFile());
        const auto before = fs::symlink_status(saveFile());
        const auto beforeTarget = fs::status(saveFile());

        engine::World w;
        DB& db = w.createObject("DB").addComponent<DB>();
        ASSERT_TRUE(db.userData) << "the game plays on";
        EXPECT_EQ(db.userData->heroSavers.size(), 1u) << "with the data of a first start";
        ASSERT_EQ(engine::Log::lines().size(), 1u) << "and says so in one line";
        EXPECT_NE(engine::Log::lines()[0].find(saveFile()), std::string::npos) << engine::Log::lines()[0];

        db.userData->gold = 500;
        Data::save(*db.userData, Data::What::UserData);   // the results screen, the roster, the settings
        const auto after = fs::symlink_status(saveFile());
        EXPECT_EQ(after.type(), before.type()) << "left where it is";
        EXPECT_EQ(after.permissions(), before.permissions());
        EXPECT_EQ(fs::status(saveFile()).type(), beforeTarget.type()) << "and so is what a link leads to";
        EXPECT_EQ(engine::Log::lines().size(), 1u) << "the save said nothing more";
        int files = 0;
        for (const auto& e : fs::directory_iterator(root)) files += e.path().filename() != "data";
        EXPECT_EQ(files, 1) << "nothing set aside, nothing written beside it";
    }
}

TEST_F(SaveDurability, ASaveFarTooLargeIsSetAsideUnread) {
    fs::create_directories(folder);
    const std::string huge(2u << 20, 'A');   // Base64 of zero bytes, two megabytes of it
    ASSERT_TRUE(engine::Files::writeAtomic(saveFile(), huge));
    engine::World w;
    DB& db = w.createObject("DB").addComponent<DB>();
    ASSERT_TRUE(db.userData);
    ASSERT_EQ(engine::Log::lines().size(), 1u);
    EXPECT_NE(engine::Log::lines()[0].find("larger than 1048576 bytes"), std::string::npos) << engine::Log::lines()[0];
    EXPECT_LT(fs::file_size(saveFile()), 1000u) << "a first start's save took its place";
}
