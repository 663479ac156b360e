/*
 * Checks how a Score derives its goals from a type and a stage, and the text it gives for its kill
 * count. Each ScoreCase row builds one Score afresh, so the rows share no state, and a separate
 * test drives the kill counter up and down.
 */
#include <gtest/gtest.h>

#include "../support/CaseNames.h"
#include "run/Score.h"

namespace {

struct ScoreCase {
    const char* label;
    Score::Type type;
    int stage;
    float cool;
    int maxKill;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the label in a failure
// instead of the struct's raw bytes.
void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.label; }

class ScoreConstruction : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(ScoreConstruction, SetsGoalsFromTypeAndStage) {
    const ScoreCase c = GetParam();
    const Score s(c.type, c.stage);
    EXPECT_EQ(s.type, c.type);
    EXPECT_FLOAT_EQ(s.cool, c.cool);
    // The same 777 holds for every row, whatever its type and stage, so it has no column.
    EXPECT_FLOAT_EQ(s.maxTime, 777);
    // The goal is 100 per stage: stage 2 gives 200 and stage 3 gives 300. At the two int limits
    // that product would overflow.
    EXPECT_EQ(s.maxKill, c.maxKill);
    EXPECT_FLOAT_EQ(s.time, 0);
    EXPECT_EQ(s.killS, 0);
}

INSTANTIATE_TEST_SUITE_P(Missions, ScoreConstruction,
                         ::testing::Values(ScoreCase{"kill at stage 2", Score::Type::Kill, 2, 1.0f, 200},
                                           ScoreCase{"time at stage 0", Score::Type::Time, 0, 0.5f, 0},
                                           ScoreCase{"time at stage 3", Score::Type::Time, 3, 0.5f, 300},
                                           // A type outside the two leaves cool at 0.
                                           ScoreCase{"an unknown type", static_cast<Score::Type>(7), 1, 0.0f, 100},
                                           // A stage read from a save may be any int: the goal stops at the ends.
                                           ScoreCase{"the largest stage", Score::Type::Time, 2147483647, 0.5f, 2147483647},
                                           ScoreCase{"the smallest stage", Score::Type::Time, -2147483647 - 1, 0.5f,
                                                     -2147483647 - 1}),
                         testsupport::ByLabel());

TEST(Score, KillTextCountsKillsAndResurrections) {
    Score s(Score::Type::Time, 0);
    for (int i = 0; i < 4; ++i) s.upKill();
    s.killS -= 1;   // an undead ally raised
    EXPECT_EQ(s.getKillText(), "3");
    s.killS = -2;
    EXPECT_EQ(s.getKillText(), "-2");
}

}  // namespace
