// The desktop settings' own file beside the save: written whole and atomically, read back as
// written, a bad file kept aside with one line, an unreadable one never written over, the save
// itself left byte for byte as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "DataFixture.h"
#include "data/Settings.h"
#include "engine/audio/Mixer.h"

namespace {

namespace fs = std::filesystem;
using engine::Key;

// Adds the settings path to the save fixture. The name follows the folder text with no separator,
// so the file and its set-aside copies lie in root under names that begin with dataSettings.json.
class SettingsFileTest : public DataFixture {
protected:
    std::string file() const { return folder + "Settings.json"; }
    int corruptCopies() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(root))
            n += e.path().filename().string().starts_with("dataSettings.json.corrupt-");
        return n;
    }
};

TEST_F(SettingsFileTest, WhatIsSavedIsReadBackAndTheSaveStaysByteForByte) {
    DB& db = makeDB();
    const std::string save = *engine::Files::readText(saveFile());
    EXPECT_FALSE(engine::Files::exists(file())) << "nothing written until a setting changes";
    Settings s = db.settings;
    // MoveUp leaves W first, so Skill then takes a free key. In the opposite order, binding W to
    // Skill would swap and hand Space to MoveUp.
    ASSERT_TRUE(s.bind(Settings::Action::MoveUp, Key::I));
    ASSERT_TRUE(s.bind(Settings::Action::Skill, Key::W));   // the key MoveUp gave up
    // The volumes and damageFlashes are set away from their default of 100, so a field lost on the
    // way would show.
    s.masterVolume = 40;
    s.musicVolume = 0;
    s.effectsVolume = 70;
    s.calmEffects = true;
    s.damageFlashes = 50;
    s.vibration = false;              // both away from their defaults
    s.damageNumbers = false;
    s.leaveFullScreenInMenu = true;
    SettingsFile::save(s);
    EXPECT_EQ(SettingsFile::path(), file());
    const Settings back = SettingsFile::load();
    EXPECT_EQ(back.keys, s.keys);
    EXPECT_EQ(back.masterVolume, 40);
    EXPECT_EQ(back.musicVolume, 0);
    EXPECT_EQ(back.effectsVolume, 70);
    EXPECT_TRUE(back.calmEffects);
    EXPECT_EQ(back.damageFlashes, 50);
    EXPECT_FALSE(back.vibration);
    EXPECT_FALSE(back.damageNumbers);
    EXPECT_TRUE(back.leaveFullScreenInMenu);
    EXPECT_EQ(*engine::Files::readText(saveFile()), save);
    EXPECT_TRUE(engine::Log::lines().empty());
}

// Skill starts on Space and MoveUp on W, so giving W to Skill hands MoveUp the Space it left.
TEST_F(SettingsFileTest, BindingSwapsSoNoKeyDoesTwoThingsAndFixedKeysAreRefused) {
    Settings s;
    ASSERT_TRUE(s.bind(Settings::Action::Skill, Key::W));   // W moved up
    EXPECT_EQ(s.key(Settings::Action::Skill), Key::W);
    EXPECT_EQ(s.key(Settings::Action::MoveUp), Key::Space);
    // A refused bind returns false and changes nothing, so Pause is still on P after all seven
    // attempts. Count is the one entry here that is no real key.
    for (Key fixed : {Key::Up, Key::Left, Key::Escape, Key::Enter, Key::F11, Key::PadSouth, Key::Count})
        EXPECT_FALSE(s.bind(Settings::Action::Pause, fixed)) << engine::keyName(fixed);
    EXPECT_EQ(s.key(Settings::Action::Pause), Key::P);
}

TEST_F(SettingsFileTest, AFileThatIsNotSettingsIsKeptAsideWithOneLineAndTheDefaultsPlay) {
    for (const char* bad : {"", "not json", "[1, 2]", "{\"keys\": ", "\"volumes\""}) {
        SCOPED_TRACE(bad);
        fs::remove_all(root);
        fs::create_directories(folder);
        engine::Log::clear();
        // The temporary stream is destroyed at the end of the statement, which closes the file
        // before load reads it.
        std::ofstream(file()) << bad;
        const Settings s = SettingsFile::load();
        EXPECT_EQ(s.keys, Settings{}.keys);
        EXPECT_EQ(s.masterVolume, 100);
        // The bad file is moved, not copied, which leaves the name free for the save further down.
        EXPECT_FALSE(engine::Files::exists(file()));
        EXPECT_EQ(corruptCopies(), 1);
        ASSERT_EQ(engine::Log::lines().size(), 1u);
        EXPECT_NE(engine::Log::lines()[0].find("kept as"), std::string::npos) << engine::Log::lines()[0];
        SettingsFile::save(s);   // the next change writes a fresh file
        EXPECT_TRUE(engine::Files::exists(file()));
    }
}

// Fields are judged one by one, so k for skill and 30 for music still apply beside the bad ones.
// The up key cannot be bound, 150 and 42 are not accepted levels, and the numbers 0 and 1 do not
// pass as booleans.
TEST_F(SettingsFileTest, AWrongFieldTakesItsDefaultAndUnknownMembersAreKept) {
    fs::create_directories(folder);
    std::ofstream(file()) << R"({"keys": {"moveUp": "nosuchkey", "skill": "k", "pause": "up"},
                               "volumes": {"master": 150, "music": 30, "effects": "loud"},
                               "damageFlashes": 42, "calmEffects": true, "displayName": "Ann",
                               "vibration": "no", "damageNumbers": 0, "leaveFullScreenInMenu": 1})";
    const Settings s = SettingsFile::load();
    EXPECT_EQ(s.key(Settings::Action::MoveUp), Key::W);
    EXPECT_EQ(s.key(Settings::Action::Skill), Key::K);
    EXPECT_EQ(s.key(Settings::Action::Pause), Key::P);
    EXPECT_EQ(s.masterVolume, 100);
    EXPECT_EQ(s.musicVolume, 30);
    EXPECT_EQ(s.effectsVolume, 100);
    EXPECT_EQ(s.damageFlashes, 100);
    EXPECT_TRUE(s.calmEffects);
    EXPECT_TRUE(s.vibration);
    EXPECT_TRUE(s.damageNumbers);
    EXPECT_FALSE(s.leaveFullScreenInMenu);
    EXPECT_EQ(corruptCopies(), 0) << "a settings file with a bad field is still the player's";
    // The eight bad fields share a single line, which must name each of them.
    ASSERT_EQ(engine::Log::lines().size(), 1u);
    for (const char* named : {"keys.moveUp", "keys.pause", "volumes.master", "volumes.effects", "damageFlashes",
                              "vibration", "damageNumbers", "leaveFullScreenInMenu"})
        EXPECT_NE(engine::Log::lines()[0].find(named), std::string::npos) << named;
    SettingsFile::save(s);
    EXPECT_NE(engine::Files::readText(file())->find("\"displayName\": \"Ann\""), std::string::npos);
}

// Neither action wins the shared j: they return to W and S, while skill keeps the e it was given.
TEST_F(SettingsFileTest, TwoActionsOnOneKeyInAnEditedFileKeepTheirDefaults) {
    fs::create_directories(folder);
    std::ofstream(file()) << R"({"keys": {"moveUp": "j", "moveDown": "j", "skill": "e"}})";
    const Settings s = SettingsFile::load();
    EXPECT_EQ(s.key(Settings::Action::MoveUp), Key::W);
    EXPECT_EQ(s.key(Settings::Action::MoveDown), Key::S);
    EXPECT_EQ(s.key(Settings::Action::Skill), Key::E);

    // The pair's defaults would meet a key the file gave another action: none of its keys is taken.
    std::ofstream(file()) << R"({"keys": {"moveUp": "a", "skill": "w"}})";
    // Here moveUp on a meets the default of an action the file leaves out. Sending moveUp back to
    // W would then collide with skill, which the file put on w, so the whole default set is used.
    const Settings t = SettingsFile::load();
    EXPECT_EQ(t.keys, Settings{}.keys);
}

// Reroll and Skip are absent from these files. They get R and X if the file has not used them; in
// the second case skill holds r and pause holds x, so Reroll gets Space, which Skill left, and
// Skip gets Tab. The keys named in the file do not move.
TEST_F(SettingsFileTest, AFileFromBeforeTheRerollAndSkipKeysKeepsItsOwnKeys) {
    fs::create_directories(folder);
    const struct {
        const char* keys;
        Key skill, pause, reroll, skip;
    } cases[] = {
        {R"("skill": "k", "pause": "p")", Key::K, Key::P, Key::R, Key::X},   // the new defaults are free
        {R"("skill": "r", "pause": "x")", Key::R, Key::X, Key::Space, Key::Tab},   // taken: the first free keys
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        std::ofstream(file()) << R"({"keys": {"moveUp": "w", "moveDown": "s", "moveLeft": "a", "moveRight": "d", )"
                              << c.keys << "}}";
        const Settings s = SettingsFile::load();
        EXPECT_EQ(s.key(Settings::Action::Skill), c.skill);
        EXPECT_EQ(s.key(Settings::Action::Pause), c.pause);
        EXPECT_EQ(s.key(Settings::Action::Reroll), c.reroll);
        EXPECT_EQ(s.key(Settings::Action::Skip), c.skip);
        EXPECT_EQ(s.key(Settings::Action::MoveUp), Key::W);
    }
}

TEST_F(SettingsFileTest, LeftoversOfAnInterruptedWriteAreRemovedAndAnUnreadableFileIsNeverWrittenOver) {
    fs::create_directories(folder);
    // The infix has to be .tmp- for this to be the file that the check below looks for. No
    // settings file exists yet, so load sweeps the leftover and gives the defaults.
    std::ofstream(file() + engine::Files::kTemporaryInfix.data() + "abc123") << "{\"vol";
    EXPECT_EQ(SettingsFile::load().masterVolume, 100);
    EXPECT_FALSE(engine::Files::exists(file() + ".tmp-abc123"));
    fs::create_symlink("/proc/self/mem", file());   // a read error, though a regular file
    const Settings s = SettingsFile::load();
    EXPECT_EQ(s.masterVolume, 100);
    SettingsFile::save(s);
    // Replacing the name would turn the link into a regular file, so both the link and where it
    // points are checked.
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(fs::read_symlink(file()), "/proc/self/mem");
    // Unreadable is not corrupt: content that could not be read cannot be judged, so no copy is
    // set aside.
    EXPECT_EQ(corruptCopies(), 0);
}

TEST_F(SettingsFileTest, TheVolumesReachTheMixersBusesAndTheMusicSwitchStillMutesMusic) {
    engine::Mixer mixer;
    // The mixer joins the world before the DB starts, because that start passes the loaded volumes
    // to the buses.
    world.addSystem(mixer);
    fs::create_directories(folder);
    std::ofstream(file()) << R"({"volumes": {"master": 50, "music": 40, "effects": 80}})";
    makeDB();
    // A bus gain is the master volume times its own, as fractions of 100: 50 and 40 give 0.2, 50
    // and 80 give 0.4.
    EXPECT_FLOAT_EQ(mixer.busGain(engine::AudioBus::Music), 0.5f * 0.4f);
    EXPECT_FLOAT_EQ(mixer.busGain(engine::AudioBus::Effects), 0.5f * 0.8f);
    // The switch zeroes the music bus whatever its volume and leaves the effects at 0.4.
    mixer.setMusicOn(false);
    EXPECT_FLOAT_EQ(mixer.busGain(engine::AudioBus::Music), 0);
    EXPECT_FLOAT_EQ(mixer.busGain(engine::AudioBus::Effects), 0.4f);
}

}  // namespace
