#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/JsonNumber.h"

namespace engine {
namespace {
/// Shortest cycle: a zero duration would wrap forever.
constexpr double kMinDuration = 1e-3;
}  // namespace

ParticleSystem::ParticleSystem(ParticleSettings s) : settings(std::move(s)) {
    const auto n = static_cast<std::size_t>(std::max(settings.capacity, 0));
    for (auto* v : {&px_, &py_, &vx_, &vy_, &age_, &life_, &size_}) v->assign(n, 0.0f);
}

void ParticleSystem::setEmissionRate(float perSecond) {
    settings.emissionRate = std::isfinite(perSecond) ? std::max(perSecond, 0.0f) : 0.0f;
}

void ParticleSystem::play() {
    if (playing_ && settings.looping) return;
    playing_ = true;
    played_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
}

void ParticleSystem::stop() { playing_ = false; }

void ParticleSystem::clear() { count_ = 0; }

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count && count_ < capacity(); ++i) spawn();
}

void ParticleSystem::spawn() {
    if (count_ >= capacity()) return;   // full: this one is not emitted
    Random& rng = world().random();
    const ParticleSettings& s = settings;
    const std::size_t i = idx(count_++);
    const Vector3 origin = transform().position();
    const float half = s.spreadDegrees * 0.5f;
    const float deg = transform().eulerAngles().z + s.directionDegrees + rng.range(-half, half);
    const float speed = rng.range(s.speedMin, s.speedMax);
    const float rad = deg * Mathf::Deg2Rad;
    float ox = 0, oy = 0;
    if (s.shapeRadius > 0) {
        // Uniform over the disc: the square root keeps the middle from crowding.
        const float r = s.shapeRadius * std::sqrt(rng.value());
        const float a = rng.range(0.0f, 360.0f) * Mathf::Deg2Rad;
        ox = r * std::cos(a);
        oy = r * std::sin(a);
    }
    px_[i] = origin.x + ox;
    py_[i] = origin.y + oy;
    vx_[i] = std::cos(rad) * speed;
    vy_[i] = std::sin(rad) * speed;
    age_[i] = 0;
    life_[i] = std::max(rng.range(s.lifetimeMin, s.lifetimeMax), 1e-4f);
    size_[i] = rng.range(s.sizeMin, s.sizeMax);
}

void ParticleSystem::fireBursts(double from, double to, bool closedEnd) {
    for (const ParticleBurst& b : settings.bursts)
        if (b.time >= from && (b.time < to || (closedEnd && b.time <= to))) emit(b.count);
}

void ParticleSystem::simulate(float dt) {
    if (!(dt > 0)) return;
    const float gx = settings.gravity.x * dt, gy = settings.gravity.y * dt;
    for (int k = 0; k < count_;) {
        const std::size_t i = idx(k);
        age_[i] += dt;
        if (age_[i] >= life_[i]) {
            // Dead: the last living particle takes its place.
            const std::size_t last = idx(--count_);
            px_[i] = px_[last], py_[i] = py_[last], vx_[i] = vx_[last], vy_[i] = vy_[last];
            age_[i] = age_[last], life_[i] = life_[last], size_[i] = size_[last];
            continue;
        }
        vx_[i] += gx;
        vy_[i] += gy;
        px_[i] += vx_[i] * dt;
        py_[i] += vy_[i] * dt;
        ++k;
    }

    if (playing_) {
        const double length = std::max(static_cast<double>(settings.duration), kMinDuration);
        const double t0 = cycleTime_, t1 = t0 + dt;
        const bool ends = !settings.looping && t1 >= length;
        const double until = ends ? length : t1;
        fireBursts(t0, std::min(t1, length), t1 >= length);   // a burst at the very end fires as the cycle ends
        if (settings.looping && t1 >= length) fireBursts(0, std::fmod(t1, length), false);
        emitDebt_ += static_cast<double>(settings.emissionRate) * (until - t0);
        const auto n = static_cast<int>(std::floor(emitDebt_));
        emitDebt_ -= n;
        emit(n);
        cycleTime_ = settings.looping ? std::fmod(t1, length) : until;
        if (ends) playing_ = false;
    }

    if (!playing_ && count_ == 0 && played_ && settings.stopAction == ParticleStopAction::Deactivate) {
        played_ = false;
        gameObject().setActive(false);
    }
}

void ParticleSystem::onEnable() {
    played_ = false;
    if (settings.playOnAwake) {
        playing_ = false;   // start a fresh cycle, looping or not
        play();
    }
}

void ParticleSystem::onDisable() {
    playing_ = false;
    clear();
}

void ParticleSystem::update() { simulate(world().time().deltaTime); }

void ParticleSystem::submit(SpriteBatch& batch) const {
    const ParticleSettings& s = settings;
    const Sprite* sprite = s.sprite && s.sprite->w > 0 && s.sprite->h > 0 ? s.sprite : nullptr;
    for (int k = 0; k < count_; ++k) {
        const std::size_t i = idx(k);
        const float u = std::clamp(age_[i] / life_[i], 0.0f, 1.0f);
        const float size = size_[i] * Mathf::lerpUnclamped(1.0f, s.sizeEndFactor, u);
        if (size <= 0) continue;
        const Color c = Mathf::lerp(s.colorStart, s.colorEnd, u);
        if (sprite) {
            const float scale = size / sprite->worldWidth();
            batch.drawSprite(*sprite, {px_[i], py_[i]}, 0, {scale, scale}, c, false, s.sortingOrder);
        } else {
            const float h = size * 0.5f;
            const Vector2 corners[4] = {{px_[i] - h, py_[i] - h}, {px_[i] + h, py_[i] - h}, {px_[i] + h, py_[i] + h},
                                        {px_[i] - h, py_[i] + h}};
            batch.drawRect(corners, c, s.sortingOrder);
        }
    }
}

namespace {
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("particles: " + what); }

float number(const nlohmann::json& j, const char* key, float fallback) {
    if (!j.contains(key)) return fallback;
    const auto f = JsonNumber::toFloat(j.at(key));
    if (!f) fail(std::string("\"") + key + "\" must be a number");
    return *f;
}
/// A whole number from lo to hi: checked before the conversion, which is undefined beyond an int.
int whole(const nlohmann::json& j, const char* key, int fallback, int lo, int hi) {
    if (!j.contains(key)) return fallback;
    const auto n = JsonNumber::toWhole(j.at(key), lo, hi);
    if (!n) fail(std::string("\"") + key + "\" must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return static_cast<int>(*n);
}
void range(const nlohmann::json& j, const char* key, float& lo, float& hi) {
    if (!j.contains(key)) return;
    const auto& v = j.at(key);
    if (v.is_number()) {
        lo = hi = number(j, key, lo);
    } else if (v.is_array() && v.size() == 2 && JsonNumber::toFloat(v[0]) && JsonNumber::toFloat(v[1])) {
        lo = *JsonNumber::toFloat(v[0]);
        hi = *JsonNumber::toFloat(v[1]);
    } else {
        fail(std::string("\"") + key + "\" must be a number or [min, max]");
    }
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi) fail(std::string("\"") + key + "\" must have min <= max");
}
Color color(const nlohmann::json& j, const char* key, Color fallback) {
    if (!j.contains(key)) return fallback;
    const auto& v = j.at(key);
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) fail(std::string("\"") + key + "\" must be [r, g, b] or [r, g, b, a]");
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < v.size(); ++i) {
        const auto f = JsonNumber::toFloat(v[i]);
        if (!f) fail(std::string("\"") + key + "\" must hold numbers from 0 to 1");
        c[i] = std::clamp(*f, 0.0f, 1.0f);
    }
    return {c[0], c[1], c[2], c[3]};
}
bool flag(const nlohmann::json& j, const char* key, bool fallback) {
    if (!j.contains(key)) return fallback;
    if (!j.at(key).is_boolean()) fail(std::string("\"") + key + "\" must be true or false");
    return j.at(key).get<bool>();
}
}  // namespace

ParticleSettings particleSettingsFromJson(const nlohmann::json& j, const SpriteLookup& sprites) {
    static const std::initializer_list<std::string_view> keys = {
        "capacity", "duration", "looping", "playOnAwake", "rate", "bursts", "lifetime", "speed", "direction",
        "spread", "radius", "size", "sizeEnd", "colorStart", "colorEnd", "gravity", "sprite", "order", "stopAction"};
    if (!j.is_object()) fail("expected a JSON object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) fail("unknown key \"" + it.key() + "\"");
    ParticleSettings s;
    s.capacity = whole(j, "capacity", s.capacity, 1, 1000000);
    s.duration = number(j, "duration", s.duration);
    if (s.duration <= 0) fail("\"duration\" must be above 0");
    s.looping = flag(j, "looping", s.looping);
    s.playOnAwake = flag(j, "playOnAwake", s.playOnAwake);
    s.emissionRate = number(j, "rate", s.emissionRate);
    if (s.emissionRate < 0) fail("\"rate\" must not be negative");
    if (j.contains("bursts")) {
        if (!j.at("bursts").is_array()) fail("\"bursts\" must be a list of {\"time\", \"count\"}");
        for (const auto& b : j.at("bursts")) {
            if (!b.is_object()) fail("\"bursts\" must be a list of {\"time\", \"count\"}");
            ParticleBurst burst{number(b, "time", 0), whole(b, "count", 1, 0, 1000000)};
            s.bursts.push_back(burst);
        }
    }
    range(j, "lifetime", s.lifetimeMin, s.lifetimeMax);
    if (s.lifetimeMin <= 0) fail("\"lifetime\" must be above 0");
    range(j, "speed", s.speedMin, s.speedMax);
    s.directionDegrees = number(j, "direction", s.directionDegrees);
    s.spreadDegrees = number(j, "spread", s.spreadDegrees);
    s.shapeRadius = std::max(number(j, "radius", s.shapeRadius), 0.0f);
    range(j, "size", s.sizeMin, s.sizeMax);
    s.sizeEndFactor = number(j, "sizeEnd", s.sizeEndFactor);
    s.colorStart = color(j, "colorStart", s.colorStart);
    s.colorEnd = color(j, "colorEnd", s.colorEnd);
    if (j.contains("gravity")) {
        const auto& g = j.at("gravity");
        const bool pair = g.is_array() && g.size() == 2;
        const auto x = pair ? JsonNumber::toFloat(g[0]) : std::nullopt, y = pair ? JsonNumber::toFloat(g[1]) : std::nullopt;
        if (!x || !y) fail("\"gravity\" must be [x, y]");
        s.gravity = {*x, *y};
    }
    if (j.contains("sprite")) {
        if (!j.at("sprite").is_string()) fail("\"sprite\" must be a sprite name");
        const std::string name = j.at("sprite").get<std::string>();
        s.sprite = sprites ? sprites(name) : nullptr;
        if (!s.sprite) fail("no sprite named \"" + name + "\"");
    }
    s.sortingOrder = whole(j, "order", 0, -32768, 32767);
    if (j.contains("stopAction")) {
        const auto& a = j.at("stopAction");
        if (a == "none") s.stopAction = ParticleStopAction::None;
        else if (a == "deactivate") s.stopAction = ParticleStopAction::Deactivate;
        else fail("\"stopAction\" must be \"none\" or \"deactivate\"");
    }
    return s;
}

}  // namespace engine
