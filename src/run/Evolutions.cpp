/*
 * Turns a weapon at its top level, with its partner card owned, into an evolved form, and words
 * these pairs for cards and lists. No progress is held here: the answers come from the evolution
 * table and the run's lists, asd for automatic skills and usd for upgrade cards, so an evolution
 * counts as done once its form is in asd. grantReady walks the table with ready, puts the weapon
 * away and lets gainSkill enter the form.
 */
#include "run/Evolutions.h"

#include <string_view>

#include "data/DB.h"
#include "data/FindByName.h"
#include "engine/core/GameObject.h"
#include "hero/HeroParts.h"
#include "hero/PlayerController.h"
#include "hero/skills/BladeController.h"
#include "run/InGameManager.h"
#include "run/Kinds.h"

namespace Evolutions {

namespace {

template <class List, class NameT>
auto* find(List& list, NameT name) {
    // The pointer takes its constness from the list, so one template serves both the read-only
    // checks and the grant, which writes through it.
    decltype(&*list.begin()) found = nullptr;
    for (auto& c : list)
        if (c.name == name) {
            found = &c;
            break;
        }
    return found;
}

bool atTop(const SkillData& s) { return s.level >= s.maxLevel; }

const std::string& displayName(const SkillData* s) {
    static const std::string none;
    return s && s->displayName ? s->displayName->get() : none;
}

const SkillData* weaponRow(const EvolutionData& e) {
    if (e.fromType == SkillData::Type::UpgradeSkill) return findByName(DB::ins->upgradeSkillDatas, e.fromUpgrade);
    return findByName(DB::ins->autoSkillDatas, e.fromSkill);
}

/// `words` with its "{}" replaced by `name`, appended.
void appendWith(std::string& out, const std::string& words, const std::string& name) {
    // In "Evolves {}" the mark is at 8, so the tail is taken from 10; words without a mark go in
    // alone and the name is left out.
    const std::size_t at = words.find("{}");
    if (at == std::string::npos) {
        out += words;
        return;
    }
    out.append(words, 0, at);
    out += name;
    out.append(words, at + 2, std::string::npos);
}

/// The weapon leaves the hero's skills: its parts stop, and the blade circle's ring goes away.
void putWeaponAway(InGameManager& ig, const EvolutionData& e) {
    if (!ig.pc) return;
    if (e.fromType == SkillData::Type::UpgradeSkill) {
        if (engine::GameObject* ring = heroPart(ig.pc->gameObject(), HeroPart::BladeRing))
            if (auto* bc = ring->getComponent<BladeController>()) bc->reset();
        return;
    }
    if (const AutoSkillKind* kind = AutoSkills::instance().find(e.fromSkill); kind && kind->putAway)
        kind->putAway(*ig.pc);
}

}  // namespace

bool owned(const InGameManager& ig, const EvolutionData& e) { return find(ig.asd, e.name) != nullptr; }

bool ready(const InGameManager& ig, const EvolutionData& e) {
    // The partner only has to be owned, at whatever level; the weapon must be in its list and at
    // its top.
    if (owned(ig, e) || !find(ig.usd, e.partner)) return false;
    if (e.fromType == SkillData::Type::UpgradeSkill) {
        const UpgradeSkillData* w = find(ig.usd, e.fromUpgrade);
        return w && atTop(*w);
    }
    const AutoSkillData* w = find(ig.asd, e.fromSkill);
    return w && atTop(*w);
}

// Once the form takes the weapon's place in asd, the weapon looks like one never gained; this is
// how drawOffer still knows to leave it out.
const EvolutionData* spent(const InGameManager& ig, AutoSkillData::Name weapon) {
    for (const EvolutionData& e : DB::ins->evolutionDatas)
        if (e.growsFrom(weapon) && owned(ig, e)) return &e;
    return nullptr;
}

const AutoSkillData* grantReady(InGameManager& ig) {
    for (const EvolutionData& e : DB::ins->evolutionDatas) {
        if (!ready(ig, e)) continue;
        const AutoSkillData* form = findByName(DB::ins->autoSkillDatas, e.name);
        // A form with no row in the table is passed over before anything of the weapon is touched.
        if (!form) continue;
        putWeaponAway(ig, e);
        // An automatic weapon's place in the list goes to its form; the blade circle's card stays
        // owned at its top (so it is never offered again) while its ring is gone.
        AutoSkillData* place = e.fromType == SkillData::Type::AutoSkill ? find(ig.asd, e.fromSkill) : nullptr;
        // With a place the form overwrites it; with null it is appended, within the room GameStart
        // reserved, so pointers into asd stay good.
        AutoSkillData& gained = ig.gainSkill(*form, place);
        ig.evolved.push_back({e.name, ig.score.time});
        return &gained;
    }
    return nullptr;
}

const EvolutionData* ofWeapon(const SkillData& card) {
    for (const EvolutionData& e : DB::ins->evolutionDatas) {
        if (card.type == SkillData::Type::AutoSkill && e.growsFrom(static_cast<const AutoSkillData&>(card).name))
            return &e;
        if (card.type == SkillData::Type::UpgradeSkill && e.growsFrom(static_cast<const UpgradeSkillData&>(card).name))
            return &e;
    }
    return nullptr;
}

bool isPartner(UpgradeSkillData::Name card) {
    for (const EvolutionData& e : DB::ins->evolutionDatas)
        if (e.partner == card) return true;
    return false;
}

void appendCardLine(const SkillData& card, const Wording& words, std::string& out) {
    // The weapon's line wins: a card that is both weapon and partner shows only its partner.
    if (const EvolutionData* e = ofWeapon(card)) {
        appendWith(out, words.evolvesWith.get(), displayName(findByName(DB::ins->upgradeSkillDatas, e->partner)));
        out += '\n';
        return;
    }
    if (card.type != SkillData::Type::UpgradeSkill) return;
    const auto name = static_cast<const UpgradeSkillData&>(card).name;
    if (!isPartner(name)) return;
    // The weapons, joined: written into the words' place in order, so nothing is built apart.
    const std::string& w = words.evolves.get();
    const std::size_t at = w.find("{}");
    // Without a mark the whole wording goes first and the names follow it.
    out.append(w, 0, at == std::string::npos ? w.size() : at);
    bool first = true;
    for (const EvolutionData& e : DB::ins->evolutionDatas) {
        if (e.partner != name) continue;
        if (!first) out += ", ";
        out += displayName(weaponRow(e));
        first = false;
    }
    if (at != std::string::npos) out.append(w, at + 2, std::string::npos);
    out += '\n';
}

std::string list(int perLine) {
    std::string out;
    int n = 0;
    for (const EvolutionData& e : DB::ins->evolutionDatas) {
        // The separator goes before each entry but the first: with perLine 2 the third starts a
        // new line. perLine is a divisor and must not be 0.
        if (n > 0) out += n % perLine == 0 ? "\n" : "   ";
        out += displayName(weaponRow(e));
        out += " + ";
        out += displayName(findByName(DB::ins->upgradeSkillDatas, e.partner));
        ++n;
    }
    return out;
}

}  // namespace Evolutions
