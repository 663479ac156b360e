#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/io/JsonNumber.h"

namespace engine {
namespace {
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }
}  // namespace

float AnimationClip::length() const {
    if (duration > 0) return duration;
    if (frames.empty() || frameRate <= 0) return 0;
    return static_cast<float>(frames.size()) / frameRate;
}

int AnimatorController::addState(AnimatorState state) {
    if (stateIndex(state.name) >= 0) fail("animation \"" + name + "\": state \"" + state.name + "\" appears twice");
    std::stable_sort(state.clip.events.begin(), state.clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    states_.push_back(std::move(state));
    return static_cast<int>(states_.size()) - 1;
}

void AnimatorController::addTransition(std::string_view trigger, std::string_view from, std::string_view to) {
    const int toIndex = stateIndex(to);
    if (toIndex < 0) fail("animation \"" + name + "\": transition to unknown state \"" + std::string(to) + "\"");
    int fromIndex = -1;
    if (!from.empty()) {
        fromIndex = stateIndex(from);
        if (fromIndex < 0)
            fail("animation \"" + name + "\": transition from unknown state \"" + std::string(from) + "\"");
    }
    int id = triggerId(trigger);
    if (id < 0) {
        if (triggers_.size() >= kMaxTriggers) fail("animation \"" + name + "\": more than 64 triggers");
        triggers_.emplace_back(trigger);
        id = static_cast<int>(triggers_.size()) - 1;
    }
    transitions_.push_back({id, fromIndex, toIndex});
}

void AnimatorController::check() const {
    for (const auto& s : states_)
        if (!s.next.empty() && stateIndex(s.next) < 0)
            fail("animation \"" + name + "\": state \"" + s.name + "\" goes on to unknown state \"" + s.next + "\"");
}

int AnimatorController::stateIndex(std::string_view stateName) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::triggerId(std::string_view trigger) const {
    for (std::size_t i = 0; i < triggers_.size(); ++i)
        if (triggers_[i] == trigger) return static_cast<int>(i);
    return -1;
}

namespace {
void onlyKeys(const nlohmann::json& j, std::initializer_list<std::string_view> keys, const std::string& where) {
    if (!j.is_object()) fail(where + ": expected a JSON object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
            fail(where + ": unknown key \"" + it.key() + "\"");
}
float number(const nlohmann::json& j, const char* key, float fallback, const std::string& where) {
    if (!j.contains(key)) return fallback;
    const auto f = JsonNumber::toFloat(j.at(key));
    if (!f) fail(where + ": \"" + key + "\" must be a number");
    return *f;
}
std::string text(const nlohmann::json& j, const char* key, const std::string& where, bool required) {
    if (!j.contains(key)) {
        if (required) fail(where + ": \"" + key + "\" is missing");
        return {};
    }
    if (!j.at(key).is_string()) fail(where + ": \"" + key + "\" must be a string");
    return j.at(key).get<std::string>();
}
}  // namespace

AnimatorController controllerFromJson(std::string name, const nlohmann::json& j, const SpriteLookup& sprites) {
    AnimatorController c;
    c.name = std::move(name);
    const std::string where = "animation \"" + c.name + "\"";
    onlyKeys(j, {"states", "transitions"}, where);
    if (!j.contains("states") || !j.at("states").is_array() || j.at("states").empty())
        fail(where + ": \"states\" must be a list of at least one state");
    for (const auto& js : j.at("states")) {
        AnimatorState s;
        s.name = text(js, "name", where + " state", true);
        const std::string at = where + " state \"" + s.name + "\"";
        onlyKeys(js, {"name", "frames", "fps", "loop", "duration", "next", "events", "orbit", "spin"}, at);
        if (js.contains("frames")) {
            if (!js.at("frames").is_array()) fail(at + ": \"frames\" must be a list of sprite names");
            for (const auto& f : js.at("frames")) {
                if (!f.is_string()) fail(at + ": \"frames\" must be a list of sprite names");
                const Sprite* sprite = sprites ? sprites(f.get<std::string>()) : nullptr;
                if (!sprite) fail(at + ": no sprite named \"" + f.get<std::string>() + "\"");
                s.clip.frames.push_back(sprite);
            }
        }
        s.clip.frameRate = number(js, "fps", s.clip.frameRate, at);
        if (s.clip.frameRate <= 0) fail(at + ": \"fps\" must be above 0");
        if (js.contains("loop")) {
            if (!js.at("loop").is_boolean()) fail(at + ": \"loop\" must be true or false");
            s.clip.loop = js.at("loop").get<bool>();
        }
        s.clip.duration = number(js, "duration", 0, at);
        if (s.clip.duration < 0) fail(at + ": \"duration\" must not be negative");
        s.next = text(js, "next", at, false);
        if (js.contains("events")) {
            if (!js.at("events").is_array()) fail(at + ": \"events\" must be a list");
            for (const auto& je : js.at("events")) {
                onlyKeys(je, {"time", "call"}, at + " event");
                AnimationEvent e;
                e.time = number(je, "time", 0, at + " event");
                e.operation = text(je, "call", at + " event", true);
                s.clip.events.push_back(std::move(e));
            }
        }
        if (js.contains("orbit")) {
            const auto& o = js.at("orbit");
            onlyKeys(o, {"radius", "degreesPerSecond", "phase", "center"}, at + " orbit");
            OrbitCurve curve;
            curve.radius = number(o, "radius", curve.radius, at + " orbit");
            curve.degreesPerSecond = number(o, "degreesPerSecond", curve.degreesPerSecond, at + " orbit");
            curve.phaseDegrees = number(o, "phase", 0, at + " orbit");
            if (o.contains("center")) {
                const auto& v = o.at("center");
                const bool pair = v.is_array() && v.size() == 2;
                const auto x = pair ? JsonNumber::toFloat(v[0]) : std::nullopt;
                const auto y = pair ? JsonNumber::toFloat(v[1]) : std::nullopt;
                if (!x || !y) fail(at + " orbit: \"center\" must be [x, y]");
                curve.center = {*x, *y};
            }
            s.clip.orbit = curve;
        }
        if (js.contains("spin")) {
            const auto& o = js.at("spin");
            onlyKeys(o, {"degreesPerSecond", "start"}, at + " spin");
            SpinCurve curve;
            curve.degreesPerSecond = number(o, "degreesPerSecond", curve.degreesPerSecond, at + " spin");
            curve.startDegrees = number(o, "start", 0, at + " spin");
            s.clip.spin = curve;
        }
        c.addState(std::move(s));
    }
    if (j.contains("transitions")) {
        if (!j.at("transitions").is_array()) fail(where + ": \"transitions\" must be a list");
        for (const auto& jt : j.at("transitions")) {
            onlyKeys(jt, {"trigger", "from", "to"}, where + " transition");
            c.addTransition(text(jt, "trigger", where + " transition", true), text(jt, "from", where, false),
                            text(jt, "to", where + " transition", true));
        }
    }
    c.check();
    return c;
}

}  // namespace engine
