// What a crash or a second copy of the game can do to the save: leftovers of an interrupted write
// are swept at start, and the save keeps its mode and its symbolic link.
#include <sys/stat.h>

#include <filesystem>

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
