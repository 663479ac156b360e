#include "run/Score.h"

#include "engine/core/Saturate.h"

Score::Score(Type type_, int stageNum) {
    if (type_ == Type::Time)
        cool = 0.5f;
    else if (type_ == Type::Kill)
        cool = 1;
    maxTime = 777;
    maxKill = engine::saturatingMul(stageNum, 100);   // a stage read from the save may be any int
    type = type_;
}

void Score::upKill() { killS += 1; }

std::string Score::getKillText() const { return std::to_string(killS); }
