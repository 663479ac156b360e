#include "data/UnitData.h"

// Both copies are the full shallow copy: the shared pointers share the texts.
HeroData HeroData::clone() const { return *this; }
MonsterData MonsterData::clone() const { return *this; }
