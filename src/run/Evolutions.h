#pragma once
// Evolutions in a run (assets/tables/evolutionDatas.json). An evolution is ready once its weapon
// is at its top level and its partner card is owned; the next chest the hero opens grants its
// evolved form: the weapon is put away and leaves the hero's skills, and the form takes its
// place as a newly gained automatic skill. A weapon that evolved is never offered again.
#include <string>

#include "data/EvolutionData.h"
#include "data/SkillData.h"
#include "data/TransString.h"

class InGameManager;

namespace Evolutions {

bool owned(const InGameManager& ig, const EvolutionData& e);   // its form is among the run's skills
bool ready(const InGameManager& ig, const EvolutionData& e);
/// The evolution of an automatic weapon whose form the run owns (the weapon left for it), or null.
const EvolutionData* spent(const InGameManager& ig, AutoSkillData::Name weapon);
/// Grants the first ready evolution, in table order: the form's run copy, or null when none is ready.
const AutoSkillData* grantReady(InGameManager& ig);

const EvolutionData* ofWeapon(const SkillData& card);          // the card's weapon evolves here; null otherwise
bool isPartner(UpgradeSkillData::Name card);                   // some evolution takes the card

/// The words for the cards and the hero info, each with one "{}" for the names.
struct Wording {
    TransString evolvesWith;   // on a weapon's card: "Evolves with {}" (the partner)
    TransString evolves;       // on a partner's card: "Evolves {}" (its weapons)
};
/// Appends the card's evolution line (a weapon: its partner; a partner: its weapons) to `out`,
/// with nothing allocated while `out` has room. Nothing for a card that takes part in none.
void appendCardLine(const SkillData& card, const Wording& words, std::string& out);
/// Every evolution as "weapon + partner", `perLine` to a line, in the current language.
std::string list(int perLine);

}  // namespace Evolutions
