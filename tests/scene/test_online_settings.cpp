// The online settings file: where the back end is, and the extra CA file for an https one, a path
// taken from the content folder unless it is absolute.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/io/Files.h"
#include "online/OnlineServices.h"
#include "scene/Content.h"

namespace fs = std::filesystem;

namespace {

// Writes a small online.json into a fresh temporary folder and reads it back through
// Content::loadOnline, so that the real parser decides what is accepted. The tests vary two
// things, the back end's address and an optional CA file entry, and look at the settings returned
// or the ContentError thrown. The folder is made before a test and removed after it, so no
// settings file carries over.
struct OnlineSettingsFile : ::testing::Test {
    std::string dir;
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "hordeline-online-XXXXXX").string();
        dir = ::mkdtemp(t.data());
    }
    void TearDown() override { fs::remove_all(dir); }
    // Splices caLine in raw after the backend's closing quote, so it must be empty or start with a
    // comma, or the JSON breaks.
    online::OnlineSettings load(const std::string& backend, const std::string& caLine) const {
        engine::Files::writeAtomic(dir + "/online.json",
                                   R"({"emailDomain":"players.test","testEmail":"t@players.test","testUserName":"T",)"
                                   R"("testPassword":"p","backend":")" + backend + "\"" + caLine + "}");
        return Content::loadOnline(dir);
    }
};

TEST_F(OnlineSettingsFile, TheCaFileIsTakenFromTheContentFolderUnlessAbsolute) {
    EXPECT_EQ(load("https://scores.test", "").backendCaFile, "");
    EXPECT_EQ(load("https://scores.test", R"(,"backendCaFile":"")").backendCaFile, "");
    EXPECT_EQ(load("https://scores.test", R"(,"backendCaFile":"certs/front.pem")").backendCaFile,
              dir + "/certs/front.pem");
    EXPECT_EQ(load("https://scores.test", R"(,"backendCaFile":"/etc/front.pem")").backendCaFile, "/etc/front.pem");
    EXPECT_EQ(load("https://scores.test:8443", "").backendUrl, "https://scores.test:8443");
}

TEST_F(OnlineSettingsFile, ABackendThatIsNotHttpOrHttpsIsRefused) {
    EXPECT_THROW(load("ftp://scores.test", ""), ContentError);
    EXPECT_THROW(load("scores.test", ""), ContentError);
}

}  // namespace
