// The name a device's player shows before choosing one: made from the player's random id, the
// same on every start, a name the back end takes, and never the machine's login.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "online/GeneratedName.h"
#include "online/LocalSignIn.h"
#include "service/Validation.h"

namespace {

// The ids are fixed multiples, "0ab", "7919ab", "15838ab" and so on, so each run tests the same
// 200. Every name must come out equal on a second call and pass the back end's own check, whose
// empty string means no complaint.
TEST(GeneratedName, IsStableAcceptedAndSpreadOverManyIds) {
    std::set<std::string> names;
    for (int i = 0; i < 200; ++i) {
        const std::string id = std::to_string(i * 7919) + "ab";
        const std::string n = online::generatedName(id);
        EXPECT_EQ(n, online::generatedName(id));
        EXPECT_EQ(backend::Validation::name(n), "") << n;
        names.insert(n);
    }
    EXPECT_GT(names.size(), 150u) << "few ids share a name";
}

TEST(GeneratedName, TheDeviceSignInShowsItInsteadOfTheLogin) {
    // The process id in the file name keeps test runs going on side by side from sharing an
    // identity.
    const auto file = std::filesystem::temp_directory_path() / ("hordeline-name-id-" + std::to_string(::getpid()));
    std::filesystem::remove(file);
    std::string first;
    // Both starts use the same file: the first finds none, the second finds the identity the first
    // one left.
    for (int start = 0; start < 2; ++start) {
        online::LocalSignIn s(file.string());
        bool ok = false;
        s.authenticate([&ok](bool success, const std::string&) { ok = success; });
        s.deliverAnswers(1.0);
        ASSERT_TRUE(ok);
        EXPECT_EQ(s.userName(), online::generatedName(s.userId()));
        // A user id without an account entry gives null here, and the login comparison is then
        // left out.
        if (const passwd* pw = ::getpwuid(::getuid())) {
            EXPECT_EQ(s.userName().find(pw->pw_name), std::string::npos);
        }
        if (start == 0) {
            first = s.userName();
        } else {
            EXPECT_EQ(s.userName(), first) << "the same name on the next start";
        }
    }
    std::filesystem::remove(file);
    EXPECT_EQ(online::LocalSignIn(file.string(), "Mia").userName(), "Mia") << "a chosen name wins";
}

}  // namespace
