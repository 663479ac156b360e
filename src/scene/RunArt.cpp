#include "scene/RunArt.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "data/DB.h"
#include "engine/core/Log.h"
#include "engine/io/JsonNumber.h"
#include "scene/Content.h"

using nlohmann::json;

namespace {

/// What a look row gets when no art file draws its name: a checker no drawing would use.
constexpr const char* kStandIn = "mkmkmkmk\nkmkmkmkm\nmkmkmkmk\nkmkmkmkm\nmkmkmkmk\nkmkmkmkm\nmkmkmkmk\nkmkmkmkm\n";

/// The ground is one drawn tile repeated over the whole field the map object covers.
constexpr int kMapUnitsWide = 34, kMapUnitsHigh = 22;
// Also the bound for a single drawing: load() turns away one wider or higher than this less two
// pixels.
constexpr int kAtlasSide = 4096;   // the run atlas's largest side
// Whole-number division: 4094 / 34 gives 120. At 120 the ground is 4080 pixels wide and fits,
// while 121 would make it 4114. Width decides, as the field is wider than it is high.
constexpr int kMaxPixelsPerUnit = (kAtlasSide - 2) / kMapUnitsWide;

/// Rows of a pixel map as one text; a row that is not text is the file's fault, named here.
std::string rowsText(const json& rows, const std::string& file, const std::string& where) {
    // An empty list is refused here, so textureFromPixelMap is not handed a text without rows.
    if (!rows.is_array() || rows.empty()) throw ContentError(file, where, "expected a list of pixel rows");
    std::string text;
    for (const json& r : rows) {
        if (!r.is_string() || r.get_ref<const std::string&>().empty())
            throw ContentError(file, where, "expected each row as a non-empty text");
        text += r.get_ref<const std::string&>();
        // The line break is what separates the rows in the text, in the same form as kStandIn. The
        // last row gets one too.
        text += '\n';
    }
    return text;
}

// Fills a larger texture by wrapping the tile's coordinates: with a tile 16 pixels wide, column 17
// of the result copies column 1. A size that is no multiple of the tile's just cuts the last copy
// short. The tile must have a width and height above zero, as both are divisors.
engine::Texture tiled(const engine::Texture& tile, int width, int height) {
    engine::Texture t;
    t.name = "field_map";
    t.width = width;
    t.height = height;
    // Four bytes a pixel. The sizes are widened before multiplying, so the product is not worked
    // out in int.
    t.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                t.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4 +
                       static_cast<std::size_t>(c)] =
                    tile.rgba[(static_cast<std::size_t>(y % tile.height) * static_cast<std::size_t>(tile.width) +
                               static_cast<std::size_t>(x % tile.width)) * 4 + static_cast<std::size_t>(c)];
    return t;
}

}  // namespace

// The order matters in one place: the palette must come first, because load() treats the file it
// reads while palette_ is empty as the palette. The rest may follow in another order.
const std::vector<std::string>& RunArt::files() {
    static const std::vector<std::string> f{"palette.json", "heroes.json", "monsters.json", "pickups.json",
                                            "skills.json",  "ui.json",     "map.json"};
    return f;
}

// Sprites the field asks for by fixed name rather than through a look table. build() refuses to go
// on without one of them, so a name added here needs a drawing in the art files. "field_map" is
// met by drawing "field_tile".
const std::vector<std::string>& RunArt::sceneNames() {
    static const std::vector<std::string> n{"field_bullet", "field_blade", "field_hit",  "field_die",
                                            "field_draw",   "field_heartDraw", "field_fire", "field_spear",
                                            "field_slash",  "field_sting", "field_map",  "ui_disc"};
    return n;
}


// Reads one art file in one of two shapes, chosen by state and not by file name: with no palette
// yet it must be the palette, afterwards it must be a list of sprites.
void RunArt::load(const std::string& file) {
    const json j = Content::readJson(file);
    if (!j.is_object()) throw ContentError(file, "", "expected an object");

    // A palette must have at least one colour to pass, so palette_ is filled once the first file
    // is through and this branch is not taken again.
    if (palette_.empty()) {   // the first file is the palette every drawing shares
        const auto ppu = j.find("pixelsPerUnit");
        // The ground is the field's size in pixels and must fit the atlas: 120 pixels a unit at most.
        const auto ppuValue = ppu == j.end() ? std::nullopt : engine::JsonNumber::toFloat(*ppu);
        if (!ppuValue || *ppuValue < 1 || *ppuValue > kMaxPixelsPerUnit)
            throw ContentError(file, "pixelsPerUnit", "expected a number from 1 to " + std::to_string(kMaxPixelsPerUnit));
        pixelsPerUnit_ = *ppuValue;
        const auto colours = j.find("colours");
        if (colours == j.end() || !colours->is_object() || colours->empty())
            throw ContentError(file, "colours", "expected an object of one-character keys");
        for (auto it = colours->begin(); it != colours->end(); ++it) {
            const std::string where = "colours." + it.key();
            // The size is in bytes, so a key outside ASCII, which takes several bytes in UTF-8, is
            // refused as well.
            if (it.key().size() != 1 || it.key() == ".") throw ContentError(file, where, "expected one character, not '.'");
            if (!it->is_string()) throw ContentError(file, where, "expected \"#rrggbb\" or \"#rrggbbaa\"");
            try {
                palette_[it.key()[0]] = engine::parseHexColor(it->get<std::string>());
            } catch (const std::exception&) {
                throw ContentError(file, where, "expected \"#rrggbb\" or \"#rrggbbaa\"");
            }
        }
        return;
    }

    const auto sprites = j.find("sprites");
    if (sprites == j.end() || !sprites->is_array()) throw ContentError(file, "sprites", "expected a list");
    for (std::size_t i = 0; i < sprites->size(); ++i) {
        const json& s = (*sprites)[i];
        // The index names the entry until its name is known; later messages use the name, which is
        // easier to find in the file.
        std::string where = "sprites[" + std::to_string(i) + "]";
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty())
            throw ContentError(file, where, "expected an object with a name");
        const std::string name = s["name"].get<std::string>();
        where = name;
        // "field_map" is reserved because it is generated from "field_tile" below. animated_ is
        // asked too, so a name is refused whether its first drawing was still or animated.
        if (atlas_.findSprite(name) || animated_.count(name) || name == "field_map")
            throw ContentError(file, where, "drawn twice");
        engine::Vector2 pivot{0.5f, 0.5f};
        if (auto p = s.find("pivot"); p != s.end()) {
            // The shape is tested before the elements are touched, so a pivot that is no pair ends
            // as nullopt and gets the same message as a bad number.
            const auto x = p->is_array() && p->size() == 2 ? engine::JsonNumber::toFloat((*p)[0]) : std::nullopt;
            const auto y = p->is_array() && p->size() == 2 ? engine::JsonNumber::toFloat((*p)[1]) : std::nullopt;
            if (!x || !y) throw ContentError(file, where + ".pivot", "expected [x, y]");
            pivot = {*x, *y};
        }
        // Turns one pixel map into an atlas image. The pivot is captured from the sprite entry, so
        // the frames of an animated drawing share it and do not shift against each other.
        auto add = [&](const std::string& spriteName, const json& rows, const std::string& at) {
            try {
                engine::Texture t = engine::textureFromPixelMap(spriteName, rowsText(rows, file, at), palette_);
                if (t.width > kAtlasSide - 2 || t.height > kAtlasSide - 2)
                    throw ContentError(file, at, std::to_string(t.width) + " by " + std::to_string(t.height) +
                                                     " pixels; at most " + std::to_string(kAtlasSide - 2) + " a side");
                // At 16 pixels a unit this makes a ground of 34 * 16 = 544 by 22 * 16 = 352
                // pixels. The tile itself is added below as well, since the run scene reads its
                // size for the ground's repeat.
                if (spriteName == "field_tile")   // the ground, as large as the field
                    atlas_.addImage("field_map",
                                    tiled(t, kMapUnitsWide * static_cast<int>(pixelsPerUnit_),
                                          kMapUnitsHigh * static_cast<int>(pixelsPerUnit_)),
                                    {0.5f, 0.5f}, pixelsPerUnit_);
                atlas_.addImage(spriteName, t, pivot, pixelsPerUnit_);
            } catch (const ContentError&) {
                // It already names its file and place, so it goes on unchanged instead of being
                // wrapped again by the next handler.
                throw;
            } catch (const std::runtime_error& e) {   // an unknown colour or a ragged row
                throw ContentError(file, at, e.what());
            }
        };
        const bool hasRows = s.contains("rows"), hasStates = s.contains("states");
        // The two flags are equal when both keys are given or neither is, so one test covers both
        // mistakes.
        if (hasRows == hasStates) throw ContentError(file, where, "expected either \"rows\" or \"states\"");
        if (hasRows) {
            add(name, s["rows"], where + ".rows");
            continue;
        }
        const json& states = s["states"];
        if (!states.is_array() || states.empty()) throw ContentError(file, where + ".states", "expected a list");
        std::vector<StateFrames> out;
        for (std::size_t k = 0; k < states.size(); ++k) {
            const json& st = states[k];
            const std::string at = where + ".states[" + std::to_string(k) + "]";
            if (!st.is_object() || !st.contains("name") || !st["name"].is_string())
                throw ContentError(file, at, "expected an object with a name");
            StateFrames sf;
            sf.name = st["name"].get<std::string>();
            if (auto f = st.find("fps"); f != st.end()) {
                if (!f->is_number() || f->get<double>() <= 0 || f->get<double>() > 60)
                    throw ContentError(file, at + ".fps", "expected frames a second from 1 to 60");
                sf.fps = f->get<float>();
            }
            const auto frames = st.find("frames");
            if (frames == st.end() || !frames->is_array() || frames->empty())
                throw ContentError(file, at + ".frames", "expected a list of pixel maps");
            for (std::size_t f = 0; f < frames->size(); ++f) {
                // Frame names are built from sprite, state and index: the second frame of "run" in
                // a drawing "slime" is "slime.run.1". The controllers find their sprites through
                // these names after packing.
                sf.frames.push_back(name + "." + sf.name + "." + std::to_string(f));
                add(sf.frames.back(), (*frames)[f], at + ".frames[" + std::to_string(f) + "]");
            }
            out.push_back(std::move(sf));
        }
        // The sprite by its own name is its first frame: what shows before any animator runs.
        add(name, states[0]["frames"][0], where + ".states[0].frames[0]");
        // Kept by drawing name for build(), which turns the states into a controller. Their order
        // counts, as the first state is the last resort for a missing one.
        animated_.emplace(name, std::move(out));
    }
}

void RunArt::build(const DB& db, const std::string& artDir) {
    const std::string dir = artDir.empty() ? Content::defaultAssetsDir() + "/art" : artDir;
    for (const std::string& f : files()) load(dir + "/" + f);

    // The field's own parts must be drawn. A look row naming no drawing (a table ahead of its
    // art) gets the stand-in, loud enough to spot in play, and a line in the log.
    for (const std::string& n : sceneNames())
        if (!atlas_.findSprite(n)) throw ContentError(dir, n, "no drawing of that name in the art files");
    auto need = [&](const std::string& name, const char* table) {
        if (name.empty() || atlas_.findSprite(name)) return;
        engine::Log::info(std::string("art: ") + table + " asks for '" + name + "', which no art file draws");
        atlas_.addPixelMap(name, kStandIn, palette_, {0.5f, 0.5f}, pixelsPerUnit_);
    };
    for (const auto& r : db.heroAniDatas) need(r.sprite, "heroAniDatas");
    for (const auto& r : db.monsterAniDatas) need(r.sprite, "monsterAniDatas");
    for (const auto& r : db.itemAniDatas) need(r.sprite, "itemAniDatas");
    for (const auto& r : db.autoAniSkillDatas) need(r.sprite, "autoAniSkillDatas");
    for (const auto& r : db.upgradeAniSkillDatas) need(r.sprite, "upgradeAniSkillDatas");
    try {
        // The last image has been added by now. The controllers below keep sprite pointers, so an
        // image added later would have to come before this call, not after it.
        atlas_.build();
    } catch (const std::runtime_error& e) {   // drawings too large for one texture
        throw ContentError(dir, "", e.what());
    }

    // Units fire "idle", "run" and "attack"; a drawing without one of them plays its nearest kin,
    // so no trigger ever lands on a missing state.
    auto addController = [&](const std::string& rc, const std::string& spriteName) {
        // The first row with a controller name wins; later rows that share it reuse that
        // controller, even if they name another sprite.
        if (rc.empty() || controllers_.count(rc)) return;
        auto it = animated_.find(rc);
        // A drawing named after the controller is preferred, and the row's sprite is the second
        // choice. If neither is animated, `it` stays at end and the states below show a still
        // picture.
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
        // Read each chain from left to right. A drawing with "idle" alone uses it for the three
        // states; one with "idle" and "run" plays "run" for an attack; one with neither of the
        // three plays its first state throughout.
        const StateFrames* pick[] = {idle ? idle : run ? run : first, run ? run : idle ? idle : first,
                                     attack ? attack : run ? run : idle ? idle : first};
        const char* names[] = {"idle", "run", "attack"};
        for (int k = 0; k < 3; ++k) {
            engine::AnimatorState s;
            s.name = names[k];
            // Null here means no animated drawing was found, since a found one has at least one
            // state.
            if (pick[k]) {
                s.clip.frameRate = pick[k]->fps;
                for (const std::string& f : pick[k]->frames) s.clip.frames.push_back(atlas_.findSprite(f));
            } else if (const engine::Sprite* still = atlas_.findSprite(spriteName)) {
                s.clip.frames.push_back(still);
            }
            c.addState(std::move(s));
            // The trigger has the same name as the state it leads to, so firing "run" brings up
            // "run".
            c.addTransition(names[k], "", names[k]);
        }
        controllers_.emplace(rc, std::move(c));
    };
    for (const auto& r : db.heroAniDatas) addController(r.rc, r.sprite);
    for (const auto& r : db.monsterAniDatas) addController(r.rc, r.sprite);
    for (const auto& r : db.itemAniDatas) addController(r.rc, r.sprite);
}

const engine::Sprite* RunArt::sprite(std::string_view name) const { return atlas_.findSprite(name); }

// The string_view is looked up without making a string, thanks to the map's transparent
// comparison. A map's entries stay where they are when others are added, so the pointer holds
// while this object lives.
const engine::AnimatorController* RunArt::controller(std::string_view name) const {
    auto it = controllers_.find(name);
    return it == controllers_.end() ? nullptr : &it->second;
}

