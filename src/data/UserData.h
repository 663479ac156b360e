#pragma once
// The user's data: the save file's content. Changed in place; written only by Data::save.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/TransString.h"
#include "data/UnitData.h"

struct HeroSaver {
    HeroData::Name heroName = HeroData::Name::Warrior;
    float proficiency = 0;   // the hero's experience across runs
};

struct UserData {
    std::vector<HeroSaver> heroSavers;                          // the heroes the user owns
    int stageNum = 0;                                           // stage of the next run
    float gold = 0;
    float emerald = 0;                                          // kept in the file only
    HeroData::Name curHeroName = HeroData::Name::Warrior;       // the chosen hero
    TransString::Country curCountry = TransString::Country::usa;
    int bestScore = 0;                                          // best run time, whole seconds
    int TutoNum = 0;                                            // tutorial progress
    bool isBGMOn = true;

    std::string getBestScoreText() const;   // "MM : SS", minutes at least two digits: 125 -> "02 : 05"

    // The save file's JSON: members in declared order, no spaces, floats in round-trip text.
    std::string toJson() const;
    /// Reads a JSON object over the new values: missing keys keep them, unknown keys are ignored,
    /// floats may be written with or without a fraction; an enumeration value outside its range
    /// keeps the new value, with one log line. Null when the text is not of this shape.
    static std::shared_ptr<UserData> fromJson(std::string_view json);
    /// A stage below `lowest` (the lowest any monster kind spawns in) would be an empty field for
    /// ever: it becomes `lowest`, with one log line, as other values out of range do.
    void playableStage(int lowest);
};
