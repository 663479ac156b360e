#include "scene/Content.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "data/DB.h"
#include "data/EnumNames.h"
#include "engine/io/Files.h"
#include "engine/io/JsonNumber.h"
#include "engine/io/Utf8.h"
#include "engine/ui/FontFace.h"

#ifndef HORDELINE_ASSETS_DIR
#define HORDELINE_ASSETS_DIR "assets"
#endif

using nlohmann::json;

ContentError::ContentError(const std::string& file, const std::string& field, const std::string& problem)
    : std::runtime_error(file + ": " + (field.empty() ? "" : field + ": ") + problem) {}

namespace {

/// One row of a table: fields are taken by name, and fields nobody took are reported as unknown.
class Row {
public:
    Row(const json& j, std::string file, std::string where) : j_(j), file_(std::move(file)), where_(std::move(where)) {
        if (!j_.is_object()) fail("", "expected an object");
    }

    template <class T>
    void req(const char* key, T& out) {
        if (!j_.contains(key)) fail(key, "missing");
        opt(key, out);
    }

    template <class T>
    void opt(const char* key, T& out) {
        taken_.insert(key);
        auto it = j_.find(key);
        if (it != j_.end()) read(*it, key, out);
    }

    void finish() const {
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (!taken_.count(it.key())) fail(it.key(), "unknown field");
    }

    [[noreturn]] void fail(const std::string& key, const std::string& problem) const {
        throw ContentError(file_, key.empty() ? where_ : where_ + "." + key, problem);
    }

private:
    void read(const json& v, const char* key, float& out) const {
        auto f = engine::JsonNumber::toFloat(v);
        if (!f) fail(key, "expected a number");
        out = *f;
    }
    void read(const json& v, const char* key, int& out) const {
        auto n = engine::JsonNumber::toWhole(v, -std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
        if (!n) fail(key, "expected a whole number");
        out = static_cast<int>(*n);
    }
    void read(const json& v, const char* key, std::string& out) const {
        if (!v.is_string()) fail(key, "expected a text");
        out = v.get<std::string>();
    }
    template <class E>
        requires std::is_enum_v<E>
    void read(const json& v, const char* key, E& out) const {
        if (v.is_string()) {
            auto e = enumFromName<E>(v.get<std::string>());
            if (!e) fail(key, "unknown name \"" + v.get<std::string>() + "\"");
            out = *e;
            return;
        }
        int n = 0;
        read(v, key, n);
        if (n < 0 || n >= enumCount<E>()) fail(key, "no value " + std::to_string(n));
        out = static_cast<E>(n);
    }
    void read(const json& v, const char* key, std::shared_ptr<TransString>& out) const {
        Row r(v, file_, where_ + "." + key);
        auto ts = std::make_shared<TransString>();
        r.req("usa", ts->usa);
        r.req("japan", ts->japan);
        r.req("korea", ts->korea);
        r.opt("name", ts->name);
        r.finish();
        out = std::move(ts);
    }
    void read(const json& v, const char* key, std::shared_ptr<std::vector<StatInSkill>>& out) const {
        if (!v.is_array()) fail(key, "expected a list");
        auto list = std::make_shared<std::vector<StatInSkill>>();
        for (std::size_t i = 0; i < v.size(); ++i) {
            Row r(v[i], file_, where_ + "." + key + "[" + std::to_string(i) + "]");
            StatInSkill s;
            r.req("name", s.name);
            r.req("rate", s.rate);
            r.req("sign", s.sign);
            r.finish();
            list->push_back(s);
        }
        out = std::move(list);
    }

    const json& j_;
    std::string file_;
    std::string where_;
    std::set<std::string> taken_;
};

/// Reads one table file: a JSON array, each row through `readRow`.
template <class T, class Fn>
void table(const std::string& dir, const char* name, std::vector<T>& out, Fn readRow) {
    const std::string file = dir + "/tables/" + name + ".json";
    const json j = Content::readJson(file);
    if (!j.is_array()) throw ContentError(file, name, "expected a list of rows");
    out.clear();
    for (std::size_t i = 0; i < j.size(); ++i) {
        Row r(j[i], file, std::string(name) + "[" + std::to_string(i) + "]");
        T row;
        readRow(r, row);
        r.finish();
        out.push_back(std::move(row));
    }
}

void unit(Row& r, UnitData& u) {
    r.req("ad", u.ad);
    r.req("speed", u.speed);
    r.req("hp", u.hp);
    r.req("reload", u.reload);
    r.opt("critical", u.critical);
    r.opt("bulNum", u.bulNum);
    r.opt("size", u.size);
}

void skill(Row& r, SkillData& s, SkillData::Type type) {
    s.type = type;
    r.opt("stats", s.stats);
    if (!s.stats) s.stats = std::make_shared<std::vector<StatInSkill>>();
    r.opt("level", s.level);
    r.req("displayName", s.displayName);
    r.req("explain", s.explain);
    r.req("adRate", s.adRate);
    r.req("maxLevel", s.maxLevel);
    r.opt("number", s.number);
    r.opt("type", s.type);
}

template <class Look>
void look(Row& r, Look& l) {
    r.req("rc", l.rc);
    r.req("sprite", l.sprite);
    r.req("name", l.name);
}

}  // namespace

namespace Content {

namespace {
constexpr std::size_t kOfferedCards = 3;   // the cards of one level-up offer
}  // namespace

std::string defaultAssetsDir() { return HORDELINE_ASSETS_DIR; }

std::string readText(const std::string& file) {
    std::string why;
    auto text = engine::Files::exists(file) ? engine::Files::readText(file, kMaxFileBytes, &why) : std::nullopt;
    if (!text) throw ContentError(file, "", why.starts_with("larger than") ? why : "missing or unreadable");
    if (!engine::Utf8::isValid(*text)) throw ContentError(file, "", "not UTF-8");
    return *std::move(text);
}

nlohmann::json readJson(const std::string& file) {
    json j = json::parse(readText(file), nullptr, false);
    if (j.is_discarded()) throw ContentError(file, "", "not valid JSON");
    return j;
}

void load(DB& db, const std::string& dir) {
    table(dir, "heroDatas", db.heroDatas, [](Row& r, HeroData& h) {
        unit(r, h);
        r.req("armor", h.armor);
        r.opt("time", h.time);
        r.opt("addictiveExp", h.addictiveExp);
        r.opt("penetrate", h.penetrate);
        r.req("price", h.price);
        r.req("displayName", h.displayName);
        r.req("name", h.name);
        r.req("uniqueSkillName", h.uniqueSkillName);
    });
    table(dir, "monsterDatas", db.monsterDatas, [](Row& r, MonsterData& m) {
        unit(r, m);
        r.opt("time", m.time);
        r.req("cool", m.cool);
        r.req("spawnTime", m.spawnTime);
        r.req("spawnStage", m.spawnStage);
        r.req("giveExp", m.giveExp);
        r.req("giveGold", m.giveGold);
        r.req("name", m.name);
        r.req("attackType", m.attackType);
    });
    table(dir, "itemDatas", db.itemDatas, [](Row& r, ItemData& i) {
        r.req("name", i.name);
        r.req("type", i.type);
        r.req("giveExp", i.giveExp);
        r.req("cool", i.cool);
        r.opt("time", i.time);
    });
    table(dir, "uniqueSkillDatas", db.uniqueSkillDatas, [](Row& r, UniqueSKillData& s) {
        skill(r, s, SkillData::Type::UniqueSKill);
        r.opt("time", s.time);
        r.req("duration", s.duration);
        r.req("name", s.name);
        r.req("cool", s.cool);
    });
    table(dir, "upgradeSkillDatas", db.upgradeSkillDatas, [](Row& r, UpgradeSkillData& s) {
        skill(r, s, SkillData::Type::UpgradeSkill);
        r.req("name", s.name);
    });
    table(dir, "autoSkillDatas", db.autoSkillDatas, [](Row& r, AutoSkillData& s) {
        skill(r, s, SkillData::Type::AutoSkill);
        r.opt("time", s.time);
        r.req("name", s.name);
        r.req("cool", s.cool);
        r.opt("duration", s.duration);
    });
    table(dir, "autoAniSkillDatas", db.autoAniSkillDatas, look<AutoSkillAniData>);
    table(dir, "upgradeAniSkillDatas", db.upgradeAniSkillDatas, look<UpgradeSkillAniData>);
    table(dir, "monsterAniDatas", db.monsterAniDatas, look<MonsterAniData>);
    table(dir, "itemAniDatas", db.itemAniDatas, look<ItemAniData>);
    table(dir, "heroAniDatas", db.heroAniDatas, look<HeroAniData>);
    table(dir, "statDatas", db.statDatas, [](Row& r, StatData& s) {
        r.req("name", s.name);
        r.req("ts", s.ts);
        r.req("sign", s.sign);
    });
    // A level-up pauses the run until a card is picked: with nothing to offer it would never end.
    const std::size_t cards = db.autoSkillDatas.size() + db.upgradeSkillDatas.size();
    if (cards < kOfferedCards)
        throw ContentError(dir + "/tables/autoSkillDatas.json", "",
                           "autoSkillDatas and upgradeSkillDatas hold " + std::to_string(cards) +
                               " cards together; a level-up offers " + std::to_string(kOfferedCards));
    table(dir, "fonts", db.fonts, [&dir](Row& r, engine::Font& f) {
        r.req("name", f.name);
        r.req("path", f.path);
        if (!f.path.empty() && f.path[0] != '/') f.path = dir + "/" + f.path;
        if (!engine::Files::exists(f.path)) r.fail("path", "no font file " + f.path);
        // Opened now: a font that cannot draw is a content error, not a game without text.
        std::string error;
        f.loaded = engine::FontFace::open(f.name, f.path, error);
        if (!f.loaded) r.fail("path", error);
    });
}

}  // namespace Content
