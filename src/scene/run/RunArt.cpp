#include "scene/run/RunArt.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "data/DB.h"
#include "engine/core/Log.h"
#include "engine/io/JsonReader.h"
#include "engine/render/Renderer.h"
#include "scene/Content.h"
#include "scene/kit/UiLayout.h"

using nlohmann::json;

namespace {

/// What a look row gets when no art file draws its name: a checker no drawing would use.
constexpr const char* kStandIn = "mkmkmkmk\nkmkmkmkm\nmkmkmkmk\nkmkmkmkm\nmkmkmkmk\nkmkmkmkm\nmkmkmkmk\nkmkmkmkm\n";

/// The ground is one drawn tile repeated over the whole field the map object covers.
constexpr int kMapUnitsWide = 34, kMapUnitsHigh = 22;
constexpr int kAtlasSide = 4096;   // the run atlas's largest side
/// The ground is the field's size in pixels and must fit the atlas: 120 pixels a unit at most.
constexpr float kMaxPixelsPerUnit = (kAtlasSide - 2) / kMapUnitsWide;

/// Rows of a pixel map as one text; a row that is not text is the file's fault, named here.
std::string rowsText(const engine::JsonValue& rows) {
    if (!rows.j.is_array() || rows.j.empty()) rows.fail("expected a list of pixel rows");
    std::string text;
    for (const json& r : rows.j) {
        if (!r.is_string() || r.get_ref<const std::string&>().empty()) rows.fail("expected each row as a non-empty text");
        text += r.get_ref<const std::string&>();
        text += '\n';
    }
    return text;
}

engine::Texture tiled(const engine::Texture& tile, int width, int height) {
    engine::Texture t;
    t.name = "field_map";
    t.width = width;
    t.height = height;
    t.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // Row by row, a tile's row at a time: the ground is the largest image the run makes at start.
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = tile.rgba.data() + static_cast<std::size_t>((y % tile.height) * tile.width) * 4;
        std::uint8_t* to = t.rgba.data() + static_cast<std::size_t>(y * width) * 4;
        for (int x = 0; x < width; x += tile.width)
            std::memcpy(to + static_cast<std::size_t>(x) * 4, from, static_cast<std::size_t>(std::min(tile.width, width - x)) * 4);
    }
    return t;
}

}  // namespace

const std::vector<std::string>& RunArt::files() {
    static const std::vector<std::string> f{"palette.json", "heroes.json", "monsters.json", "pickups.json",
                                            "skills.json",  "ui.json",     "map.json"};
    return f;
}

const std::vector<std::string>& RunArt::sceneNames() {
    static const std::vector<std::string> n{"field_bullet", "field_blade", "field_hit",  "field_die",
                                            "field_draw",   "field_heartDraw", "field_fire", "field_spear",
                                            "field_slash",  "field_sting", "field_map",  "ui_disc", "ui_ring"};
    return n;
}


void RunArt::loadPalette(const std::string& file) {
    const json j = engine::parseJsonFile(file);
    engine::JsonReader r(j, file);
    r.req("pixelsPerUnit", pixelsPerUnit_, 1.0f, kMaxPixelsPerUnit);
    engine::JsonReader colours = r.field("colours").object();
    for (const std::string& key : colours.keys()) {
        const engine::JsonValue v = colours.field(key.c_str());
        if (key.size() != 1 || key == ".") v.fail("expected one character, not '.'");
        std::string hex;
        engine::readJson(v, hex);
        try {
            palette_[key[0]] = engine::parseHexColor(hex);
        } catch (const std::exception&) {
            v.fail("expected \"#rrggbb\" or \"#rrggbbaa\"");
        }
    }
    if (palette_.empty()) colours.fail("", "expected an object of one-character keys");
    r.finish();
}

void RunArt::addDrawing(const std::string& name, const engine::JsonValue& rows, engine::Vector2 pivot) {
    try {
        engine::Texture t = engine::textureFromPixelMap(name, rowsText(rows), palette_);
        if (t.width > kAtlasSide - 2 || t.height > kAtlasSide - 2)
            rows.fail(std::to_string(t.width) + " by " + std::to_string(t.height) + " pixels; at most " +
                      std::to_string(kAtlasSide - 2) + " a side");
        if (name == "field_tile")   // the ground, as large as the field
            atlas_.addImage("field_map",
                            tiled(t, kMapUnitsWide * static_cast<int>(pixelsPerUnit_),
                                  kMapUnitsHigh * static_cast<int>(pixelsPerUnit_)),
                            {0.5f, 0.5f}, pixelsPerUnit_);
        atlas_.addImage(name, t, pivot, pixelsPerUnit_);
    } catch (const ContentError&) {
        throw;
    } catch (const std::runtime_error& e) {   // an unknown colour or a ragged row
        rows.fail(e.what());
    }
}

void RunArt::loadAnimated(const std::string& name, engine::JsonReader& sprite, engine::Vector2 pivot) {
    const engine::JsonValue states = sprite.field("states");
    if (states.listSize() == 0) states.fail("expected a list");
    std::vector<StateFrames> out;
    for (std::size_t k = 0; k < states.listSize(); ++k) {
        engine::JsonReader st = states.item(k).object();
        StateFrames& sf = out.emplace_back();
        st.req("name", sf.name);
        st.opt("fps", sf.fps, 1.0f, 60.0f);
        const engine::JsonValue frames = st.field("frames");
        if (frames.listSize() == 0) frames.fail("expected a list of pixel maps");
        for (std::size_t f = 0; f < frames.listSize(); ++f) {
            sf.frames.push_back(name + "." + sf.name + "." + std::to_string(f));
            addDrawing(sf.frames.back(), frames.item(f), pivot);
        }
        st.finish();
    }
    // The sprite by its own name is its first frame: what shows before any animator runs.
    addDrawing(name, states.item(0).object().field("frames").item(0), pivot);
    animated_.emplace(name, std::move(out));
}

void RunArt::load(const std::string& file) {
    const json j = engine::parseJsonFile(file);
    engine::JsonReader r(j, file);
    const engine::JsonValue sprites = r.field("sprites");
    for (std::size_t i = 0; i < sprites.listSize(); ++i) {
        // Errors below a sprite are told by its name, which an author searches for.
        const engine::JsonValue entry = sprites.item(i);
        std::string name;
        engine::JsonReader(entry.j, file, entry.path).req("name", name);
        if (name.empty()) entry.fail("expected an object with a name");
        engine::JsonReader s(entry.j, file, name);
        s.req("name", name);
        if (atlas_.findSprite(name) || animated_.count(name) || name == "field_map") s.fail("", "drawn twice");
        engine::Vector2 pivot{0.5f, 0.5f};
        if (s.has("pivot")) pivot = kit::readPair(s.field("pivot"));
        if (s.has("rows") == s.has("states")) s.fail("", "expected either \"rows\" or \"states\"");
        if (s.has("rows"))
            addDrawing(name, s.field("rows"), pivot);
        else
            loadAnimated(name, s, pivot);
        s.finish();
    }
    r.finish();
}

void RunArt::build(const DB& db, const std::string& artDir) {
    const std::string dir = artDir.empty() ? Content::defaultAssetsDir() + "/art" : artDir;
    loadPalette(dir + "/" + files().front());   // the palette every drawing shares
    for (std::size_t i = 1; i < files().size(); ++i) load(dir + "/" + files()[i]);

    // The field's own parts must be drawn. A look row naming no drawing (a table ahead of its
    // art) gets the stand-in, loud enough to spot in play, and a line in the log.
    for (const std::string& n : sceneNames())
        if (!atlas_.findSprite(n)) throw ContentError(dir, n, "no drawing of that name in the art files");
    auto need = [&](const std::string& name, const char* table) {
        if (name.empty() || atlas_.findSprite(name)) return;
        engine::Log::error(std::string("art: ") + table + " asks for '" + name + "', which no art file draws");
        atlas_.addPixelMap(name, kStandIn, palette_, {0.5f, 0.5f}, pixelsPerUnit_);
    };
    for (const auto& r : db.heroAniDatas) need(r.sprite, "heroAniDatas");
    for (const auto& r : db.monsterAniDatas) need(r.sprite, "monsterAniDatas");
    for (const auto& r : db.itemAniDatas) need(r.sprite, "itemAniDatas");
    for (const auto& r : db.autoAniSkillDatas) need(r.sprite, "autoAniSkillDatas");
    for (const auto& r : db.upgradeAniSkillDatas) need(r.sprite, "upgradeAniSkillDatas");
    atlas_.build();
    // A window drawn on the CPU scales the art for the screen now rather than in the first frames.
    if (auto* renderer = world().system<engine::Renderer>()) renderer->prepare(atlas_);

    // Units fire "idle", "run" and "attack"; a drawing without one of them plays its nearest kin,
    // so no trigger ever lands on a missing state.
    auto addController = [&](const std::string& rc, const std::string& spriteName) {
        if (rc.empty() || controllers_.count(rc)) return;
        auto it = animated_.find(rc);
        if (it == animated_.end()) it = animated_.find(spriteName);
        engine::AnimatorController c;
        c.name = rc;
        auto find = [&](std::string_view state) -> const StateFrames* {
            if (it == animated_.end()) return nullptr;
            for (const StateFrames& s : it->second)
                if (s.name == state) return &s;
            return nullptr;
        };
        const StateFrames* idle = find("idle");
        const StateFrames* run = find("run");
        const StateFrames* attack = find("attack");
        const StateFrames* first = it == animated_.end() ? nullptr : &it->second.front();
        const StateFrames* pick[] = {idle ? idle : run ? run : first, run ? run : idle ? idle : first,
                                     attack ? attack : run ? run : idle ? idle : first};
        const char* names[] = {"idle", "run", "attack"};
        for (int k = 0; k < 3; ++k) {
            engine::AnimatorState s;
            s.name = names[k];
            if (pick[k]) {
                s.clip.frameRate = pick[k]->fps;
                for (const std::string& f : pick[k]->frames) s.clip.frames.push_back(atlas_.findSprite(f));
            } else if (const engine::Sprite* still = atlas_.findSprite(spriteName)) {
                s.clip.frames.push_back(still);
            }
            c.addState(std::move(s));
            c.addTransition(names[k], "", names[k]);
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

