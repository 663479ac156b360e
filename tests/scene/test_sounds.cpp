// The sound bank as authored: every clip the scene plays exists and behaves (effects end before
// their player is recycled, tunes loop without a click), a broken bank stops the game with one
// line naming the file and the entry, and every text of the tables reads in all three languages.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/ui/FontFace.h"
#include "engine/ui/Text.h"
#include "engine/io/Files.h"
#include "run/InGameManager.h"
#include "scene/Content.h"
#include "scene/run/PitchJitter.h"
#include "scene/Sounds.h"
#include "../run/RunTestScene.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Loads the shipped sound bank and judges its clips by their samples: loudness, length and silence
// at the ends. Clips are synthesized on demand, so a test calls prepare, or plays the clip through
// a mixer, before it reads samples. The offline mixer has no device; the tests call sync to pass
// on the state of the sources and mix to pull blocks. Other tests break a copied bank and read the
// error, or start a run and look for the sources that are playing. The translated texts of the
// tables and the fonts that draw them are checked here as well.
Sounds& authoredBank(engine::World& w) {
    auto& s = w.createObject("SoundBank", nullptr, false).addComponent<Sounds>();
    s.load(Content::defaultAssetsDir());
    return s;
}

// Gives the largest absolute sample in the half-open range from from to to. An end beyond the clip
// is cut to its size, and an empty range gives 0.
float peak(const engine::AudioClip& c, std::size_t from, std::size_t to) {
    float m = 0;
    for (std::size_t i = from; i < to && i < c.samples.size(); ++i) m = std::max(m, std::fabs(c.samples[i]));
    return m;
}

/// The authored bank in a World whose mixer plays offline, pulled by the test.
struct OfflineBank {
    engine::World w;
    engine::Mixer mixer;
    const Sounds* bank = nullptr;
    OfflineBank() {
        w.addSystem(mixer);
        // The output rate is fixed here, and the loop test relies on the same 48000 when it turns
        // a clip's length into frames.
        mixer.openOffline(48000);
        bank = &authoredBank(w);
    }
};

}  // namespace

TEST(SoundBank, EveryEffectIsAShortAudibleSoundThatEndsBeforeItsPlayerIsRecycled) {
    engine::World w;
    const Sounds& s = authoredBank(w);
    for (const char* name : Sounds::kEffects) {
        const engine::AudioClip* c = s.clip(name);
        ASSERT_NE(c, nullptr) << name;
        // Synthesizes the samples. Without it the vector could still be empty, and taking its last
        // element below would be undefined.
        c->prepare();
        EXPECT_GT(peak(*c, 0, c->samples.size()), 0.05f) << name << " is too quiet to hear";
        EXPECT_LE(peak(*c, 0, c->samples.size()), 1.0f) << name;
        // The sound player goes back to its pool after 0.5 s and would cut a longer sound.
        EXPECT_LT(c->length(), 0.5f) << name;
        EXPECT_LT(std::fabs(c->samples.back()), 0.01f) << name << " ends on a click";
    }
}

TEST(SoundBank, ClipsKnowTheirLengthAtLoadAndAreSynthesizedAtTheirFirstPlay) {
    OfflineBank measured;
    ASSERT_FALSE(measured.bank->clips().empty());
    for (const engine::AudioClip& c : measured.bank->clips()) {
        EXPECT_FALSE(c.prepared()) << c.name << ": nothing is made at load";
        // Length and frame count are read before the synthesis, so that the comparison sets the
        // measured values against the made ones.
        const std::size_t frames = c.frames();
        const float length = c.length();
        c.prepare();
        EXPECT_EQ(c.samples.size(), frames) << c.name << ": the measured length is the synthesized one";
        EXPECT_EQ(c.length(), length) << c.name;
    }
    // Through the mixer: a fresh bank's clip is made when a source plays it, not before.
    OfflineBank fresh;
    auto& speaker = fresh.w.createObject("Speaker").addComponent<engine::AudioSource>();
    speaker.clip = fresh.bank->clip("hit");
    ASSERT_NE(speaker.clip, nullptr);
    // A sync with the source not yet playing must leave the clip unmade. The second sync, after
    // play, is the one that makes it.
    fresh.mixer.sync();
    EXPECT_FALSE(speaker.clip->prepared()) << "not playing yet";
    speaker.play();
    fresh.mixer.sync();
    EXPECT_TRUE(speaker.clip->prepared());
    // The output is interleaved stereo, so 512 frames need 1024 floats.
    std::vector<float> out(2 * 512);
    fresh.mixer.mix(out.data(), 512);
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.01f) << "and it sounds";
    EXPECT_FALSE(fresh.bank->clip("run")->prepared()) << "a tune nobody played stays unmade";
}

TEST(SoundBank, BothTunesLoopWithoutAClick) {
    engine::World w;
    const Sounds& s = authoredBank(w);
    for (const char* name : Sounds::kTunes) {
        const engine::AudioClip* c = s.clip(name);
        ASSERT_NE(c, nullptr) << name;
        c->prepare();
        ASSERT_GT(c->length(), 4.0f) << name << " is too short to loop pleasantly";
        const std::size_t n = c->samples.size();
        const float loud = peak(*c, 0, n);
        EXPECT_GT(loud, 0.1f) << name << " is too quiet to hear";
        // A loop clicks where the last sample jumps to the first: both sit at silence, and the
        // sound fades in and out over the first and last milliseconds rather than starting there.
        EXPECT_LT(std::fabs(c->samples.front()), 0.005f) << name;
        EXPECT_LT(std::fabs(c->samples.back()), 0.005f) << name;
        EXPECT_LT(std::fabs(c->samples.back() - c->samples.front()), 0.005f) << name;
        // The number of samples in a millisecond, 48 at a rate of 48000. Over that stretch at
        // either end the tune must stay below half its own peak.
        const std::size_t ms = static_cast<std::size_t>(c->sampleRate / 1000);
        EXPECT_LT(peak(*c, n - ms, n), 0.5f * loud) << name << " is cut off at its end";
        EXPECT_LT(peak(*c, 0, ms), 0.5f * loud) << name << " starts at full level";
        EXPECT_LE(loud, 1.0f) << name;
    }
}

TEST(SoundBank, TunesPlayedLoopingByTheMixerRunOnAcrossTheSeamWithoutAJump) {
    for (const char* name : Sounds::kTunes) {
        // A rig of its own for each tune, so that the frame count starts at zero and the first
        // tune cannot sound in the second's output.
        OfflineBank rig;
        engine::World& w = rig.w;
        engine::Mixer& mixer = rig.mixer;
        const Sounds& bank = *rig.bank;
        auto& src = w.createObject("Music").addComponent<engine::AudioSource>();
        src.clip = bank.clip(name);
        ASSERT_NE(src.clip, nullptr) << name;
        src.loop = true;
        src.bus = engine::AudioBus::Music;
        src.play();
        // Pull blocks as the device would, past the first loop, and watch the frames about the seam:
        // the waves themselves may step (a square does), but the wrap must land on silence.
        const auto seam = static_cast<long>(src.clip->length() * 48000.0f);
        std::vector<float> around;
        std::vector<float> block(2 * 512);
        // Runs at least 2048 frames beyond the seam in blocks of 512, so the wrap lies well inside
        // what is pulled.
        for (long done = 0; done < seam + 2048; done += 512) {
            mixer.sync();
            mixer.mix(block.data(), 512);
            // The frame's place in the whole output is done + i, and its left sample sits at 2 * i
            // in the block. With a seam at 240000, the frames 239996 to 240004 would be kept.
            for (long i = 0; i < 512; ++i)
                if (std::labs(done + i - seam) <= 4) around.push_back(block[static_cast<std::size_t>(2 * i)]);
        }
        mixer.sync();
        EXPECT_TRUE(src.isPlaying()) << name;
        // Four frames on each side and the seam itself make nine. Fewer would mean the loop above
        // missed the seam, and the checks below would prove little.
        ASSERT_EQ(around.size(), 9u) << name;
        float jump = 0;
        for (std::size_t i = 1; i < around.size(); ++i) jump = std::max(jump, std::fabs(around[i] - around[i - 1]));
        EXPECT_LT(jump, 0.02f) << name << " clicks at its loop";
        for (float v : around) EXPECT_LT(std::fabs(v), 0.02f) << name << " sounds across its loop";
        mixer.close();
    }
}

TEST(SoundBank, TheRunHandsTheBanksClipsToTheManager) {
    runtest::RunTestScene scene;
    engine::GameObject* bankOb = scene.world.find("SoundBank");
    ASSERT_NE(bankOb, nullptr);
    const Sounds* bank = bankOb->getComponent<Sounds>();
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(scene.ig->coinAud, bank->clip("coin"));
    EXPECT_EQ(scene.ig->HitAud, bank->clip("hit"));
    EXPECT_EQ(scene.ig->skillAud, bank->clip("skill"));
    EXPECT_EQ(scene.ig->hurtAud, bank->clip("hurt"));
    // Two null pointers would also compare equal, so one clip is checked to be there.
    EXPECT_NE(scene.ig->coinAud, nullptr);
}

namespace {

// Gives each test a private copy of the assets in which the sound file can be broken. The shipped
// files stay untouched and the copy goes away afterwards.
struct BrokenBank : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "hordeline-sounds-XXXXXX").string();
        dir = ::mkdtemp(t.data());
        fs::copy(Content::defaultAssetsDir(), dir, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path file() const { return dir / Sounds::kFile; }
    // Parses the file, lets the caller change the JSON and writes it back. The file has to be
    // valid JSON at that point, so cut-off text is written directly instead.
    void edit(const std::function<void(json&)>& change) {
        json j = json::parse(*engine::Files::readText(file().string()));
        change(j);
        engine::Files::writeAtomic(file().string(), j.dump());
    }
    // Loads the bank into a new world and gives the error's text, or an empty string if the bank
    // was accepted. An accepted bank then fails the search for the file name.
    std::string error() {
        engine::World w;
        try {
            w.createObject("SoundBank", nullptr, false).addComponent<Sounds>().load(dir.string());
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }
};

}  // namespace

TEST_F(BrokenBank, IsRefusedWithTheFileAndTheEntry) {
    struct Case {
        const char* what;
        std::function<void(json&)> change;
        const char* entry;   // must appear in the message; "" for the file as a whole
    };
    // Most of these break a single entry, whose name must then appear in the message. The seed
    // 7888888888 is above 4294967295, the largest 32-bit unsigned value, and 1e39 is above the
    // largest float.
    const Case cases[] = {
        {"entry missing", [](json& j) { j.erase("hurt"); }, "hurt"},
        {"tune missing", [](json& j) { j.erase("menu"); }, "menu"},
        {"not a number", [](json& j) { j["hit"]["volume"] = "loud"; }, "hit"},
        {"negative length", [](json& j) { j["coin"]["duration"] = -1; }, "coin"},
        {"unknown wave", [](json& j) { j["skill"]["wave"] = "kazoo"; }, "skill"},
        {"unknown key", [](json& j) { j["coin"]["pitch"] = 3; }, "coin"},
        {"bad note", [](json& j) { j["run"]["tracks"][0]["notes"] = "A4:1 H9:1"; }, "run"},
        {"tune as effect", [](json& j) { j["run"] = j["coin"]; }, "run"},
        {"effect as tune", [](json& j) { j["hit"] = j["menu"]; }, "hit"},
        {"not an object", [](json& j) { j = json::array(); }, ""},
        {"a seed beyond 32 bits", [](json& j) { j["coin"]["seed"] = 7888888888LL; }, "coin"},
        {"a negative seed", [](json& j) { j["hit"]["seed"] = -3; }, "hit"},
        {"a number beyond a float", [](json& j) { j["skill"]["frequency"] = 1e39; }, "skill"},
    };
    for (const Case& c : cases) {
        // Restores the authored file before each change, so that the faults do not pile up and the
        // message belongs to this case.
        fs::copy_file(Content::defaultAssetsDir() + "/" + Sounds::kFile, file(), fs::copy_options::overwrite_existing);
        edit(c.change);
        const std::string e = error();
        EXPECT_NE(e.find(file().string()), std::string::npos) << c.what << ": " << e;
        EXPECT_NE(e.find(c.entry), std::string::npos) << c.what << ": " << e;
        EXPECT_EQ(e.find('\n'), std::string::npos) << c.what;
    }
    fs::remove(file());
    EXPECT_NE(error().find("missing"), std::string::npos);
    engine::Files::writeAtomic(file().string(), "{\"coin\": ");
    EXPECT_NE(error().find("not valid JSON"), std::string::npos);
}

// Runs the real program on the broken assets, as the tests above see just the exception and not
// how the game ends on it.
TEST_F(BrokenBank, StopsTheGameWithOneLineAndStatusTwo) {
    edit([](json& j) { j["hurt"]["release"] = "long"; });
    const fs::path err = dir / "err.txt";
    const std::string cmd = std::string(HORDELINE_BINARY) + " --headless --seconds 1 --data-dir " +
                            (dir / "data").string() + " --assets " + dir.string() + " 2> " + err.string();
    const int status = std::system(cmd.c_str());
    // The exit status has a meaning only after a normal exit. A program killed by a signal stops
    // the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::string text = engine::Files::readText(err.string()).value_or("");
    // Counting line ends in the captured error stream shows that nothing else, such as a second
    // message, was printed with the error.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("sounds.json: hurt:"), std::string::npos) << text;
}

TEST(TableTexts, EveryTranslatedTextHasAllThreeLanguages) {
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(Content::defaultAssetsDir() + "/tables")) {
        const json j = json::parse(*engine::Files::readText(entry.path().string()));
        // The walk calls itself, so it is held in a std::function captured by reference. An object
        // with at least one of the three languages counts as a text, which is how one that lacks
        // the others is noticed.
        std::function<void(const json&, const std::string&)> walk = [&](const json& v, const std::string& at) {
            if (v.is_object() && (v.contains("usa") || v.contains("japan") || v.contains("korea"))) {
                ++seen;
                for (const char* country : {"usa", "japan", "korea"}) {
                    const auto it = v.find(country);
                    EXPECT_TRUE(it != v.end() && it->is_string() && !it->get<std::string>().empty())
                        << entry.path().filename() << at << "." << country;
                }
                return;
            }
            if (v.is_object())
                for (auto it = v.begin(); it != v.end(); ++it) walk(*it, at + "." + it.key());
            if (v.is_array())
                for (std::size_t i = 0; i < v.size(); ++i) walk(v[i], at + "[" + std::to_string(i) + "]");
        };
        walk(j, "");
    }
    // Heroes, unique, automatic and upgrade skills (title and text) and the stats.
    EXPECT_GE(seen, 4 + 8 + 6 + 12 + 12);
}

TEST(RunTexts, CardTextsWrittenByTheRunDrawEveryGlyphInJapanese) {
    runtest::RunTestScene scene([](DB& db) {
        Content::load(db, Content::defaultAssetsDir());
        db.userData->curCountry = TransString::Country::japan;
    });
    const engine::Font* korean = nullptr;
    const engine::Font* japanese = nullptr;
    // The fonts are told apart by name: Arial is taken as the Japanese one and another name as the
    // Korean one.
    for (const engine::Font& f : scene.db->fonts.fonts()) (f.name == "Arial" ? japanese : korean) = &f;
    ASSERT_TRUE(korean && japanese && korean->face() && japanese->face());
    // The fault this guards against: the English and Korean face has no kanji.
    const char32_t kanji = U'斬';
    // Glyph index 0 stands for a missing glyph. If the Korean face had this character, the rest of
    // the test would show nothing.
    ASSERT_EQ(korean->face()->glyphIndex(kanji), 0);
    ASSERT_NE(japanese->face()->glyphIndex(kanji), 0);

    engine::GameObject* explain = scene.world.find("RunCanvas/Cards/List/Card0/Explain");
    ASSERT_NE(explain, nullptr);
    const auto* text = explain->getComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->font, japanese) << "the card text is written by the run, in the save's language";
    // After a change of language the face stays, so it must find kanji among its fallbacks.
    const auto& fallbacks = korean->face()->fallbacks;
    // The fallback must be the very face object of the Japanese font, so pointers are compared.
    EXPECT_NE(std::find(fallbacks.begin(), fallbacks.end(), japanese->face()), fallbacks.end());
}

TEST(SoundBank, TheJinglesAreShortAudibleAndEndOnSilence) {
    engine::World w;
    const Sounds& s = authoredBank(w);
    for (const char* name : Sounds::kJingles) {
        const engine::AudioClip* c = s.clip(name);
        ASSERT_NE(c, nullptr) << name;
        c->prepare();
        EXPECT_GT(peak(*c, 0, c->samples.size()), 0.1f) << name << " is too quiet to hear";
        EXPECT_LE(peak(*c, 0, c->samples.size()), 1.0f) << name;
        EXPECT_LT(c->length(), 2.0f) << name << " outstays the moment it marks";
        EXPECT_LT(std::fabs(c->samples.back()), 0.005f) << name << " ends on a click";
    }
}

namespace {

/// The sound player of the run's pool that is playing `clip` now, if any.
const engine::AudioSource* playerOf(const InGameManager& ig, const engine::AudioClip* clip) {
    // Pooled players are reused, so a matching clip alone is not enough: the object must be active
    // and its source playing.
    for (const engine::GameObject* o : ig.hitAudioObs) {
        const auto* src = o->getComponent<engine::AudioSource>();
        if (o->activeSelf() && src && src->clip == clip && src->isPlaying()) return src;
    }
    return nullptr;
}

// Looks up the jingle's own object under RunSounds. A missing object or source gives false, so a
// true answer also proves that the object exists.
bool jinglePlaying(runtest::RunTestScene& s, const char* name) {
    engine::GameObject* o = s.world.find(std::string("RunSounds/") + name);
    const auto* src = o ? o->getComponent<engine::AudioSource>() : nullptr;
    return src && src->isPlaying();
}

}  // namespace

// Follows one run through a blow, an offer, a pick and the death. Before most of these events the
// sound is checked to be silent, so that one playing from the start would not pass.
TEST(RunSounds, AHitAnOfferAPickAndTheDeathEachSoundOnce) {
    runtest::RunTestScene s;
    s.startRun();
    s.advance(1);   // past the hero's cool-down between hits
    EXPECT_EQ(playerOf(*s.ig, s.ig->hurtAud), nullptr);
    UnitData blow;
    blow.ad = 1;
    const float hp = s.pc->curHd.hp;
    s.pc->getDamage(blow);
    // The blow must really have cost hit points, or a missing hurt sound would be no fault of the
    // sounds.
    ASSERT_LT(s.pc->curHd.hp, hp);
    s.advance(1.0 / 60);
    const engine::AudioSource* hurt = playerOf(*s.ig, s.ig->hurtAud);
    ASSERT_NE(hurt, nullptr) << "the hurt sound plays when the hero loses hit points";
    EXPECT_NEAR(hurt->pitch, 1.0f, PitchJitter::kSpread + 1e-6f);

    EXPECT_FALSE(jinglePlaying(s, "levelUp"));
    s.ig->getExp(20);
    s.advance(1.05);
    ASSERT_TRUE(s.ig->isOfferOpen());
    EXPECT_TRUE(jinglePlaying(s, "levelUp"));
    EXPECT_FALSE(jinglePlaying(s, "pick"));
    s.ig->sellectCard(0);
    s.advance(1.0 / 60);
    EXPECT_TRUE(jinglePlaying(s, "pick"));

    EXPECT_FALSE(jinglePlaying(s, "death"));
    s.advance(1.1);   // the run goes on a second after the pick
    UnitData fatal;
    // Far more damage than the hero has hit points, so this single blow ends the run.
    fatal.ad = 100000;
    s.pc->getDamage(fatal);
    s.advance(1.0 / 60);
    EXPECT_TRUE(jinglePlaying(s, "death"));
}

TEST(PitchJitter, RepeatsVaryWithinTheSpreadAndFollowTheirOwnSequence) {
    PitchJitter::reset(5);
    std::vector<float> first;
    for (int i = 0; i < 64; ++i) first.push_back(PitchJitter::next());
    const auto [lo, hi] = std::minmax_element(first.begin(), first.end());
    EXPECT_GE(*lo, 1 - PitchJitter::kSpread);
    EXPECT_LE(*hi, 1 + PitchJitter::kSpread);
    // The values can lie at most twice the spread apart, from 1 - kSpread to 1 + kSpread. The 64
    // draws have to cover more than half of that.
    EXPECT_GT(*hi - *lo, PitchJitter::kSpread) << "repeats should not all sit at one pitch";
    // The same seed must give the same values again, compared exactly, so the pitches of a run can
    // be repeated.
    PitchJitter::reset(5);
    for (float f : first) EXPECT_EQ(PitchJitter::next(), f);
}
