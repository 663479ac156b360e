// The blade circle: how many blades come out, when each does, and what they hit.
#include <cmath>
#include <limits>

#include "../../support/CaseNames.h"
#include "SkillRun.h"
#include "hero/HeroParts.h"

namespace skilltest {
namespace {

using UName = UpgradeSkillData::Name;
constexpr float kNever = std::numeric_limits<float>::infinity();
constexpr float kFrame = 1.0f / 60.0f;

struct ScheduleCase {
    const char* label;
    int number;                     // blades asked for
    std::vector<float> comesOut;    // seconds after the pick, per blade of the ring's eight
};
void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.label; }

class BladeSchedule : public SkillRun, public ::testing::WithParamInterface<ScheduleCase> {};

TEST_P(BladeSchedule, BladesComeOutOnTheirScheduleAndTheRestStayAway) {
    const ScheduleCase& c = GetParam();
    start({}, {upgrade(UName::BladeCircle, c.number)});
    const std::vector<GameObject*> ring = heroPart(hero(), HeroPart::BladeRing)->children();
    ASSERT_EQ(ring.size(), 8u);
    pick(authoredUpgrade(0));
    const double t0 = s->now();
    std::vector<float> seen(ring.size(), kNever);
    auto look = [&] {
        for (std::size_t i = 0; i < ring.size(); ++i)
            if (seen[i] == kNever && ring[i]->activeSelf()) seen[i] = static_cast<float>(s->now() - t0);
    };
    look();
    while (s->now() - t0 < 3) {
        s->world.runFrame(kFrame);
        look();
    }
    for (std::size_t i = 0; i < ring.size(); ++i) {
        if (c.comesOut[i] == kNever) {
            EXPECT_EQ(seen[i], kNever) << "blade " << i;
            EXPECT_FALSE(ring[i]->activeSelf()) << "blade " << i;
        } else {
            // Each wait ends on the first frame that reaches it and the next one starts there, so
            // blade i may come out up to i frames late, never early.
            EXPECT_GE(seen[i], c.comesOut[i] - 1e-4f) << "blade " << i;
            EXPECT_LE(seen[i], c.comesOut[i] + static_cast<float>(i) * kFrame + 1e-4f) << "blade " << i;
            EXPECT_TRUE(ring[i]->activeSelf()) << "blade " << i;
        }
    }
    EXPECT_EQ(blades().bladesOut(), std::min(c.number, 8));
}

const float kN = kNever;
INSTANTIATE_TEST_SUITE_P(
    Blades, BladeSchedule,
    ::testing::Values(
        ScheduleCase{"OneWaitsForEver", 1, {0, kN, kN, kN, kN, kN, kN, kN}},
        ScheduleCase{"TwoSpreadOverPointEight", 2, {0, 0.8f, kN, kN, kN, kN, kN, kN}},
        ScheduleCase{"FiveOfEightPointTwoApart", 5, {0, 0.2f, 0.4f, 0.6f, 0.8f, kN, kN, kN}},
        ScheduleCase{"ZeroStayAway", 0, {kN, kN, kN, kN, kN, kN, kN, kN}},
        ScheduleCase{"MoreThanTheRingHolds", 10,
                     {0, 0.8f / 9, 1.6f / 9, 2.4f / 9, 3.2f / 9, 4.0f / 9, 4.8f / 9, 5.6f / 9}}),
    testsupport::ByLabel());

TEST_F(BladeSchedule, TakingTheCardAgainPutsTheBladesAwayAndLaysOneMoreOut) {
    start({}, {upgrade(UName::BladeCircle, 2)});
    pickAndResume(authoredUpgrade(0));
    s->advance(1);
    ASSERT_EQ(blades().bladesOut(), 2);
    pick(authoredUpgrade(0));
    EXPECT_EQ(ig->usd[0].number, 3);
    EXPECT_EQ(blades().bladesOut(), 1);   // all away, blade 0 out again at once
    s->advance(0.42);
    EXPECT_EQ(blades().bladesOut(), 2);
    s->advance(0.42);
    EXPECT_EQ(blades().bladesOut(), 3);
}

TEST_F(BladeSchedule, ABladeHurtsAMonsterOncePerPassWithTheCardsAdRate) {
    start({}, {upgrade(UName::BladeCircle, 1, 0.5f)});
    MonsterController& m = place({0, -1.6f, 0});   // on the circle, a quarter turn from where a blade starts
    pickAndResume(authoredUpgrade(0));
    const float hp = m.md.hp;   // passes while the offer was open changed nothing
    EXPECT_FLOAT_EQ(hp, 100);
    s->advance(0.6);
    EXPECT_FLOAT_EQ(m.md.hp, 95);
    s->advance(1.0);
    EXPECT_FLOAT_EQ(m.md.hp, 90);
}

TEST_F(BladeSchedule, UpdateInfoBeforeTheFirstCardDoesNothing) {
    start({}, {upgrade(UName::BladeCircle, 3)});
    blades().updateInfo();
    s->advance(1);
    EXPECT_EQ(blades().bladesOut(), 0);
}

TEST_F(BladeSchedule, ANewRunStartsWithoutBladesAndTheLastRunsSequenceNeverBringsThemBack) {
    start({}, {upgrade(UName::BladeCircle, 2)});
    pick(authoredUpgrade(0));
    s->advance(0.1);   // blade 0 out, blade 1 still to come in 0.7 s
    ig->GameStart(0, s->db->heroDatas.front());
    s->advance(8);
    EXPECT_EQ(blades().bladesOut(), 0);
    EXPECT_EQ(blades().us, nullptr);
    EXPECT_TRUE(ig->usd.empty());
}

}  // namespace
}  // namespace skilltest
