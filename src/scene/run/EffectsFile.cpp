/*
 * Builds the particle settings of one effect from its JSON object. It starts from the engine's
 * defaults, and a key that is present overwrites only its own values, so the helpers return at
 * once when theirs is absent. Checks that involve a limit or a second value come straight after
 * the read they concern and fail at that field.
 */
#include "scene/run/EffectsFile.h"

#include <algorithm>
#include <string>

namespace RunScene::build_ {
namespace {

using engine::JsonReader;
using engine::JsonValue;

/// A number, or [min, max] with min <= max.
void readRange(JsonReader& r, const char* key, float& lo, float& hi) {
    if (!r.has(key)) return;
    const JsonValue v = r.field(key);
    if (v.j.is_array()) {
        if (v.listSize() != 2) v.fail("expected a number or [min, max]");
        engine::readJson(v.item(0), lo);
        engine::readJson(v.item(1), hi);
    } else {
        engine::readJson(v, lo);
        // A single number sets both ends, so 0.25 gives 0.25 to 0.25.
        hi = lo;
    }
    // Equal ends pass; [3, 1.5] fails.
    if (lo > hi) v.fail("expected min <= max");
}

void readColour(JsonReader& r, const char* key, engine::Color& out) {
    if (!r.has(key)) return;
    const JsonValue v = r.field(key);
    const std::size_t n = v.listSize();
    if (n != 3 && n != 4) v.fail("expected [r, g, b] or [r, g, b, a]");
    // Alpha stays 1 when only three numbers are given: [1, 0.5, 0] becomes 1, 0.5, 0, 1.
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < n; ++i) {
        engine::readJson(v.item(i), c[i]);
        // A component out of range is pulled in, not refused: 1.4 becomes 1.
        c[i] = std::clamp(c[i], 0.0f, 1.0f);
    }
    out = {c[0], c[1], c[2], c[3]};
}

void readBursts(JsonReader& r, std::vector<engine::ParticleBurst>& out) {
    if (!r.has("bursts")) return;
    const JsonValue list = r.field("bursts");
    for (std::size_t i = 0; i < list.listSize(); ++i) {
        JsonReader b = list.item(i).object();
        engine::ParticleBurst burst{0, 1};
        b.opt("time", burst.time);
        b.opt("count", burst.count, 0, 1000000);
        b.finish();
        out.push_back(burst);
    }
}

}  // namespace

engine::ParticleSettings readParticleSettings(const JsonValue& v, const SpriteByName& sprites) {
    JsonReader r = v.object();
    engine::ParticleSettings s;
    r.opt("capacity", s.capacity, 1, 1000000);
    r.opt("duration", s.duration);
    if (s.duration <= 0) r.field("duration").fail("expected a duration above 0");
    r.opt("looping", s.looping);
    r.opt("playOnAwake", s.playOnAwake);
    r.opt("rate", s.emissionRate, 0.0f, 1e6f);
    readBursts(r, s.bursts);
    readRange(r, "lifetime", s.lifetimeMin, s.lifetimeMax);
    // Testing the minimum is enough, as readRange has refused a maximum below it. [0, 0.3] fails
    // here.
    if (s.lifetimeMin <= 0) r.field("lifetime").fail("expected a lifetime above 0");
    readRange(r, "speed", s.speedMin, s.speedMax);
    r.opt("direction", s.directionDegrees);
    r.opt("spread", s.spreadDegrees);
    r.opt("radius", s.shapeRadius);
    // A negative radius becomes 0 and raises no error, unlike a bad duration or lifetime.
    s.shapeRadius = std::max(s.shapeRadius, 0.0f);
    readRange(r, "size", s.sizeMin, s.sizeMax);
    r.opt("sizeEnd", s.sizeEndFactor);
    readColour(r, "colorStart", s.colorStart);
    readColour(r, "colorEnd", s.colorEnd);
    if (r.has("gravity")) {
        const JsonValue g = r.field("gravity");
        if (g.listSize() != 2) g.fail("expected [x, y]");
        engine::readJson(g.item(0), s.gravity.x);
        engine::readJson(g.item(1), s.gravity.y);
    }
    if (r.has("sprite")) {
        const JsonValue n = r.field("sprite");
        std::string name;
        engine::readJson(n, name);
        // Calling an empty std::function would throw, so without a lookup the sprite is null and
        // the failure below still points at the field.
        s.sprite = sprites ? sprites(name) : nullptr;
        if (!s.sprite) n.fail("no sprite named '" + name + "' in the art");
    }
    r.opt("order", s.sortingOrder);
    if (r.has("stopAction")) {
        const JsonValue a = r.field("stopAction");
        std::string action;
        engine::readJson(a, action);
        if (action == "none") s.stopAction = engine::ParticleStopAction::None;
        else if (action == "deactivate") s.stopAction = engine::ParticleStopAction::Deactivate;
        else a.fail("expected \"none\" or \"deactivate\"");
    }
    r.finish();
    return s;
}

}  // namespace RunScene::build_
