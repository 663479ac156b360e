// The results: rank, booking, the presentation's order, the save and the way back.
#include "MenuFixture.h"

namespace {

using Results = MenuFixture;

// Each boundary is tested from both sides, so a rank's lower edge belongs to it and its upper edge
// to the next: 59.99 is still F and 60 is already E. From 840 on rankOf gives no rank at all,
// which the null text in the table stands for.
TEST(Rank, EdgesAndColours) {
    const engine::Color grey{0.5f, 0.5f, 0.5f, 1}, black{0, 0, 0, 1}, green{0, 1, 0, 1}, cyan{0, 1, 1, 1},
        blue{0, 0, 1, 1}, yellow{1, 235 / 255.0f, 4 / 255.0f, 1}, red{1, 0, 0, 1};
    // The table keeps only master.c_str(), so this string has to stay alive and unchanged for as
    // long as the cases are read.
    const std::string master = "MASTER ! ! ! ! ! ! (even developer cant reach here.)";
    struct Case {
        float t;
        const char* text;   // null: no rank
        engine::Color colour;
    };
    const Case cases[] = {{0, "Rank F", grey},       {59, "Rank F", grey},     {59.99f, "Rank F", grey},
                          {60, "Rank E", black},     {119, "Rank E", black},   {120, "Rank D", green},
                          {239, "Rank D", green},    {240, "Rank C", cyan},    {360, "Rank B", blue},
                          {480, "Rank A", yellow},   {599, "Rank A", yellow},  {600, "Rank S", red},
                          {719, "Rank S", red},      {720, master.c_str(), red}, {839, master.c_str(), red},
                          {840, nullptr, {}},        {100000, nullptr, {}}};
    for (const Case& c : cases) {
        const auto rank = GameOverController::rankOf(c.t);
        if (!c.text) {
            EXPECT_FALSE(rank.has_value()) << c.t;
            continue;
        }
        // An assertion and not an expectation, because the next two lines dereference the
        // optional.
        ASSERT_TRUE(rank.has_value()) << c.t;
        EXPECT_EQ(rank->text, c.text) << c.t;
        EXPECT_EQ(rank->colour, c.colour) << c.t;
    }
    EXPECT_EQ(master.size(), 52u);   // typed in 52 steps
}

// The best score only moves up: 100 after a stored 100 leaves it alone, 101 raises it, and a run
// of 49.5 does not pull a stored 50 down.
TEST_F(Results, BestScoreIsKeptByAnEqualRunAndRaisedByALongerOne) {
    struct Case {
        int stored;
        float run;
        int best;
    };
    for (const Case& c : {Case{100, 100, 100}, Case{100, 101, 101}, Case{0, 1, 1}, Case{0, 0, 0}, Case{50, 49.5f, 50}}) {
        // The save has to be on disk before build(), since the stored best that the run is
        // compared with comes from it.
        writeSave(R"({"heroSavers":[{"heroName":0,"proficiency":0.0}],"TutoNum":9,"bestScore":)" +
                  std::to_string(c.stored) + "}");
        build();
        endRun(c.run);
        EXPECT_EQ(user().bestScore, c.best) << c.stored << " then " << c.run;
        // Tear this scene down so the next case starts over from its own save.
        go->gameObject().parent()->setActive(false);
        og->gameObject().setActive(false);
        db->gameObject().setActive(false);
        // The instance pointer is static and outlives the deactivated objects, so it is cleared
        // for the next build() to start without the previous case's DB.
        DB::ins = nullptr;
    }
}

TEST_F(Results, ThePresentationBooksAndSavesTheRunAtOnceAndSavesAgainWithTheConfirmButton) {
    writeSave(R"({"heroSavers":[{"heroName":0,"proficiency":250.0}],"gold":10.0,"bestScore":100,"TutoNum":9})");
    build();
    runSeconds(2.1);
    // The file written for the set-up is removed, so the one found after endRun can only have been
    // written by ending the run.
    removeSave();
    // A run of 125 seconds with 37 gold and 12 kills. On top of the save that makes 10 + 37 = 47
    // gold, 250 + 100 = 350 proficiency, and a best raised from 100 to 125.
    endRun(125, 37, 12);
    // On disk before the presentation's first frame: a quit from here on keeps the run.
    ASSERT_TRUE(saveExists());
    const std::string booked = savedJson();
    EXPECT_NE(booked.find(R"("heroSavers":[{"heroName":0,"proficiency":350.0}])"), std::string::npos) << booked;
    EXPECT_NE(booked.find("\"gold\":47.0"), std::string::npos) << booked;
    EXPECT_NE(booked.find("\"bestScore\":125"), std::string::npos) << booked;
    // Removed a second time, so that the file's next appearance marks the second save that the
    // loop below waits for.
    removeSave();
    // Booked in memory at once; the panel starts bare.
    EXPECT_FLOAT_EQ(user().gold, 47);
    EXPECT_EQ(goldText->text, "47");
    EXPECT_EQ(user().bestScore, 125);
    EXPECT_EQ(go->gold->text, "37");
    EXPECT_EQ(go->stayTime->text, "125");
    for (GameObject* row : go->sloats) EXPECT_FALSE(row->activeSelf());
    EXPECT_FALSE(go->bestScore->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(go->gp->getComponent<engine::Image>()->color.a, 0.08f);

    // Both moments start at -1, meaning not seen yet; the loop fills each in once.
    double savedAt = -1, confirmAt = -1;
    const double start = world.time().time;
    bool typedFirst = false;
    // Stops at the frame in which the save appears, or after 15 game seconds so that a missing
    // save fails the test instead of hanging it.
    while (world.time().time - start < 15 && savedAt < 0) {
        world.runFrame(1.0f / 60);
        // Button and file are looked at after the same frame and stamped with the same clock, so
        // the exact comparison of the two times further down holds only if both happened in one
        // frame.
        if (confirmAt < 0 && go->comfirmBtn->activeInHierarchy()) confirmAt = world.time().time;
        if (savedAt < 0 && saveExists()) savedAt = world.time().time;
        // A lone "R" is the first step of typing "Rank D" and is soon overwritten, so it has to be
        // caught while it shows and remembered.
        typedFirst |= go->estimate->text == "R";
    }
    ASSERT_GT(savedAt, 0);
    EXPECT_DOUBLE_EQ(savedAt, confirmAt);
    EXPECT_GT(savedAt - start, 6.3);   // the presentation's waits add up to 6.4 s for a "Rank D"
    EXPECT_TRUE(typedFirst);
    EXPECT_EQ(go->estimate->text, "Rank D");
    EXPECT_EQ(go->estimate->color, (engine::Color{0, 1, 0, 1}));
    // 125 seconds are 2 minutes and 5 seconds, each padded to two digits.
    EXPECT_EQ(go->bestScore->text, "02 : 05");
    EXPECT_EQ(go->heroType->text, "Warrior");
    EXPECT_EQ(go->kill->text, "12");
    EXPECT_TRUE(go->sloats[0]->activeSelf());
    EXPECT_TRUE(go->sloats[1]->activeSelf());
    // The third row stays hidden although the fourth is shown, so the visible rows are not simply
    // the first few.
    EXPECT_FALSE(go->sloats[2]->activeSelf());
    EXPECT_TRUE(go->sloats[3]->activeSelf());
    EXPECT_EQ(go->stayTime->gameObject().transform().localScale().x, 1);
    EXPECT_NEAR(go->gp->getComponent<engine::Image>()->color.a, 0.8f, 1e-5);
    const std::string saved = savedJson();
    EXPECT_NE(saved.find(R"("heroSavers":[{"heroName":0,"proficiency":350.0}])"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"gold\":47.0"), std::string::npos);
    EXPECT_NE(saved.find("\"bestScore\":125"), std::string::npos);
    // The bar eases up to the new proficiency.
    runSeconds(3);
    EXPECT_EQ(go->proficiency->text, "350/1000");
    // The fill is the share of 1000: 350 / 1000 = 0.35.
    EXPECT_FLOAT_EQ(go->proficiencyBar->fillAmount(), 0.35f);

    // Confirm: back in the menu's main panel, the cover gone.
    go->Comfirm(nullptr);
    runSeconds(4);
    EXPECT_TRUE(og->outGamePanel->activeSelf());
    EXPECT_FALSE(og->inGamePanel->activeSelf());
    EXPECT_TRUE(og->MenuPanel->activeSelf());
    EXPECT_FALSE(sm->window->gameObject().activeSelf());
}

// Proficiency grows past 1000, here to 1000 + 100 = 1100, while the bar stops at a fill of 1. The
// second half ends another run in the same scene with a hero that has no saver.
TEST_F(Results, ProficiencyHasNoTopAndAHeroPlayedWithoutOwningItGainsNone) {
    writeSave(R"({"heroSavers":[{"heroName":0,"proficiency":1000.0}],"TutoNum":9})");
    build();
    endRun(30);
    runSeconds(12);
    EXPECT_FLOAT_EQ(user().heroSavers[0].proficiency, 1100);
    EXPECT_FLOAT_EQ(go->proficiencyTarget(), 1100);
    EXPECT_FLOAT_EQ(go->proficiencyBar->fillAmount(), 1);
    EXPECT_EQ(go->estimate->text, "Rank F");

    user().curHeroName = HeroData::Name::Necromancer;   // stands for the hero played, with no saver
    // 840 is the first time without a rank, so the estimate that read "Rank F" after the first run
    // must end up empty.
    endRun(840);
    runSeconds(12);
    EXPECT_EQ(go->heroType->text, "Necromancer");
    EXPECT_EQ(go->proficiency->text, "0/1000");
    EXPECT_EQ(go->estimate->text, "");
    // Still one entry: booking a run does not create a saver for a hero that lacks one.
    EXPECT_EQ(user().heroSavers.size(), 1u);
}

// The easing must end on the exact value whatever the frame rate, so the same gain of 100 is run
// at 30, 60 and 144 frames a second. The stored 3.4 covers a fraction: 103.4 reads as 103.
TEST_F(Results, TheProficiencyTextEasesUpAndEndsOnTheNewValue) {
    struct Case {
        float stored;
        float fps;
        const char* reads;
    };
    for (const Case& c : {Case{0, 60, "100/1000"}, Case{1000, 60, "1100/1000"}, Case{250, 60, "350/1000"},
                          Case{3.4f, 60, "103/1000"}, Case{0, 30, "100/1000"}, Case{0, 144, "100/1000"}}) {
        writeSave(R"({"heroSavers":[{"heroName":0,"proficiency":)" + std::to_string(c.stored) + R"(}],"TutoNum":9})");
        build();
        endRun(30);
        while (!go->isEasing()) world.runFrame(1.0f / c.fps);
        // It eases: the first frames show values on the way, rising.
        float last = go->shownProficiency();
        int between = 0;
        // Eight seconds' worth of frames at the case's own rate: 240 at 30 frames a second, 1152
        // at 144.
        for (int frame = 0; frame < static_cast<int>(c.fps * 8); ++frame) {
            world.runFrame(1.0f / c.fps);
            // Equal values are allowed because the number stands still once it has arrived; it may
            // just never fall.
            EXPECT_GE(go->shownProficiency(), last);
            last = go->shownProficiency();
            // Counts the frames strictly between the old and the new value. A jump straight to the
            // end would leave this at 0.
            between += last > c.stored && last < c.stored + 100;
        }
        EXPECT_GT(between, 5) << c.stored << " at " << c.fps << " frames a second";
        EXPECT_EQ(go->proficiency->text, c.reads) << c.stored << " at " << c.fps << " frames a second";
        EXPECT_FLOAT_EQ(go->shownProficiency(), c.stored + 100);
        EXPECT_FLOAT_EQ(go->proficiencyBar->fillAmount(), std::min(1.0f, (c.stored + 100) / 1000));
        go->gameObject().parent()->setActive(false);
        og->gameObject().setActive(false);
        db->gameObject().setActive(false);
        DB::ins = nullptr;
    }
}

// The stored value is close to the largest float, where adding 100 changes nothing. Converting it
// to int directly would be undefined behaviour, so the text has to be limited to the largest int.
TEST_F(Results, AProficiencyBeyondAnIntReadsAsTheLargestInt) {
    writeSave(R"({"heroSavers":[{"heroName":0,"proficiency":3.4e38}],"TutoNum":9})");
    build();
    endRun(30);
    runSeconds(12);
    EXPECT_EQ(go->proficiency->text, "2147483647/1000");
    EXPECT_FLOAT_EQ(go->proficiencyBar->fillAmount(), 1);
}

// The results still switch the source to the menu's tune and volume; only playback must not start
// when the save has the music off.
TEST_F(Results, MusicOffStaysOffThroughTheResults) {
    writeSave(R"({"heroSavers":[{"heroName":0,"proficiency":0.0}],"isBGMOn":false,"TutoNum":9})");
    build();
    runSeconds(2.1);
    og->touchCard(3);
    endRun(10);
    EXPECT_EQ(music->clip, &menuTune);
    EXPECT_FLOAT_EQ(music->volume, 0.2f);
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(Results, TheRunsGaugesAreResetForTheNextRun) {
    build();
    // Values a run could have left behind, 7 of 20 being 0.35, so that the zeros checked below
    // must come from a reset.
    ig->curExp = 7;
    ig->maxExp = 20;
    ig->targetExp = 0.35f;
    endRun(5);
    runSeconds(2);
    EXPECT_FLOAT_EQ(ig->curExp, 0);
    EXPECT_FLOAT_EQ(ig->targetExp, 0);
}

}  // namespace
