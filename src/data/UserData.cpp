#include "data/UserData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <nlohmann/json.hpp>

#include "data/EnumNames.h"
#include "engine/core/Log.h"
#include "engine/io/JsonWriter.h"
#include "engine/io/NumberFormat.h"

std::string UserData::getBestScoreText() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d : %02d", bestScore / 60, bestScore % 60);
    return buf;
}

namespace {

constexpr float kFloatMax = std::numeric_limits<float>::max();

void replaced(const std::string& key, const std::string& value, const std::string& with) {
    engine::Log::error("save file: \"" + key + "\" " + value + " is out of range; using " + with);
}

/// JSON has no NaN or infinity (and the strings some write for them are not numbers to every
/// reader), so a float beyond its range (gold at the top plus a run's gold) is saved as the
/// largest float of its sign, and NaN as the new value, 0.
float savable(const char* key, float v) {
    if (std::isfinite(v)) return v;
    const float with = std::isnan(v) ? 0.0f : std::copysign(kFloatMax, v);
    replaced(key, engine::NumberFormat::jsonFloat(v), engine::NumberFormat::jsonFloat(with));
    return with;
}

}  // namespace

std::string UserData::toJson() const {
    engine::JsonWriter w;
    w.beginObject();
    w.key("heroSavers").beginArray();
    for (const auto& h : heroSavers)
        w.beginObject().key("heroName").value(static_cast<int>(h.heroName)).key("proficiency").value(savable("proficiency", h.proficiency)).endObject();
    w.endArray();
    w.key("stageNum").value(stageNum);
    w.key("gold").value(savable("gold", gold));
    w.key("emerald").value(savable("emerald", emerald));
    w.key("curHeroName").value(static_cast<int>(curHeroName));
    w.key("curCountry").value(static_cast<int>(curCountry));
    w.key("bestScore").value(bestScore);
    w.key("TutoNum").value(TutoNum);
    w.key("isBGMOn").value(isBGMOn);
    w.endObject();
    return w.text();
}

namespace {
using nlohmann::json;

// Each reader leaves the field alone when the key is missing and fails on a value of another
// shape. A number beyond its field's type (a best time of 2^31 seconds, gold of 1e39) is not
// another shape: it takes the nearest value the type holds, with one log line, and the rest of
// the save is kept.

/// A float beyond a float's range (infinity too) as the largest float of its sign. Up to half a
/// step above the largest it rounds to it, as the largest is written ("3.4028235E+38").
float nearestFloat(const char* key, double d, const std::string& text) {
    constexpr double kRoundsToMax = static_cast<double>(kFloatMax) + 0x1p103;
    if (std::abs(d) < kRoundsToMax) return static_cast<float>(d);
    const float with = d < 0 ? -kFloatMax : kFloatMax;
    replaced(key, text, engine::NumberFormat::jsonFloat(with));
    return with;
}

bool readFloat(const json& o, const char* key, float& out) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (it->is_number()) {
        out = nearestFloat(key, it->get<double>(), it->dump());
        return true;
    }
    if (it->is_string()) {   // how some writers put non-finite floats
        const auto& s = it->get_ref<const std::string&>();
        if (s == "Infinity") out = nearestFloat(key, HUGE_VAL, s);
        else if (s == "-Infinity") out = nearestFloat(key, -HUGE_VAL, s);
        else if (s == "NaN") replaced(key, s, engine::NumberFormat::jsonFloat(out));   // keeps the new value
        else return false;
        return true;
    }
    return false;
}

/// A whole number (3.0 is one written with a fraction), or none for any other value. As a double:
/// exact within an int's range, and in the right order beyond it.
std::optional<double> wholeNumber(const json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (d != std::floor(d)) return std::nullopt;
    return d;
}

bool readInt(const json& o, const char* key, int& out) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    const auto d = wholeNumber(*it);
    if (!d) return false;
    const double nearest = std::clamp(*d, static_cast<double>(std::numeric_limits<int>::min()),
                                      static_cast<double>(std::numeric_limits<int>::max()));
    if (nearest != *d) replaced(key, it->dump(), std::to_string(static_cast<int>(nearest)));
    out = static_cast<int>(nearest);
    return true;
}

/// A value outside the enumeration (a file from a later version, or edited by hand) keeps the
/// new value with one log line: the rest of the save is good, and an unknown hero or language
/// would stop every later launch.
template <class E>
bool readEnum(const json& o, const char* key, E& out) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    const auto v = wholeNumber(*it);
    if (!v) return false;
    if (*v < 0 || *v >= enumCount<E>()) {
        replaced(key, it->dump(), std::string(enumName(out)));
        return true;
    }
    out = static_cast<E>(static_cast<int>(*v));
    return true;
}

bool readBool(const json& o, const char* key, bool& out) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}
}  // namespace

std::shared_ptr<UserData> UserData::fromJson(std::string_view text) {
    json o = json::parse(text, nullptr, false);
    if (o.is_discarded() || !o.is_object()) return nullptr;
    auto u = std::make_shared<UserData>();
    if (auto it = o.find("heroSavers"); it != o.end()) {
        if (!it->is_array()) return nullptr;
        for (const auto& e : *it) {
            if (!e.is_object()) return nullptr;
            HeroSaver h;
            if (!readEnum(e, "heroName", h.heroName) || !readFloat(e, "proficiency", h.proficiency)) return nullptr;
            u->heroSavers.push_back(h);
        }
    }
    bool ok = readInt(o, "stageNum", u->stageNum) && readFloat(o, "gold", u->gold) &&
              readFloat(o, "emerald", u->emerald) && readEnum(o, "curHeroName", u->curHeroName) &&
              readEnum(o, "curCountry", u->curCountry) && readInt(o, "bestScore", u->bestScore) &&
              readInt(o, "TutoNum", u->TutoNum) && readBool(o, "isBGMOn", u->isBGMOn);
    return ok ? u : nullptr;
}

void UserData::playableStage(int lowest) {
    if (stageNum >= lowest) return;
    replaced("stageNum", std::to_string(stageNum), std::to_string(lowest));
    stageNum = lowest;
}
