#include "data/UserData.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "data/EnumNames.h"
#include "engine/core/Log.h"
#include "engine/io/JsonWriter.h"

std::string UserData::getBestScoreText() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d : %02d", bestScore / 60, bestScore % 60);
    return buf;
}

std::string UserData::toJson() const {
    engine::JsonWriter w;
    w.beginObject();
    w.key("heroSavers").beginArray();
    for (const auto& h : heroSavers)
        w.beginObject().key("heroName").value(static_cast<int>(h.heroName)).key("proficiency").value(h.proficiency).endObject();
    w.endArray();
    w.key("stageNum").value(stageNum);
    w.key("gold").value(gold);
    w.key("emerald").value(emerald);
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

// Each reader leaves the field alone when the key is missing and fails on a value of another shape.
bool readFloat(const json& o, const char* key, float& out) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (it->is_number()) {
        out = it->get<float>();
        return true;
    }
    if (it->is_string()) {   // how non-finite floats are written
        const auto& s = it->get_ref<const std::string&>();
        if (s == "NaN") out = std::numeric_limits<float>::quiet_NaN();
        else if (s == "Infinity") out = std::numeric_limits<float>::infinity();
        else if (s == "-Infinity") out = -std::numeric_limits<float>::infinity();
        else return false;
        return true;
    }
    return false;
}

bool readInt(const json& o, const char* key, int& out) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (it->is_number_integer()) {
        auto v = it->get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (it->is_number_float()) {   // 3.0 is an integer written with a fraction
        double d = it->get<double>();
        if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

/// A value outside the enumeration (a file from a later version, or edited by hand) keeps the
/// new value with one log line: the rest of the save is good, and an unknown hero or language
/// would stop every later launch.
template <class E>
bool readEnum(const json& o, const char* key, E& out) {
    int v = static_cast<int>(out);
    if (!readInt(o, key, v)) return false;
    if (v < 0 || v >= enumCount<E>()) {
        engine::Log::info("save file: \"" + std::string(key) + "\" " + std::to_string(v) + " is out of range; using " +
                          std::string(enumName(out)));
        return true;
    }
    out = static_cast<E>(v);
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
