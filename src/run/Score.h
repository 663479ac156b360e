#pragma once
// One run's measure: the run clock (seconds survived) and the kills. The mission goals are
// carried for the mission panel; nothing judges them, the run ends only when the hero dies.
#include <string>

class Score {
public:
    enum class Type : int { Time = 0, Kill = 1 };

    float time = 0;      // run clock: whole seconds of running play
    float maxTime = 0;   // time mission's goal (777)
    float cool = 0;      // 0.5 for a time mission, 1 for a kill mission
    int killS = 0;       // kills; a raised undead ally takes one away
    int maxKill = 0;     // kill mission's goal: stage x 100
    Type type{};

    Score() = default;                    // the empty record a manager holds before its first run
    Score(Type type, int stageNum);       // a fresh record for a run of that stage

    void upKill();                        // killS += 1
    std::string getKillText() const;      // killS in decimal digits ("-1" when negative)
};
