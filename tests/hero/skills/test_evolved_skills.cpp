// The four evolved forms in the real run scene, each granted as a chest grants it: what each
// hurts and how far, what it leaves alone, that its parts end, and its own sound.
#include "../../support/CaseNames.h"
#include "data/EnumNames.h"
#include "engine/audio/AudioSource.h"
#include "SkillRun.h"

namespace skilltest {
namespace {

using Name = AutoSkillData::Name;

class EvolvedSkills : public SkillRun {
protected:
    /// The form alone in the tables.
    void grant(Name name, float cool, int number, float duration = 0) {
        AutoSkillData form = autoSkill(name, cool, number, 1);
        form.evolved = true;
        form.maxLevel = 1;
        form.duration = duration;
        s.reset();   // a test trying several forms: the last field goes before the next is built
        start({form});
    }
    /// Once the monsters placed are in the physics' view: gained as a chest grants it, so it is
    /// used on the next running step.
    void use() {
        step(2);
        ig->gainSkill(authoredAuto(0));
    }
    int partsOut(Name name) const { return active(ig->skillRoot(name)->children()); }
    Vector3 heroAt(float dx, float dy) const {
        const Vector3 h = hero().transform().position();
        return {h.x + dx, h.y + dy, 0};
    }
};

TEST_F(EvolvedSkills, InfernoBurstsInWideningRingsAndLeavesTheGroundBurning) {
    grant(Name::Inferno, 50, 3, 2);
    MonsterController& near = place(heroAt(1, 0));       // inside every ring and on the burning ground
    MonsterController& third = place(heroAt(0, 3.7f));   // the third ring's alone
    MonsterController& far = place(heroAt(-6, 0));       // beyond every ring
    use();
    step(20);                                            // 0.4 s: every ring burst, no searing yet
    EXPECT_FLOAT_EQ(near.md.hp, 70) << "three rings";
    EXPECT_FLOAT_EQ(third.md.hp, 90);
    EXPECT_FLOAT_EQ(far.md.hp, 100);
    step(75);                                            // 1.9 s: the ground seared three times
    EXPECT_FLOAT_EQ(near.md.hp, 70 - 3 * 3) << "a searing is 0.3 of a ring";
    EXPECT_FLOAT_EQ(third.md.hp, 90) << "out of the burning ground";
    step(30);
    EXPECT_EQ(partsOut(Name::Inferno), 0) << "rings and ground burnt out";
    const float left = near.md.hp;
    step(50);
    EXPECT_FLOAT_EQ(near.md.hp, left);
}

TEST_F(EvolvedSkills, TempestFansItsSlashesEvenlyAboutTheHero) {
    grant(Name::Tempest, 50, 8);
    MonsterController* around[] = {&place(heroAt(3, 0)), &place(heroAt(-3, 0)), &place(heroAt(0, 3)),
                                   &place(heroAt(0, -3)), &place(heroAt(2.1f, 2.1f)), &place(heroAt(-2.1f, -2.1f))};
    use();
    step();
    EXPECT_EQ(partsOut(Name::Tempest), 8);
    step(20);
    for (MonsterController* m : around) EXPECT_FLOAT_EQ(m->md.hp, 90) << "one cut each, whichever way";
    step(40);
    EXPECT_EQ(partsOut(Name::Tempest), 0);
}

TEST_F(EvolvedSkills, ImpalerBoresThroughALineAndSplitsIntoThree) {
    grant(Name::Impaler, 50, 1, 0.3f);
    MonsterController& first = place(heroAt(2, 0));
    MonsterController& behind = place(heroAt(3, 0));   // in the lance's line
    MonsterController& aside = place(heroAt(0, 4));    // off every path
    use();
    step();
    EXPECT_EQ(partsOut(Name::Impaler), 1);
    step(14);   // 0.3 s out: the lance splits
    EXPECT_FLOAT_EQ(first.md.hp, 90);
    EXPECT_FLOAT_EQ(behind.md.hp, 90) << "bored through";
    step(2);
    EXPECT_EQ(partsOut(Name::Impaler), 3);
    step(20);
    EXPECT_EQ(partsOut(Name::Impaler), 0) << "the pieces do not split again";
    EXPECT_FLOAT_EQ(aside.md.hp, 100);
}

TEST_F(EvolvedSkills, BladeStormSpiralsOutAndCutsNearAndFar) {
    grant(Name::BladeStorm, 50, 8, 1.5f);
    MonsterController& nearOne = place(heroAt(1.5f, 0));
    MonsterController& farOne = place(heroAt(0, -4.2f));
    MonsterController& beyond = place(heroAt(8, 0));
    use();
    step();
    EXPECT_EQ(partsOut(Name::BladeStorm), 8);
    step(80);
    EXPECT_LT(nearOne.md.hp, 100);
    EXPECT_LT(farOne.md.hp, 100);
    EXPECT_FLOAT_EQ(beyond.md.hp, 100);
    EXPECT_EQ(partsOut(Name::BladeStorm), 0);
}

TEST_F(EvolvedSkills, PartsHoldStillWhileTheRunIsPaused) {
    for (Name name : {Name::Tempest, Name::Impaler, Name::BladeStorm}) {
        grant(name, 50, 2, 1);
        place(heroAt(3, 0));
        use();
        step();
        GameObject* out = nullptr;
        for (GameObject* o : ig->skillRoot(name)->children())
            if (o->activeSelf()) out = o;
        ASSERT_NE(out, nullptr) << enumName(name);
        const Vector3 at = out->transform().position();
        InGameManager::isStop = true;
        step(10);
        EXPECT_EQ(out->transform().position(), at) << enumName(name);
        InGameManager::isStop = false;
    }
}

struct SoundCase {
    const char* label;
    Name name;
};
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.label; }

class EvolvedSound : public EvolvedSkills, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(EvolvedSound, EachUsePlaysTheFormsOwnEffect) {
    grant(GetParam().name, 50, 1, 0.5f);
    place(heroAt(1.5f, 0));
    use();
    const engine::AudioClip* own = ig->skillClip(GetParam().name);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, ig->skillAud);
    step();
    int playing = 0;
    for (GameObject* o : ig->hitAudioObs)
        if (o->activeSelf() && o->getComponent<engine::AudioSource>()->clip == own) ++playing;
    EXPECT_EQ(playing, 1);
}

INSTANTIATE_TEST_SUITE_P(Forms, EvolvedSound,
                         ::testing::Values(SoundCase{"Inferno", Name::Inferno}, SoundCase{"Tempest", Name::Tempest},
                                           SoundCase{"Impaler", Name::Impaler},
                                           SoundCase{"BladeStorm", Name::BladeStorm}),
                         testsupport::ByLabel());

}  // namespace
}  // namespace skilltest
