/*
 * Exercises whole-file reading and writing, moving a file aside and the choice of the data folder,
 * against the real file system. The tests work inside a temporary folder that is removed at scope
 * end, and several count its entries to prove that no temporary file was left behind. Permission
 * bits, the umask and environment variables are real process or file state, so the tests that
 * change them put them back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Owns a fresh folder for one test and removes it with its contents in the destructor, also when
// an ASSERT returns early.
struct TempDir {
    std::string path;
    TempDir() {
        // mkdtemp replaces the six X characters in place, so it needs a mutable string and not a
        // literal.
        std::string t = (fs::temp_directory_path() / "hordeline-io-XXXXXX").string();
        path = ::mkdtemp(t.data());
    }
    ~TempDir() { fs::remove_all(path); }
    // Counts direct entries only; the default-made iterator given by {} is the end of the walk.
    std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(path), {})); }
};
}  // namespace

TEST(Files, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporary) {
    TempDir d;
    const std::string f = d.path + "/save";
    EXPECT_FALSE(Files::exists(f));
    ASSERT_TRUE(Files::writeAtomic(f, "a much longer first content"));
    // Shorter than the first write, so any tail left over from the old content would show up in
    // the read.
    ASSERT_TRUE(Files::writeAtomic(f, "short"));
    EXPECT_EQ(Files::readText(f), "short");
    EXPECT_EQ(d.entries(), 1u) << "the temporary is renamed over the target";
    EXPECT_TRUE(Files::exists(f));
    EXPECT_FALSE(Files::exists(d.path)) << "a folder is not a file";
}

TEST(Files, FailedAtomicWriteKeepsTheOldContent) {
    TempDir d;
    const std::string f = d.path + "/save";
    ASSERT_TRUE(Files::writeAtomic(f, "old"));
    ::chmod(d.path.c_str(), 0500);   // the folder takes no new file
    // The result is kept and checked after the mode is back, because TempDir cannot delete entries
    // from a folder without write permission.
    const bool wrote = Files::writeAtomic(f, "new");
    ::chmod(d.path.c_str(), 0700);
    // Root passes over permission bits, so for it the write may succeed and there is nothing to
    // check.
    if (::geteuid() != 0) {
        EXPECT_FALSE(wrote);
        EXPECT_EQ(Files::readText(f), "old");
    }
    EXPECT_FALSE(Files::writeAtomic(d.path + "/no/such/folder/file", "x"));
}

TEST(Files, ReadTextIsByteExactAndNoneWhenMissing) {
    TempDir d;
    // The explicit length 6 keeps the zero byte and what follows it; without it the string would
    // end after "a".
    std::string bytes("a\0b\r\n\xff", 6);
    ASSERT_TRUE(Files::writeAtomic(d.path + "/b", bytes));
    EXPECT_EQ(Files::readText(d.path + "/b"), bytes);
    EXPECT_FALSE(Files::readText(d.path + "/missing"));
}

TEST(Files, AtomicWriteKeepsTheModeOfTheFileItReplacesAndGivesNewOnesTheUmask) {
    TempDir d;
    const std::string f = d.path + "/save";
    // The umask belongs to the whole process, so the old one is kept and put back before the later
    // writes.
    const mode_t old = ::umask(027);
    ASSERT_TRUE(Files::writeAtomic(f, "new"));
    struct stat st {};
    ::stat(f.c_str(), &st);
    // The usual 0666 for new files, less the umask 027, leaves 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "a new file as the umask allows";
    ::umask(old);
    ::chmod(f.c_str(), 0600);
    ASSERT_TRUE(Files::writeAtomic(f, "newer"));
    ::stat(f.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "a private file stays private";

    // A file for the user only (an identity) is made so, and an older, wider one is narrowed.
    const std::string secret = d.path + "/secret";
    ASSERT_TRUE(Files::writeAtomic(secret, "id", nullptr, 0600));
    ::stat(secret.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ::chmod(secret.c_str(), 0644);
    // The file now stands at 0644 and the call asks for 0600: the asked mode wins over the rule
    // that a replaced file keeps its own.
    ASSERT_TRUE(Files::writeAtomic(secret, "id2", nullptr, 0600));
    ::stat(secret.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "never wider than asked";
}

TEST(Files, AtomicWriteGoesThroughSymbolicLinksToTheirTarget) {
    TempDir d;
    fs::create_directories(d.path + "/real");
    const std::string target = d.path + "/real/file";
    fs::create_symlink("real/file", d.path + "/link");   // relative, and dangling at first
    // The first write has to create the missing target, the second to replace it. Renaming a
    // temporary over the link's own path would turn the link into a plain file and leave real/file
    // untouched.
    ASSERT_TRUE(Files::writeAtomic(d.path + "/link", "one"));
    ASSERT_TRUE(Files::writeAtomic(d.path + "/link", "two"));
    EXPECT_TRUE(fs::is_symlink(d.path + "/link"));
    EXPECT_EQ(Files::readText(target), "two");
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path + "/real"), {}), 1) << "no temporary left";
}

TEST(Files, AFailedAtomicWriteSaysWhy) {
    TempDir d;
    std::string why;
    EXPECT_FALSE(Files::writeAtomic(d.path + "/no/such/folder/file", "x", &why));
    EXPECT_NE(why.find("No such file or directory"), std::string::npos) << why;
    fs::create_directories(d.path + "/taken");
    why.clear();
    // The target is a folder, which a file cannot replace, so the failure comes from the target
    // itself and not from a missing parent.
    EXPECT_FALSE(Files::writeAtomic(d.path + "/taken", "x", &why));
    EXPECT_NE(why.find("directory"), std::string::npos) << why;
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path), {}), 1) << "no temporary left";
}

TEST(Files, ReadTextIsAllOrNothingWithinItsLimit) {
    TempDir d;
    const std::string f = d.path + "/f";
    ASSERT_TRUE(Files::writeAtomic(f, std::string(1000, 'x')));
    std::string why;
    // The limit is inclusive: 1000 bytes pass a limit of 1000 and fail one of 999.
    EXPECT_EQ(Files::readText(f, 1000, &why), std::string(1000, 'x'));
    EXPECT_FALSE(Files::readText(f, 999, &why)) << "one byte over the limit is refused, not cut";
    EXPECT_EQ(why, "larger than 999 bytes");
    why.clear();
    // On Linux a folder can be opened for reading and fails only at the read, so that later error
    // has to be reported too.
    EXPECT_FALSE(Files::readText(d.path, 1000, &why)) << "a folder reads as nothing, not as empty text";
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(Files::readText(d.path + "/missing", 1000, &why));
    EXPECT_NE(why.find("No such file"), std::string::npos) << why;
}

TEST(Files, MoveAsideKeepsTheFileBesideTheOriginal) {
    TempDir d;
    const std::string f = d.path + "/UserDatatxt";
    ASSERT_TRUE(Files::writeAtomic(f, "junk"));
    auto moved = Files::moveAside(f, ".corrupt-1");
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, f + ".corrupt-1");
    EXPECT_FALSE(Files::exists(f));
    EXPECT_EQ(Files::readText(*moved), "junk");
    // The first move took the file away, so a second one has no source and returns nothing.
    EXPECT_FALSE(Files::moveAside(f, ".again"));
}

TEST(DataFolder, XdgDataHomeElseHomeElseOverride) {
    TempDir d;
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // The texts are copied because setenv may invalidate what getenv returned; afterwards the old
    // pointers serve only to tell whether a variable was set.
    std::string keepXdg = oldXdg ? oldXdg : "", keepHome = oldHome ? oldHome : "";

    DataFolder::setApplication("Hordeline");
    DataFolder::setOverride("");
    ::setenv("XDG_DATA_HOME", (d.path + "/xdg/").c_str(), 1);
    EXPECT_EQ(DataFolder::path(), d.path + "/xdg/Hordeline");
    EXPECT_TRUE(fs::is_directory(d.path + "/xdg/Hordeline")) << "made on first use";

    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    ::setenv("HOME", d.path.c_str(), 1);
    // A relative XDG_DATA_HOME is passed over, as the XDG rules ask, and the path falls back to
    // HOME.
    EXPECT_EQ(DataFolder::path(), d.path + "/.local/share/Hordeline");

    DataFolder::setOverride(d.path + "/mine//");
    EXPECT_EQ(DataFolder::path(), d.path + "/mine") << "no trailing slash: files beside it append directly";
    DataFolder::setOverride("");

    if (oldXdg) ::setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    if (oldHome) ::setenv("HOME", keepHome.c_str(), 1);
}
