#include "scene/RunArt.h"

#include <cmath>
#include <cstdint>

#include "data/DB.h"

namespace {

/// A stable colour per name, bright enough to read on the dark field.
engine::Rgba8 colourOf(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    auto channel = [&](int shift) { return static_cast<std::uint8_t>(96 + ((h >> shift) & 0x9f)); };
    return {channel(0), channel(8), channel(16), 255};
}

engine::Texture disc(const std::string& name, int size, engine::Rgba8 colour, bool facing) {
    engine::Texture t;
    t.name = name;
    t.width = t.height = size;
    t.rgba.assign(static_cast<std::size_t>(size * size * 4), 0);
    const float r = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > r) continue;
            engine::Rgba8 c = colour;
            if (d > r - 1.5f) c = {static_cast<std::uint8_t>(c.r / 2), static_cast<std::uint8_t>(c.g / 2),
                                   static_cast<std::uint8_t>(c.b / 2), 255};
            // An eye on the right: sprites are authored facing right, so the flip shows.
            if (facing && dx > r * 0.2f && dx < r * 0.6f && dy > -r * 0.45f && dy < -r * 0.05f) c = {20, 20, 28, 255};
            std::uint8_t* p = &t.rgba[static_cast<std::size_t>((y * size + x) * 4)];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return t;
}

engine::Texture box(const std::string& name, int w, int h, engine::Rgba8 colour) {
    engine::Texture t;
    t.name = name;
    t.width = w;
    t.height = h;
    t.rgba.resize(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < t.rgba.size(); i += 4)
        t.rgba[i] = colour.r, t.rgba[i + 1] = colour.g, t.rgba[i + 2] = colour.b, t.rgba[i + 3] = colour.a;
    return t;
}

}  // namespace

void RunArt::addShape(const std::string& name, int size, engine::Rgba8 colour, bool facing) {
    if (name.empty() || atlas_.findSprite(name)) return;   // rows may share a sprite
    atlas_.addImage(name, disc(name, size, colour, facing), {0.5f, 0.5f}, 16);
}

void RunArt::build(const DB& db) {
    for (const auto& r : db.heroAniDatas) addShape(r.sprite, 16, colourOf(r.sprite), true);
    for (const auto& r : db.monsterAniDatas) addShape(r.sprite, 16, colourOf(r.sprite), true);
    for (const auto& r : db.itemAniDatas) addShape(r.sprite, 8, colourOf(r.sprite), false);
    for (const auto& r : db.autoAniSkillDatas) addShape(r.sprite, 16, colourOf(r.sprite), false);
    for (const auto& r : db.upgradeAniSkillDatas) addShape(r.sprite, 16, colourOf(r.sprite), false);
    addShape("field_bullet", 5, {255, 230, 120, 255}, false);
    addShape("field_blade", 8, {210, 220, 235, 255}, false);
    addShape("field_hit", 8, {255, 255, 255, 220}, false);
    addShape("field_die", 14, {150, 150, 160, 200}, false);
    addShape("field_draw", 10, {120, 255, 160, 220}, false);
    addShape("field_heartDraw", 10, {255, 130, 170, 220}, false);
    addShape("field_fire", 32, {255, 120, 40, 200}, false);
    addShape("ui_disc", 64, {255, 255, 255, 255}, false);
    atlas_.addImage("field_spear", box("field_spear", 12, 2, {200, 160, 90, 255}), {0.5f, 0.5f}, 16);
    atlas_.addImage("field_slash", box("field_slash", 20, 4, {230, 240, 255, 220}), {0.5f, 0.5f}, 16);
    atlas_.addImage("field_sting", box("field_sting", 24, 3, {200, 230, 255, 230}), {0.0f, 0.5f}, 16);
    atlas_.addImage("field_map", box("field_map", 4, 4, {38, 52, 44, 255}), {0.5f, 0.5f}, 4);
    atlas_.build();

    // One frame for each trigger the units fire; the frame is the row's own sprite.
    auto addController = [&](const std::string& rc, const std::string& spriteName) {
        if (rc.empty() || controllers_.count(rc)) return;
        engine::AnimatorController c;
        c.name = rc;
        const engine::Sprite* frame = atlas_.findSprite(rc);
        if (!frame) frame = atlas_.findSprite(spriteName);
        for (const char* state : {"idle", "run", "attack"}) {
            engine::AnimatorState s;
            s.name = state;
            if (frame) s.clip.frames.push_back(frame);
            c.addState(std::move(s));
            c.addTransition(state, "", state);
        }
        controllers_.emplace(rc, std::move(c));
    };
    for (const auto& r : db.heroAniDatas) addController(r.rc, r.sprite);
    for (const auto& r : db.monsterAniDatas) addController(r.rc, r.sprite);
    for (const auto& r : db.itemAniDatas) addController(r.rc, r.sprite);
}

const engine::Sprite* RunArt::sprite(std::string_view name) const { return atlas_.findSprite(name); }

const engine::AnimatorController* RunArt::controller(std::string_view name) const {
    auto it = controllers_.find(name);
    return it == controllers_.end() ? nullptr : &it->second;
}
