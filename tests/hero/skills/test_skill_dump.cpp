// The run dump's view of the skills: what a headless run reports while they play.
#include "engine/anim/ParticleSystem.h"
#include "scene/run/RunDump.h"
#include "SkillRun.h"

namespace skilltest {
namespace {

class SkillDump : public SkillRun {};

TEST_F(SkillDump, ReportsStabsLeftTheExplosionBladesSequencesAndAllies) {
    using Name = AutoSkillData::Name;
    start({autoSkill(Name::Sting, 50, 3), autoSkill(Name::FireExplosion, 50, 1)},
          {upgrade(UpgradeSkillData::Name::BladeCircle, 2)});
    nlohmann::json idle = RunDump::build(*ig)["skills"];
    EXPECT_EQ(idle["sting"]["active"], false);
    EXPECT_EQ(idle["fireExplosion"]["active"], false);
    EXPECT_EQ(idle["bladesOut"], 0);
    EXPECT_EQ(idle["rushes"], 0);
    EXPECT_TRUE(idle["allies"].empty());

    pick(authoredUpgrade(0));
    pick(authoredAuto(1));
    pickAndResume(authoredAuto(0));
    step();   // both automatic skills fire on this step
    ig->uqd.time = ig->uqd.cool + 1;
    pc->useUniqueSkill();
    pc->ressurrection();
    const nlohmann::json now = RunDump::build(*ig)["skills"];
    EXPECT_EQ(now["sting"]["active"], true);
    EXPECT_EQ(now["sting"]["number"], 2);   // the first of three stabs is under way
    EXPECT_EQ(now["fireExplosion"]["active"], true);
    EXPECT_EQ(now["bladesOut"], 2);
    EXPECT_EQ(now["rushes"], 1);
    EXPECT_EQ(now["stealths"], 0);
    ASSERT_EQ(now["allies"].size(), 1u);
    EXPECT_EQ(now["allies"][0]["hp"], 6.0);
    EXPECT_EQ(now["allies"][0]["maxHp"], 6.0);
}

TEST_F(SkillDump, EachStabPlaysTheStingsSparks) {
    start({autoSkill(AutoSkillData::Name::Sting, 50, 2)});
    pickAndResume(authoredAuto(0));
    auto& sparks = *sting().getChild(0).getComponent<engine::ParticleSystem>();
    step();
    EXPECT_EQ(sparks.particleCount(), 0);   // the stab has not started to hurt yet
    s->advance(0.1);
    EXPECT_GT(sparks.particleCount(), 0);
}

}  // namespace
}  // namespace skilltest
