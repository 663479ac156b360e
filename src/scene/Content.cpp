#include "scene/Content.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include <nlohmann/json.hpp>

#include "data/DB.h"
#include "engine/io/Files.h"
#include "online/OnlineServices.h"

#ifndef HORDELINE_ASSETS_DIR
// Used when the build defines no folder: a relative path, so it depends on the directory the game
// is started from.
#define HORDELINE_ASSETS_DIR "assets"
#endif

using nlohmann::json;

namespace {

// The playable range of the tables' numbers: far beyond any authored value, short of those that
// break a run (a negative experience that never levels again, a clock that never runs out).
constexpr float kLeast = 0.01f;            // a clock or hit points that must be more than nothing
constexpr float kMaxSeconds = 86400.0f;    // a day
constexpr float kMaxAmount = 1e6f;         // damage, hit points, experience, gold, armor
constexpr float kMaxSpeed = 100.0f;        // x 0.01 world units a step: the field a step
constexpr float kMaxRate = 10.0f;          // a card's change: 1000 percent
constexpr int kMaxCount = 1000;            // targets, thrusts, blades, pierced monsters
constexpr int kMaxLevel = 100000;
constexpr int kMaxStage = 1000;

}  // namespace

// Builds the texts aside and hands them over last, so a row that throws leaves `out` as it was.
void readJson(const engine::JsonValue& v, std::shared_ptr<TransString>& out) {
    engine::JsonReader r = v.object();
    auto ts = std::make_shared<TransString>();
    r.req("usa", ts->usa);
    r.req("japan", ts->japan);
    r.req("korea", ts->korea);
    r.opt("name", ts->name);
    r.finish();
    out = std::move(ts);
}

void readJson(const engine::JsonValue& v, std::shared_ptr<std::vector<StatInSkill>>& out) {
    auto list = std::make_shared<std::vector<StatInSkill>>();
    for (std::size_t i = 0; i < v.listSize(); ++i) {
        engine::JsonReader r = v.item(i).object();
        StatInSkill& s = list->emplace_back();
        r.req("name", s.name);
        r.req("rate", s.rate, 0.0f, kMaxRate);
        r.req("sign", s.sign);
        r.finish();
    }
    out = std::move(list);
}

namespace {

using Row = engine::JsonReader;

// Autoplay's pickCard looks at three cards as well, so a change here has to be matched there.
constexpr std::size_t kOfferedCards = 3;   // the cards of one level-up offer


/// Reads one table file: a JSON array, each row through `readRow`.
template <class T, class Fn>
void table(const std::string& dir, const char* name, std::vector<T>& out, Fn readRow) {
    // With dir "assets" and name "heroDatas" this is assets/tables/heroDatas.json.
    const std::string file = dir + "/tables/" + name + ".json";
    const json j = engine::parseJsonFile(file);
    if (!j.is_array()) throw ContentError(file, name, "expected a list of rows");
    // Cleared only once the file has parsed as an array, so a second load replaces the rows
    // instead of adding to them. A row that throws later leaves the rows before it in place.
    out.clear();
    for (std::size_t i = 0; i < j.size(); ++i) {
        // The label gives errors the row's place counted from 0: the third hero is "heroDatas[2]".
        Row r(j[i], file, std::string(name) + "[" + std::to_string(i) + "]");
        T row;
        readRow(r, row);
        r.finish();
        out.push_back(std::move(row));
    }
}

void unit(Row& r, UnitData& u) {
    r.req("ad", u.ad, 0.0f, kMaxAmount);
    r.req("speed", u.speed, 0.0f, kMaxSpeed);
    r.req("hp", u.hp, kLeast, kMaxAmount);
    r.req("reload", u.reload, 0.0f, kMaxSeconds);
    r.opt("critical", u.critical, 0.0f, 100.0f);
    r.opt("bulNum", u.bulNum, 0, kMaxCount);
    r.opt("size", u.size);
}

void skill(Row& r, SkillData& s, SkillData::Type type) {
    s.type = type;
    r.opt("stats", s.stats);
    if (!s.stats) s.stats = std::make_shared<std::vector<StatInSkill>>();
    r.opt("level", s.level, 0, kMaxLevel);
    r.req("displayName", s.displayName);
    r.req("explain", s.explain);
    r.req("adRate", s.adRate, 0.0f, kMaxAmount);
    r.req("maxLevel", s.maxLevel, 1, kMaxLevel);
    r.opt("number", s.number, 0, kMaxCount);
    r.opt("type", s.type);
}

/// The name of a row of a table that defines its kinds (heroes, monsters, pickups, upgrades): a
/// name no other row had before is a new kind, numbered after the others (EnumNames.h). The
/// tables that refer to a kind must name one defined here or registered.
template <class E>
void definedName(Row& r, E& out) {
    const engine::JsonValue v = r.field("name");
    if (!v.j.is_string()) return readJson(v, out);
    const std::string name = v.j.get<std::string>();
    if (name.empty()) v.fail("expected a name");
    out = enumAddName<E>(name);
}

// One reader serves the five look tables; what differs is the record, and with it the type that
// "name" is read into.
template <class Look>
void look(Row& r, Look& l) {
    r.req("rc", l.rc);
    r.req("sprite", l.sprite);
    r.req("name", l.name);
}

}  // namespace

namespace Content {

std::string defaultAssetsDir() { return HORDELINE_ASSETS_DIR; }

std::string contentHash(const std::string& assetsDir) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(assetsDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), assetsDir, ec).generic_string());
    std::sort(files.begin(), files.end());
    std::uint64_t h = 0xcbf29ce484222325ull;
    const auto mix = [&h](std::string_view bytes) {
        for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    };
    for (const std::string& f : files) {
        mix(f);
        mix(std::string_view("\0", 1));
        const std::string bytes = engine::Files::readText(assetsDir + "/" + f).value_or("");
        mix(std::to_string(bytes.size()));
        mix(bytes);
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

namespace {

void heroRow(Row& r, HeroData& h) {
    unit(r, h);
    r.req("armor", h.armor, 0.0f, kMaxAmount);
    r.opt("time", h.time, 0.0f, kMaxSeconds);
    r.opt("addictiveExp", h.addictiveExp, 0.0f, kMaxAmount);
    r.opt("penetrate", h.penetrate, 1, kMaxCount);
    r.req("price", h.price);
    r.req("displayName", h.displayName);
    definedName(r, h.name);
    r.req("uniqueSkillName", h.uniqueSkillName);
}

/// A boss: its monster's numbers, when it enters, its strike and its two texts.
void bossRow(Row& r, BossData& b) {
    MonsterData& m = b.monster;
    unit(r, m);
    r.req("cool", m.cool, kLeast, kMaxSeconds);
    r.req("giveExp", m.giveExp, 0.0f, kMaxAmount);
    r.req("giveGold", m.giveGold, 0.0f, kMaxAmount);
    definedName(r, m.name);
    r.req("attackType", m.attackType);
    r.req("at", b.at, 0.0f, kMaxSeconds);
    r.req("scale", b.scale, 0.1f, 20.0f);
    r.req("radius", b.radius, 0.1f, 20.0f);
    r.req("fill", b.fill, 0.1f, kMaxSeconds);
    r.req("strike", b.strike, 0.0f, kMaxAmount);
    r.req("marks", b.marks, 1, 16);
    r.req("displayName", b.displayName);
    r.req("warning", b.warning);
}

void units(DB& db, const std::string& dir) {
    table(dir, "heroDatas", db.heroDatas, heroRow);
    table(dir, "monsterDatas", db.monsterDatas, [](Row& r, MonsterData& m) {
        unit(r, m);
        r.opt("time", m.time, 0.0f, kMaxSeconds);
        r.req("cool", m.cool, kLeast, kMaxSeconds);
        r.req("spawnTime", m.spawnTime, 0.0f, kMaxSeconds);
        r.req("spawnStage", m.spawnStage, 0, kMaxStage);
        r.req("giveExp", m.giveExp, 0.0f, kMaxAmount);
        r.req("giveGold", m.giveGold, 0.0f, kMaxAmount);
        definedName(r, m.name);
        r.req("attackType", m.attackType);
    });
    table(dir, "bossDatas", db.bossDatas, bossRow);
    table(dir, "itemDatas", db.itemDatas, [](Row& r, ItemData& i) {
        definedName(r, i.name);
        r.req("type", i.type);
        r.req("giveExp", i.giveExp, 0.0f, kMaxAmount);
        r.req("cool", i.cool, kLeast, kMaxSeconds);
        r.opt("time", i.time, 0.0f, kMaxSeconds);
    });
}

void skills(DB& db, const std::string& dir) {
    table(dir, "uniqueSkillDatas", db.uniqueSkillDatas, [](Row& r, UniqueSKillData& s) {
        skill(r, s, SkillData::Type::UniqueSKill);
        r.opt("time", s.time, 0.0f, kMaxSeconds);
        r.req("duration", s.duration, 0.0f, kMaxSeconds);
        r.req("name", s.name);
        r.req("cool", s.cool, kLeast, kMaxSeconds);
    });
    table(dir, "upgradeSkillDatas", db.upgradeSkillDatas, [](Row& r, UpgradeSkillData& s) {
        skill(r, s, SkillData::Type::UpgradeSkill);
        definedName(r, s.name);
    });
    table(dir, "autoSkillDatas", db.autoSkillDatas, [](Row& r, AutoSkillData& s) {
        skill(r, s, SkillData::Type::AutoSkill);
        r.opt("time", s.time, 0.0f, kMaxSeconds);
        r.req("name", s.name);
        r.req("cool", s.cool, kLeast, kMaxSeconds);
        r.opt("duration", s.duration, 0.0f, kMaxSeconds);
        r.opt("evolved", s.evolved);
    });
    // A level-up pauses the run until a card is picked: with nothing to offer it would never end.
    // Evolved forms are never on a card.
    const auto evolved = std::count_if(db.autoSkillDatas.begin(), db.autoSkillDatas.end(),
                                       [](const AutoSkillData& a) { return a.evolved; });
    const std::size_t cards =
        db.autoSkillDatas.size() - static_cast<std::size_t>(evolved) + db.upgradeSkillDatas.size();
    if (cards < kOfferedCards)
        throw ContentError(dir + "/tables/autoSkillDatas.json", "",
                           "autoSkillDatas and upgradeSkillDatas hold " + std::to_string(cards) +
                               " cards together; a level-up offers " + std::to_string(kOfferedCards));
}

/// A weapon the evolution grows from, by name: an automatic skill's, else an upgrade card's (the
/// blade circle). Which of them is a weapon is a link between the tables (ContentLinks).
void evolutionFrom(Row& r, EvolutionData& e) {
    const engine::JsonValue v = r.field("from");
    if (!v.j.is_string()) v.fail("expected a weapon's name");
    const std::string name = v.j.get<std::string>();
    if (const auto skill = enumFromName<AutoSkillData::Name>(name)) {
        e.fromType = SkillData::Type::AutoSkill;
        e.fromSkill = *skill;
    } else if (const auto card = enumFromName<UpgradeSkillData::Name>(name)) {
        e.fromType = SkillData::Type::UpgradeSkill;
        e.fromUpgrade = *card;
    } else {
        v.fail("unknown name \"" + name + "\"");
    }
}

void evolutions(DB& db, const std::string& dir) {
    table(dir, "evolutionDatas", db.evolutionDatas, [](Row& r, EvolutionData& e) {
        r.req("name", e.name);
        evolutionFrom(r, e);
        r.req("partner", e.partner);
    });
}

void looks(DB& db, const std::string& dir) {
    table(dir, "autoAniSkillDatas", db.autoAniSkillDatas, look<AutoSkillAniData>);
    table(dir, "upgradeAniSkillDatas", db.upgradeAniSkillDatas, look<UpgradeSkillAniData>);
    table(dir, "monsterAniDatas", db.monsterAniDatas, look<MonsterAniData>);
    table(dir, "itemAniDatas", db.itemAniDatas, look<ItemAniData>);
    table(dir, "heroAniDatas", db.heroAniDatas, look<HeroAniData>);
}

void textsAndFonts(DB& db, const std::string& dir) {
    table(dir, "statDatas", db.statDatas, [](Row& r, StatData& s) {
        r.req("name", s.name);
        r.req("ts", s.ts);
        r.req("sign", s.sign);
    });
    struct FontRow {
        std::string name, path;
    };
    std::vector<FontRow> rows;
    table(dir, "fonts", rows, [&dir](Row& r, FontRow& f) {
        r.req("name", f.name);
        r.req("path", f.path);
        // A relative path is taken from the assets folder: "fonts/a.ttf" under "assets" becomes
        // "assets/fonts/a.ttf". One that begins with a slash is kept.
        if (!f.path.empty() && f.path[0] != '/') f.path = dir + "/" + f.path;
        // Tested while the row is being read, so the error can name the row and its field.
        if (!engine::Files::exists(f.path)) r.fail("path", "no font file " + f.path);
    });
    // Each face is opened here, once, and falls back on the others (a kanji in a Korean face).
    db.fonts = engine::FontLibrary{};
    // table() keeps the file's order, so i is also the row's index in fonts.json and the error
    // below can use it.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        try {
            db.fonts.load(rows[i].name, {rows[i].path});
        } catch (const engine::FontError& e) {
            // Turned into a ContentError because startSession catches that type and reports its
            // text as the reason the game did not start.
            throw ContentError(dir + "/tables/fonts.json", "fonts[" + std::to_string(i) + "].path", e.what());
        }
    }
}

/// The shop's upgrades and the heroes' mastery: each with its three-language effect text, a
/// level's amount and, for an upgrade, its prices, which rise level by level.
void progress(DB& db, const std::string& dir) {
    table(dir, "upgradeDatas", db.upgradeDatas, [](Row& r, UpgradeData& u) {
        r.req("name", u.name);
        r.req("displayName", u.displayName);
        r.req("sprite", u.sprite);
        r.req("effect", u.effect);
        r.req("step", u.step, 0.0f, 100.0f);
        r.req("prices", u.prices);
        if (u.prices.empty()) r.fail("prices", "expected a price a level");
        for (std::size_t i = 0; i < u.prices.size(); ++i)
            if (u.prices[i] <= 0 || (i > 0 && u.prices[i] <= u.prices[i - 1]))
                r.fail("prices", "expected prices above 0 that rise level by level");
    });
    table(dir, "masteryDatas", db.masteryDatas, [](Row& r, MasteryData& m) {
        r.req("name", m.name);
        r.req("kind", m.kind);
        r.req("step", m.step, 0.0f, 100.0f);
        r.req("maxLevel", m.maxLevel, 0, 1000);
        r.req("effect", m.effect);
    });
}

}  // namespace

void load(DB& db, const std::string& dir) {
    // The kinds the tables define are those of this content (registered kinds stay).
    forgetAddedNames<HeroData::Name>();
    forgetAddedNames<MonsterData::Name>();
    forgetAddedNames<ItemData::Name>();
    forgetAddedNames<UpgradeSkillData::Name>();
    units(db, dir);
    skills(db, dir);
    evolutions(db, dir);
    looks(db, dir);
    textsAndFonts(db, dir);
    progress(db, dir);
    checkLinks(db, dir);
}

std::vector<std::string> heroNames(const std::string& assetsDir) {
    std::vector<HeroData> heroes;
    table(assetsDir, "heroDatas", heroes, heroRow);
    std::vector<std::string> names;
    for (const HeroData& h : heroes) names.emplace_back(enumName(h.name));
    return names;
}

online::OnlineSettings loadOnline(const std::string& assetsDir) {
    const std::string file = assetsDir + "/online.json";
    const nlohmann::json j = engine::parseJsonFile(file);
    engine::JsonReader r(j, file);
    online::OnlineSettings o;
    r.req("emailDomain", o.signIn.emailDomain);
    r.req("testEmail", o.signIn.testEmail);
    r.req("testUserName", o.signIn.testUserName);
    r.req("testPassword", o.signIn.testPassword);
    r.req("backend", o.backendUrl);
    r.opt("backendCaFile", o.backendCaFile);
    r.finish();
    if (!o.backendCaFile.empty() && !o.backendCaFile.starts_with("/")) o.backendCaFile = assetsDir + "/" + o.backendCaFile;
    if (o.signIn.emailDomain.empty()) r.fail("emailDomain", "expected a domain name");
    if (!o.backendUrl.empty() && !o.backendUrl.starts_with("http://") && !o.backendUrl.starts_with("https://"))
        r.fail("backend", "wants http://HOST:PORT, https://HOST:PORT or nothing");
    return o;
}

}  // namespace Content
