// The links between the tables, checked once they are all read: content that loads plays.
#include <set>
#include <utility>
#include <string>

#include "data/DB.h"
#include "data/FindByName.h"
#include "run/Kinds.h"
#include "run/StatChanges.h"
#include "scene/Content.h"

namespace Content {

namespace {

/// One table of the assets folder: its file, and the path of a row's field in it.
struct Table {
    const std::string& dir;
    const char* name;

    std::string file() const { return dir + "/tables/" + name + ".json"; }
    [[noreturn]] void fail(std::size_t row, const std::string& field, const std::string& problem) const {
        throw ContentError(file(), std::string(name) + "[" + std::to_string(row) + "]" + (field.empty() ? "" : "." + field),
                           problem);
    }
    [[noreturn]] void failWhole(const std::string& problem) const { throw ContentError(file(), name, problem); }
};

template <class NameT>
std::string quoted(NameT name) {
    return "\"" + std::string(enumName(name)) + "\"";
}

/// Every row's name has a row in `looks` (what the field draws it with).
template <class Row, class Look>
void lookedUp(const Table& rows, const std::vector<Row>& list, const Table& looks, const std::vector<Look>& lookList) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!findByName(lookList, list[i].name))
            rows.fail(i, "name", "no row for " + quoted(list[i].name) + " in " + looks.name + ".json");
}

/// A table keyed by name has each name once: a second row would never be read.
template <class Row>
void namedOnce(const Table& t, const std::vector<Row>& list) {
    std::set<int> seen;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!seen.insert(static_cast<int>(list[i].name)).second)
            t.fail(i, "name", quoted(list[i].name) + " has a row already");
}

/// A card's stats name rows of the stat table and only stats its level changes.
template <class Skill>
void statsApply(const Table& t, const std::vector<Skill>& list, const DB& db, bool (*changes)(StatData::Name),
                const char* what) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].stats) continue;
        for (std::size_t k = 0; k < list[i].stats->size(); ++k) {
            const StatData::Name stat = (*list[i].stats)[k].name;
            const std::string field = "stats[" + std::to_string(k) + "].name";
            if (!findByName(db.statDatas, stat)) t.fail(i, field, "no row for " + quoted(stat) + " in statDatas.json");
            if (!changes(stat)) t.fail(i, field, quoted(stat) + " is not a stat " + what + " changes");
        }
    }
}

/// Every row's kind (its name, attack type or type) has a behaviour somebody registered.
template <class Row, class Key, class Kind>
void registered(const Table& t, const std::vector<Row>& list, Key Row::*kind, const char* field,
                const KindRegistry<Key, Kind>& kinds) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!kinds.find(list[i].*kind)) t.fail(i, field, "no behaviour is registered for " + quoted(list[i].*kind));
}

void heroes(const DB& db, const std::string& dir) {
    const Table t{dir, "heroDatas"};
    if (db.heroDatas.empty()) t.failWhole("no hero: the roster needs at least one");
    namedOnce(t, db.heroDatas);
    lookedUp(t, db.heroDatas, Table{dir, "heroAniDatas"}, db.heroAniDatas);
    for (std::size_t i = 0; i < db.heroDatas.size(); ++i)
        if (!findByName(db.uniqueSkillDatas, db.heroDatas[i].uniqueSkillName))
            t.fail(i, "uniqueSkillName",
                   "no row for " + quoted(db.heroDatas[i].uniqueSkillName) + " in uniqueSkillDatas.json");
}

void monsters(const DB& db, const std::string& dir) {
    const Table t{dir, "monsterDatas"}, looks{dir, "monsterAniDatas"};
    if (db.monsterDatas.empty()) t.failWhole("no monster kind: a run needs at least one");
    registered(t, db.monsterDatas, &MonsterData::attackType, "attackType", MonsterKinds::instance());
    lookedUp(t, db.monsterDatas, looks, db.monsterAniDatas);
    if (!findByName(db.monsterAniDatas, MonsterData::Name::Undead))
        looks.failWhole("no row for \"Undead\", the look of the risen ally");
    namedOnce(looks, db.monsterAniDatas);
    // A stage plays every kind of its number and below: the first stage needs one of its own.
    std::size_t lowest = 0;
    for (std::size_t i = 1; i < db.monsterDatas.size(); ++i)
        if (db.monsterDatas[i].spawnStage < db.monsterDatas[lowest].spawnStage) lowest = i;
    if (db.monsterDatas[lowest].spawnStage > 0)
        t.fail(lowest, "spawnStage",
               "no monster kind spawns in stage 0: the lowest spawnStage is " +
                   std::to_string(db.monsterDatas[lowest].spawnStage));
}

/// Each boss has a registered attack and a look, and enters after the one before it.
void bosses(const DB& db, const std::string& dir) {
    const Table t{dir, "bossDatas"}, looks{dir, "monsterAniDatas"};
    for (std::size_t i = 0; i < db.bossDatas.size(); ++i) {
        const MonsterData& m = db.bossDatas[i].monster;
        if (!MonsterKinds::instance().find(m.attackType))
            t.fail(i, "attackType", "no behaviour is registered for " + quoted(m.attackType));
        if (!findByName(db.monsterAniDatas, m.name))
            t.fail(i, "name", "no row for " + quoted(m.name) + " in " + looks.name + ".json");
        if (i > 0 && !(db.bossDatas[i].at > db.bossDatas[i - 1].at))
            t.fail(i, "at", "a boss enters after the one before it");
    }
}

void pickups(const DB& db, const std::string& dir) {
    const Table t{dir, "itemDatas"}, looks{dir, "itemAniDatas"};
    namedOnce(t, db.itemDatas);
    registered(t, db.itemDatas, &ItemData::type, "type", PickupKinds::instance());
    namedOnce(looks, db.itemAniDatas);
    lookedUp(t, db.itemDatas, looks, db.itemAniDatas);
}

void cards(const DB& db, const std::string& dir) {
    const Table autos{dir, "autoSkillDatas"}, upgrades{dir, "upgradeSkillDatas"}, uniques{dir, "uniqueSkillDatas"};
    const Table autoLooks{dir, "autoAniSkillDatas"}, upgradeLooks{dir, "upgradeAniSkillDatas"};
    namedOnce(autos, db.autoSkillDatas);
    namedOnce(upgrades, db.upgradeSkillDatas);
    namedOnce(uniques, db.uniqueSkillDatas);
    registered(autos, db.autoSkillDatas, &AutoSkillData::name, "name", AutoSkills::instance());
    registered(uniques, db.uniqueSkillDatas, &UniqueSKillData::name, "name", UniqueSkills::instance());
    namedOnce(autoLooks, db.autoAniSkillDatas);
    namedOnce(upgradeLooks, db.upgradeAniSkillDatas);
    lookedUp(autos, db.autoSkillDatas, autoLooks, db.autoAniSkillDatas);
    lookedUp(upgrades, db.upgradeSkillDatas, upgradeLooks, db.upgradeAniSkillDatas);
    statsApply(autos, db.autoSkillDatas, db, StatChanges::changesSkill, "an automatic skill's level");
    statsApply(upgrades, db.upgradeSkillDatas, db, StatChanges::changesHero, "an upgrade");
    namedOnce(Table{dir, "statDatas"}, db.statDatas);
}

/// The cards that only change the hero's values: what an evolution may take as its partner.
bool isPassive(const UpgradeSkillData& u) {
    return u.name != UpgradeSkillData::Name::BladeCircle && u.name != UpgradeSkillData::Name::Empty;
}

std::string fromName(const EvolutionData& e) {
    return e.fromType == SkillData::Type::AutoSkill ? quoted(e.fromSkill) : quoted(e.fromUpgrade);
}

bool isWeapon(const DB& db, const EvolutionData& e) {
    if (e.fromType == SkillData::Type::UpgradeSkill)
        return e.fromUpgrade == UpgradeSkillData::Name::BladeCircle && findByName(db.upgradeSkillDatas, e.fromUpgrade);
    const AutoSkillData* base = findByName(db.autoSkillDatas, e.fromSkill);
    return base && !base->evolved;
}

/// Each evolution grows a weapon (an automatic skill that is not evolved itself, or the blade
/// circle) with a passive card into an evolved row; each weapon and form has one, and every
/// evolved row is reached by one.
void evolutions(const DB& db, const std::string& dir) {
    const Table t{dir, "evolutionDatas"}, autos{dir, "autoSkillDatas"};
    std::set<int> forms;
    std::set<std::pair<int, int>> weapons;   // by type and name
    for (std::size_t i = 0; i < db.evolutionDatas.size(); ++i) {
        const EvolutionData& e = db.evolutionDatas[i];
        const AutoSkillData* form = findByName(db.autoSkillDatas, e.name);
        if (!form || !form->evolved)
            t.fail(i, "name", quoted(e.name) + " is not an evolved row of autoSkillDatas.json");
        if (!forms.insert(static_cast<int>(e.name)).second) t.fail(i, "name", quoted(e.name) + " has a row already");
        if (!isWeapon(db, e))
            t.fail(i, "from",
                   fromName(e) + " is not a weapon (a row of autoSkillDatas.json that is not evolved, or BladeCircle)");
        if (!weapons.insert({static_cast<int>(e.fromType), e.fromType == SkillData::Type::AutoSkill
                                                               ? static_cast<int>(e.fromSkill)
                                                               : static_cast<int>(e.fromUpgrade)})
                 .second)
            t.fail(i, "from", fromName(e) + " evolves in another row already");
        const UpgradeSkillData* partner = findByName(db.upgradeSkillDatas, e.partner);
        if (!partner || !isPassive(*partner))
            t.fail(i, "partner", quoted(e.partner) + " is not a passive card of upgradeSkillDatas.json");
    }
    for (std::size_t i = 0; i < db.autoSkillDatas.size(); ++i) {
        const AutoSkillData& a = db.autoSkillDatas[i];
        if (!a.evolved) continue;
        if (a.maxLevel != 1) autos.fail(i, "maxLevel", "an evolved form has one level: expected 1");
        if (!forms.count(static_cast<int>(a.name)))
            autos.fail(i, "evolved", "no row of evolutionDatas.json grows into " + quoted(a.name));
    }
}

}  // namespace

void checkLinks(const DB& db, const std::string& dir) {
    heroes(db, dir);
    monsters(db, dir);
    bosses(db, dir);
    pickups(db, dir);
    cards(db, dir);
    evolutions(db, dir);
}

}  // namespace Content
