/*
 * Reads the run's layout and screen files into checked structs, then assembles the field, the
 * hero, the object pools, the UI and the run manager from them. loadLayout() also reads the screen
 * through loadUiLayout(); bad content ends in a ContentError that names the file and key. build()
 * makes its root objects switched off, connects them, and switches them on at the end, so
 * components start with their references set. Several objects are found later by child index,
 * which makes the order of creation part of the contract. startRun() comes after build() and picks
 * the hero for the manager it returned.
 */
#include "scene/RunScene.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "data/AudioController.h"
#include "data/DB.h"
#include "data/EnumNames.h"
#include "data/FindByName.h"
#include "data/TransText.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/automation/Dump.h"
#include "engine/io/Files.h"
#include "engine/io/JsonNumber.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontFace.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "hero/Bullet.h"
#include "hero/Handler.h"
#include "hero/JoyStick.h"
#include "hero/PlayerController.h"
#include "monsters/SpearController.h"
#include "monsters/UndeadController.h"
#include "run/InGameManager.h"
#include "scene/Content.h"
#include "scene/RunArt.h"
#include "scene/PauseControl.h"
#include "scene/RunDump.h"
#include "scene/SkillScene.h"
#include "scene/Sounds.h"
#include "scene/TimedOff.h"
#include "scene/GroundTiling.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using nlohmann::json;

namespace RunScene {
namespace {

// Both paths are relative to the assets directory, which the loaders put in front.
constexpr const char* kLayoutFile = "scene/run.json";
constexpr const char* kUiFile = "scene/ui.json";

// What the run's screen asks the UI file for; anything else in it is left alone.
constexpr const char* kColours[] = {"barBack", "expFill", "uniqueFill", "heroHpBack", "heroHpFill", "undeadHpFill",
                                    "stick", "knob", "redWindow", "cardPanel", "card", "cardLevel", "cardFrame",
                                    "missionPanel", "tutorialShade", "tutorialBox", "gameOverShade", "pauseShade",
                                    "pauseButton"};
// The keys listed here and below are required: loadUiLayout() refuses a file that lacks one. A new
// lookup through Ui needs its key in the matching list, or it is found missing only when build()
// reaches it.
constexpr const char* kFontSizes[] = {"score", "title", "cardTitle", "cardExplain", "cardLevel", "mission",
                                      "tutorial", "gameOver", "again", "paused", "resume"};
constexpr const char* kSprites[] = {"stick", "knob", "panel", "card", "button", "barBack", "barFill", "pause"};
// The sprites that must come with slicing data. dress() looks a key up among these and leaves the
// image type alone when it is not there.
constexpr const char* kSlices[] = {"panel", "card", "button", "barBack"};
// "card0" to "card2" are looked up by a name made from the loop index, so the three go with the
// card count in build().
constexpr const char* kElements[] = {"expBar", "barFill", "score", "uniqueBar", "heroHpBar", "stick", "knob",
                                     "fullScreen", "title", "cards", "card0", "card1", "card2", "cardTitle",
                                     "cardExplain", "cardLevel", "cardFrame", "cardPicture", "missions",
                                     "timeMission", "killMission", "tutorialBox", "tutorialText", "gameOverText",
                                     "again", "pausedText", "resume", "pauseButton"};

// ---------------------------------------------------------------------------------------------
// Layout file

int poolField(const json& pools, const std::string& file, const char* key) {
    // Reads one pool size. Zero is refused, so each pool read this way has at least one object.
    auto it = pools.find(key);
    if (it == pools.end()) throw ContentError(file, std::string("pools.") + key, "missing");
    // The type is tested first, so the number is read only when it is whole. The range is tested
    // as long long, so a huge value is refused before it is narrowed to int.
    if (!it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > 100000)
        throw ContentError(file, std::string("pools.") + key, "expected a whole number from 1 to 100000");
    return it->get<int>();
}

/// The object at `key` of `parent`, which must be there and be an object.
const json& objectField(const json& parent, const std::string& file, const std::string& path, const char* key) {
    // `path` carries its own trailing dot, or is empty at the top level: "style." and "colours"
    // give "style.colours". The returned reference points into `parent`, which must stay alive
    // while it is used.
    auto it = parent.find(key);
    if (it == parent.end()) throw ContentError(file, path + key, "missing");
    if (!it->is_object()) throw ContentError(file, path + key, "expected an object");
    return *it;
}

bool finite(const json& v) { return engine::JsonNumber::toFloat(v).has_value(); }   // and within a float

// Here `path` comes without a trailing dot, unlike in objectField(), and the dot is added for the
// message.
engine::Vector2 pairField(const json& entry, const std::string& file, const std::string& path, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end()) throw ContentError(file, path + "." + key, "missing");
    // The size is tested before the elements are read, and both must fit a float, so the
    // conversions below have a valid number to work on.
    if (!it->is_array() || it->size() != 2 || !finite((*it)[0]) || !finite((*it)[1]))
        throw ContentError(file, path + "." + key, "expected [x, y]");
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

UiElement elementField(const json& entry, const std::string& file, const std::string& path) {
    if (!entry.is_object()) throw ContentError(file, path, "expected an object");
    UiElement e;
    // A fixed-size element names one anchor; a stretched one names both corners.
    if (entry.contains("anchor")) {
        // Equal corners mean the element does not stretch with its parent. When "anchor" is given,
        // "anchorMin" and "anchorMax" in the same entry are not read.
        e.anchorMin = e.anchorMax = pairField(entry, file, path, "anchor");
    } else {
        e.anchorMin = pairField(entry, file, path, "anchorMin");
        e.anchorMax = pairField(entry, file, path, "anchorMax");
    }
    e.pivot = pairField(entry, file, path, "pivot");
    e.pos = pairField(entry, file, path, "pos");
    e.size = pairField(entry, file, path, "size");
    return e;
}

// ---------------------------------------------------------------------------------------------
// Building blocks

GameObject& make(engine::World& w, const std::string& name, GameObject* parent, bool active = true) {
    GameObject& o = w.createObject(name, parent, active);
    return o;
}

// The orders used in this scene run from -100 for the ground, over 2 for items, 8 for monsters and
// 10 for the hero, to 20 for burst effects. Place a new sprite among these numbers. A null sprite
// is allowed, as the pools for monsters and items pass one.
engine::SpriteRenderer& addSprite(GameObject& o, const engine::Sprite* sprite, int order) {
    auto& sr = o.addComponent<engine::SpriteRenderer>();
    sr.sprite = sprite;
    sr.sortingOrder = order;
    return sr;
}

// A unit gets a dynamic body, which contacts can push, so a crowd spreads out. Otherwise the body
// is kinematic and moves only as code moves it; the hero is made that way, so the crowd does not
// shove it about.
void addCircle(GameObject& o, float radius, bool trigger, bool unit) {
    auto& c = o.addComponent<engine::CircleCollider2D>();
    c.radius = radius;
    c.isTrigger = trigger;
    auto& body = o.addComponent<engine::Rigidbody2D>();
    body.bodyType = unit ? engine::Rigidbody2D::BodyType::Dynamic : engine::Rigidbody2D::BodyType::Kinematic;
}

// The position goes in last, when the anchors, pivot and size that it is measured against are
// already set.
engine::UIRect& rect(GameObject& o, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 size, Vector2 pos) {
    auto& r = o.addComponent<engine::UIRect>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = pivot;
    r.sizeDelta = size;
    r.setAnchoredPosition(pos);
    return r;
}

engine::UIRect& place(GameObject& o, const UiElement& e) {
    return rect(o, e.anchorMin, e.anchorMax, e.pivot, e.size, e.pos);
}

constexpr Vector2 kCentre{0.5f, 0.5f};

/// The run's authored screen with its art: lookups that are sure to find what loadUiLayout checked.
struct Ui {
    // Both are references, so this struct must not outlive the layout or the art object. In
    // build() the three live side by side.
    const UiLayout& l;
    const RunArt& art;
    /// A layout put together by hand (not read) may still lack an entry: told, never undefined.
    template <class Map>
    const typename Map::mapped_type& get(const Map& m, const char* section, std::string_view name) const {
        // `section` is there for the message: looking up "score" in the font sizes reports
        // "style.fontSizes.score".
        auto it = m.find(name);
        if (it == m.end()) throw ContentError(l.file, std::string(section) + std::string(name), "missing");
        return it->second;
    }
    const UiElement& at(std::string_view name) const { return get(l.elements, "elements.", name); }
    engine::Color colour(std::string_view name) const { return get(l.colours, "style.colours.", name); }
    float fontSize(std::string_view name) const { return get(l.fontSizes, "style.fontSizes.", name); }
    /// A kit sprite; the art may lack what the UI file names, so that is told here.
    const engine::Sprite* sprite(std::string_view key) const {
        // Two steps: the key gives the sprite name from the UI file, and the name gives the sprite
        // from the art. Either one may fail, and each failure has its own message.
        const std::string& name = get(l.sprites, "style.sprites.", key);
        const engine::Sprite* s = art.sprite(name);
        if (!s) throw ContentError(l.file, "style.sprites." + std::string(key), "no sprite named " + name);
        return s;
    }
    /// Dresses an image in a kit sprite, nine-sliced when the style slices it.
    engine::Image& dress(engine::Image& im, std::string_view key) const {
        // The image keeps its colour, so the same kit sprite can be tinted differently from place
        // to place.
        im.sprite = sprite(key);
        if (auto it = l.slices.find(key); it != l.slices.end()) {
            im.type = engine::ImageType::Sliced;
            im.border = it->second.border;
            im.pixelSize = it->second.pixelSize;
        }
        return im;
    }
};

// Pointer hits are off unless asked for, so a decoration laid over a button does not swallow its
// taps.
engine::Image& image(GameObject& o, engine::Color colour, const engine::Sprite* sprite = nullptr, bool raycast = false) {
    auto& im = o.addComponent<engine::Image>();
    im.color = colour;
    im.sprite = sprite;
    im.raycastTarget = raycast;
    return im;
}

engine::Text& text(GameObject& o, const engine::Font* font, float size, const std::string& s,
                   engine::TextAlign align = engine::TextAlign::MiddleCenter) {
    auto& t = o.addComponent<engine::Text>();
    t.font = font;
    t.fontSize = size;
    t.text = s;
    t.alignment = align;
    return t;
}

/// A translated text: the wording follows the language.
engine::Text& transText(GameObject& o, const engine::Font* font, float size, const std::string& usa,
                        const std::string& japan, const std::string& korea) {
    // The text starts with the English wording, and TransText holds the three wordings for later
    // changes of language.
    auto& t = text(o, font, size, usa);
    auto& tt = o.addComponent<TransText>();
    tt.ts->usa = usa;
    tt.ts->japan = japan;
    tt.ts->korea = korea;
    return t;
}

/// A bar over a unit's head: a world-space canvas whose child 0 is the back and child 1 the fill.
engine::Image& worldBar(engine::World& w, GameObject& holder, const Ui& ui, engine::Color fill) {
    // The child order is fixed by the two make() calls below, back first and fill second. The
    // returned image is the fill, whose amount shows the unit's health.
    auto& canvas = holder.addComponent<engine::Canvas>();
    canvas.renderMode = engine::CanvasMode::WorldSpace;
    canvas.sortingOrder = 40;
    place(holder, ui.at("heroHpBar"));
    holder.transform().setLocalPosition({0, -0.75f, 0});
    // One canvas pixel becomes a hundredth of a local unit, so a bar that the UI file makes 100
    // wide is 1 unit wide. Sizes in the file can then be given in pixels, as for the screen's
    // elements.
    holder.transform().setLocalScale({0.01f, 0.01f, 1});
    GameObject& back = make(w, "Back", &holder);
    rect(back, {0, 0}, {1, 1}, kCentre, {0, 0}, {0, 0});
    image(back, ui.colour("heroHpBack"));
    GameObject& bar = make(w, "Fill", &holder);
    rect(bar, {0, 0}, {1, 1}, kCentre, {0, 0}, {0, 0});
    auto& im = image(bar, fill);
    // The type is what makes the fill amount count; without it the image would be drawn whole.
    im.type = engine::ImageType::Filled;
    return im;
}

/// A screen bar: a back with a filled image over it.
engine::Image& screenBar(engine::World& w, GameObject& parent, const std::string& name, const Ui& ui,
                         const UiElement& at, engine::Color fill, float startFill) {
    // The back carries the given name and is the parent of the returned fill. build() relies on
    // that when it climbs from the charge bar's fill to the back to make it a button.
    GameObject& back = make(w, name, &parent);
    place(back, at);
    ui.dress(image(back, ui.colour("barBack")), "barBack");
    GameObject& bar = make(w, "Fill", &back);
    place(bar, ui.at("barFill"));
    auto& im = image(bar, fill, ui.sprite("barFill"));
    im.type = engine::ImageType::Filled;
    im.setFillAmount(startFill);
    return im;
}

GameObject& panel(engine::World& w, GameObject& parent, const std::string& name, const Ui& ui, engine::Color shade) {
    // Made switched off, so a panel stays hidden until something shows it. The shade covers the
    // screen and takes pointer hits, which keeps taps from reaching what lies beneath and lets a
    // button on the panel answer anywhere.
    GameObject& p = make(w, name, &parent, false);
    place(p, ui.at("fullScreen"));
    image(p, shade, nullptr, true);
    return p;
}

void button(GameObject& o, engine::Component& target, const char* operation, engine::OpArg arg = {}) {
    // The operation is bound by its name as text, so renaming it on the target must be matched
    // here; the compiler does not check it.
    o.addComponent<engine::Button>().bind(target, operation, arg);
}

/// The field's objects are made as roots, switched off until everything exists, so every
/// component's creation finds the objects it looks up by child index. Roots, because a world
/// position is worked out through every ancestor, many times a step for a crowd.
struct Roots {
    engine::World& w;
    std::vector<GameObject*> made;
    GameObject& add(const std::string& name) {
        GameObject& o = w.createObject(name, nullptr, false);
        // Remembering the object is what gets it switched on later. A root created without this
        // helper would need its own activation.
        made.push_back(&o);
        return o;
    }
    void activate() {
        // Objects go on in the order they were added, so the art and sounds come before the hero
        // and the pools, and the hero before the run manager.
        for (GameObject* o : made) o->setActive(true);
    }
};

/// A pool parent with its pooled objects, which start off. The parent is a root unless given.
template <class Fn>
GameObject& pool(engine::World& w, Roots& roots, const std::string& name, int count, Fn&& fill,
                 GameObject* parent = nullptr) {
    // A pool under a given parent is left out of the roots' list. It is made active and comes to
    // life together with that parent.
    GameObject& p = parent ? make(w, name, parent) : roots.add(name);
    for (int i = 0; i < count; ++i) {
        // Names are the pool's name and an index, such as "Bullets0". The object is off while
        // `fill` adds its components, and stays off after the roots are switched on, until it is
        // taken into use.
        GameObject& o = make(w, name + std::to_string(i), &p, false);
        fill(o);
    }
    return p;
}

}  // namespace

// Checks as it reads and throws at the first fault, so a Layout that is returned is complete. Only
// "runSeconds" may be left out; Layout's own default then stands.
Layout loadLayout(const std::string& assetsDir) {
    const std::string file = assetsDir + "/" + kLayoutFile;
    const json j = Content::readJson(file);
    if (!j.is_object()) throw ContentError(file, "", "expected an object");
    Layout l;
    l.assetsDir = assetsDir;
    if (auto it = j.find("runSeconds"); it != j.end()) {
        // The type test comes first, because reading a text as a number would throw the JSON
        // library's own error, without the file and key.
        if (!it->is_number() || it->get<double>() <= 0 || it->get<double>() > 24 * 3600)
            throw ContentError(file, "runSeconds", "expected seconds from 1 to 86400");
        l.runSeconds = it->get<float>();
    }
    auto pools = j.find("pools");
    if (pools == j.end() || !pools->is_object()) throw ContentError(file, "pools", "expected an object");
    l.smallMonsters = poolField(*pools, file, "smallMonsters");
    l.middleMonsters = poolField(*pools, file, "middleMonsters");
    l.bigMonsters = poolField(*pools, file, "bigMonsters");
    l.bullets = poolField(*pools, file, "bullets");
    l.items = poolField(*pools, file, "items");
    l.hitParticles = poolField(*pools, file, "hitParticles");
    l.drawParticles = poolField(*pools, file, "drawParticles");
    l.dieParticles = poolField(*pools, file, "dieParticles");
    l.hDrawParticles = poolField(*pools, file, "hDrawParticles");
    l.slashes = poolField(*pools, file, "slashes");
    l.spears = poolField(*pools, file, "spears");
    l.undead = poolField(*pools, file, "undead");
    l.sounds = poolField(*pools, file, "sounds");
    l.blades = poolField(*pools, file, "blades");
    auto points = j.find("spawnPoints");
    // At least one point is required. Each becomes a child of the hero in build(), so the
    // coordinates are offsets from the hero and not places on the map.
    if (points == j.end() || !points->is_array() || points->empty())
        throw ContentError(file, "spawnPoints", "expected a list of [x, y] points");
    for (std::size_t i = 0; i < points->size(); ++i) {
        const json& p = (*points)[i];
        if (!p.is_array() || p.size() != 2 || !finite(p[0]) || !finite(p[1]))
            throw ContentError(file, "spawnPoints[" + std::to_string(i) + "]", "expected [x, y]");
        l.spawnPoints.push_back({p[0].get<float>(), p[1].get<float>()});
    }
    // The screen comes from the same assets directory, so a custom directory must bring its own UI
    // file too.
    l.ui = loadUiLayout(assetsDir + "/" + kUiFile);
    return l;
}

// Goes through the fixed key lists rather than the file's own keys, so a missing entry is found
// here and extra ones are ignored. The file name is kept in the result for later messages, and
// build() takes an empty one as a sign that nothing was read.
UiLayout loadUiLayout(const std::string& file) {
    const json j = Content::readJson(file);
    if (!j.is_object()) throw ContentError(file, "", "expected an object");
    UiLayout ui;
    ui.file = file;
    const json& style = objectField(j, file, "", "style");
    const json& colours = objectField(style, file, "style.", "colours");
    for (const char* key : kColours) {
        const std::string path = std::string("style.colours.") + key;
        auto it = colours.find(key);
        if (it == colours.end()) throw ContentError(file, path, "missing");
        const json& c = *it;
        // The array and its size are tested first, so the elements are looked at only when there
        // are four. The conversions after the check depend on that.
        const bool ok = c.is_array() && c.size() == 4 &&
                        std::all_of(c.begin(), c.end(), [](const json& v) {
                            return finite(v) && v.get<double>() >= 0 && v.get<double>() <= 1;
                        });
        if (!ok) throw ContentError(file, path, "expected [r, g, b, a], each from 0 to 1");
        ui.colours[key] = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()};
    }
    const json& sizes = objectField(style, file, "style.", "fontSizes");
    for (const char* key : kFontSizes) {
        const std::string path = std::string("style.fontSizes.") + key;
        auto it = sizes.find(key);
        if (it == sizes.end()) throw ContentError(file, path, "missing");
        if (!finite(*it) || it->get<double>() < 4 || it->get<double>() > 400)
            throw ContentError(file, path, "expected a size from 4 to 400");
        ui.fontSizes[key] = it->get<float>();
    }
    const json& sprites = objectField(style, file, "style.", "sprites");
    for (const char* key : kSprites) {
        const std::string path = std::string("style.sprites.") + key;
        auto it = sprites.find(key);
        if (it == sprites.end()) throw ContentError(file, path, "missing");
        if (!it->is_string() || it->get<std::string>().empty()) throw ContentError(file, path, "expected a sprite name");
        ui.sprites[key] = it->get<std::string>();
    }
    const json& slices = objectField(style, file, "style.", "slices");
    for (const char* key : kSlices) {
        const std::string path = std::string("style.slices.") + key;
        // Slices are objects, so this goes through objectField(), which reports both a missing
        // entry and one of the wrong type.
        const json& entry = objectField(slices, file, "style.slices.", key);
        auto border = entry.find("border");
        const bool ok = border != entry.end() && border->is_array() && border->size() == 4 &&
                        std::all_of(border->begin(), border->end(), [](const json& v) {
                            return v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= 64;
                        });
        if (!ok) throw ContentError(file, path + ".border", "expected [left, bottom, right, top], whole sprite pixels");
        auto pixel = entry.find("pixelSize");
        if (pixel == entry.end() || !finite(*pixel) || pixel->get<double>() < 1 || pixel->get<double>() > 64)
            throw ContentError(file, path + ".pixelSize", "expected canvas pixels per sprite pixel from 1 to 64");
        UiSlice slice;
        // The order is left, bottom, right, top, as the message above says. Swapping two of them
        // would still load and show up only as a distorted frame.
        slice.border = {(*border)[0].get<int>(), (*border)[1].get<int>(), (*border)[2].get<int>(), (*border)[3].get<int>()};
        slice.pixelSize = pixel->get<float>();
        ui.slices[key] = slice;
    }
    const json& elements = objectField(j, file, "", "elements");
    for (const char* key : kElements) {
        const std::string path = std::string("elements.") + key;
        auto it = elements.find(key);
        if (it == elements.end()) throw ContentError(file, path, "missing");
        ui.elements[key] = elementField(*it, file, path);
    }
    return ui;
}

// Works out how many objects of one size a run could need at most, so the pool is no larger than
// useful. It counts the spawns each kind can make, as if no monster were ever reused, and caps the
// sum at the layout's number.
int monsterPoolSize(const std::vector<MonsterData>& kinds, UnitData::Size size, const Layout& layout) {
    double need = 0;
    for (const MonsterData& k : kinds) {
        // Other sizes have pools of their own, and jumpers are left out of the count.
        if (k.size != size || k.attackType == MonsterData::AttackType::Jumper) continue;
        // The seconds in which the kind can spawn. A negative spawn time counts as zero, so it
        // cannot lengthen the run.
        const double active = static_cast<double>(layout.runSeconds) - std::max(0.0f, k.spawnTime);
        // A kind due at or after the end of the run adds nothing; without this a negative time
        // would lower the need of the others.
        if (active <= 0) continue;
        // A spawn needs the clock to pass the interval, and at most one comes per step.
        const double interval = std::max(static_cast<double>(k.cool), 0.02);
        // Rounded up for each kind. With a run of 300 seconds, a spawn time of 60 and a cool of 7,
        // it is 240 / 7 = 34.3, so 35 objects. A cool of 0 uses 0.02 instead, which avoids
        // dividing by zero and gives about 12000.
        need += std::ceil(active / interval);
    }
    const int room = size == UnitData::Size::Small    ? layout.smallMonsters
                     : size == UnitData::Size::Middle ? layout.middleMonsters
                                                      : layout.bigMonsters;
    // Capped while still a double, so a very large need cannot overflow the int. With a need of 35
    // and room for 20 the pool gets 20; with no matching kind it still gets one object, so the
    // pool has a child.
    return static_cast<int>(std::max(1.0, std::min(static_cast<double>(room), need)));
}

InGameManager& build(engine::World& w, DB& db, const Layout& layout) {
    // Monsters only care whom they touch among the hero and its allies: a crowd pressing on
    // itself is pushed apart but never told.
    if (auto* physics = w.system<engine::PhysicsWorld>()) physics->ignoreContacts("mon", "mon");
    // Collects the top-level objects made from here on. Nothing in it runs until activate() at the
    // end, when the references between the parts have been filled in.
    Roots roots{w, {}};
    auto& art = roots.add("RunArt").addComponent<RunArt>();
    // The art is built before the rest, because the objects below take sprite pointers from it. An
    // empty directory makes it use the default assets.
    art.build(db, layout.assetsDir.empty() ? std::string() : layout.assetsDir + "/art");
    // A layout made in code, not read, takes the built-in screen.
    const UiLayout builtInUi = layout.ui.file.empty() ? loadUiLayout(Content::defaultAssetsDir() + "/" + kUiFile)
                                                      : UiLayout{};
    // `ui` refers to one of two layouts and does not copy it. builtInUi is a named local for that
    // reason: it has to live as long as `ui`, to the end of this function.
    const Ui ui{layout.ui.file.empty() ? builtInUi : layout.ui, art};
    auto& sounds = roots.add("SoundBank").addComponent<Sounds>();
    // Must come before the clips are asked for, both for the music just below and for the run
    // manager near the end.
    sounds.load(layout.assetsDir.empty() ? Content::defaultAssetsDir() : layout.assetsDir);
    // The run's tune loops on the Music bus from the first frame, so the music switch mutes it.
    auto& music = roots.add("Music").addComponent<engine::AudioSource>();
    // The clip and the settings are in place before the object is switched on, which is when
    // playOnAwake takes effect.
    music.clip = sounds.clip("run");
    music.bus = engine::AudioBus::Music;
    music.loop = true;
    music.volume = 0.6f;
    music.playOnAwake = true;
    // The saved music switch holds from the start, before any settings panel shows it.
    if (auto* mixer = w.system<engine::Mixer>(); mixer && db.userData) mixer->setMusicOn(db.userData->isBGMOn);
    const engine::Font* font = nullptr;
    const engine::Font* japaneseFont = nullptr;
    // Picks two faces by name for the texts. Either pointer stays null if its font is absent, and
    // bodyFont below falls back to the main one in that case.
    for (const engine::Font& f : db.fonts) {
        if (f.name == enumName(Fonts::Name::BMJUA_ttf)) font = &f;
        if (f.name == enumName(Fonts::Name::Arial)) japaneseFont = &f;
    }
    // Texts the run writes itself (card texts) take the language's face, and every face falls
    // back on the others, so a kanji never draws as nothing after a change of language.
    std::vector<engine::FontFace*> faces;
    // Fonts without a loaded face are skipped, so the lists below hold no null.
    for (const engine::Font& f : db.fonts)
        if (engine::FontFace* face = f.face()) faces.push_back(face);
    for (engine::FontFace* face : faces) {
        // Cleared first, so building a second run with the same fonts does not pile up duplicates.
        // With three faces each ends with the two others, and leaving itself out keeps a face from
        // falling back on itself.
        face->fallbacks.clear();
        for (engine::FontFace* other : faces)
            if (other != face) face->fallbacks.push_back(other);
    }
    const bool japanese = db.userData && db.userData->curCountry == TransString::Country::japan;
    const engine::Font* bodyFont = japanese && japaneseFont ? japaneseFont : font;

    // The map: one ground sprite big enough to cover the view from any point within its jump range.
    GameObject& map = roots.add("Map");
    GameObject& ground = w.createObject("Ground", &map);
    // The order is far below the others used here, so the ground stays behind sprites that are
    // added later.
    addSprite(ground, art.sprite("field_map"), -100);
    // The repeat size is the single tile's size in world units, not the whole map's. Without a
    // "field_tile" sprite the ground gets no tiling component and is still drawn.
    if (const engine::Sprite* tile = art.sprite("field_tile"))
        ground.addComponent<GroundTiling>().tile = {tile->worldWidth(), tile->worldHeight()};

    // The hero, with its parts in the layout's child order.
    GameObject& hero = roots.add("Player");
    hero.setTag("player");
    // The first look row serves as the starting picture. With an empty table the hero has no
    // sprite at first but is built all the same.
    const HeroAniData* heroLook = db.heroAniDatas.empty() ? nullptr : &db.heroAniDatas.front();
    addSprite(hero, heroLook ? art.sprite(heroLook->sprite) : nullptr, 10);
    hero.addComponent<engine::Animator>();
    // Not a trigger, so it is solid to the monsters, and not a unit, so they cannot push it.
    addCircle(hero, 0.4f, false, false);
    // The numbers at the ends of the lines are child indexes. A new part must go after the
    // existing ones, because inserting one here would shift those behind it and break lookups by
    // index.
    GameObject& spawnHolder = make(w, "Spawners", &hero);                                    // 0
    for (std::size_t i = 0; i < layout.spawnPoints.size(); ++i) {
        GameObject& s = make(w, "Spawner" + std::to_string(i), &spawnHolder);
        // Local positions, so the spawn points travel with the hero and keep their distance from
        // it.
        s.transform().setLocalPosition({layout.spawnPoints[i].x, layout.spawnPoints[i].y, 0});
    }
    make(w, "FirePos", &hero).transform().setLocalPosition({0.3f, 0, 0});                // 1
    make(w, "Body", &hero);                                                                 // 2
    GameObject& rush = make(w, "RushParticle", &hero);                                      // 3
    {
        // A faint trail of dust; the rush doubles its rate.
        engine::ParticleSettings p;
        // Ample room: 6 a second living up to 0.7 seconds is about 4 at a time, and a doubled rate
        // about 8.
        p.capacity = 48;
        p.emissionRate = 6;
        p.lifetimeMin = 0.4f;
        p.lifetimeMax = 0.7f;
        p.speedMin = 0.1f;
        p.speedMax = 0.4f;
        p.sizeMin = 0.1f;
        p.sizeMax = 0.2f;
        p.sizeEndFactor = 0.2f;
        p.colorStart = {0.8f, 0.75f, 0.6f, 0.5f};
        // The same colour with no opacity, so the dust fades out instead of vanishing at the end
        // of its life.
        p.colorEnd = {0.8f, 0.75f, 0.6f, 0};
        p.sprite = art.sprite("field_hit");
        p.sortingOrder = 4;
        rush.addComponent<engine::ParticleSystem>(p);
        rush.transform().setLocalPosition({0, -0.35f, 0});
    }
    GameObject& bladeRing = make(w, "BladeRing", &hero);                                    // 4
    for (int i = 0; i < layout.blades; ++i) {
        // The blades start switched off, and their number is fixed here by the layout, so a skill
        // can show no more than `blades` of them at once without making new ones.
        GameObject& b = make(w, "Blade" + std::to_string(i), &bladeRing, false);
        addSprite(b, art.sprite("field_blade"), 12);
        // The blade gets a trigger without a body of its own, where addCircle() would have added
        // one. It reports touches and does not push what it meets.
        auto& c = b.addComponent<engine::CircleCollider2D>();
        c.radius = 0.3f;
        c.isTrigger = true;
    }
    GameObject& fire = make(w, "FireExplosion", &hero, false);                              // 5
    addSprite(fire, art.sprite("field_fire"), 5);
    GameObject& stingPivot = make(w, "StingPivot", &hero);                                  // 6
    GameObject& sting = make(w, "Sting", &stingPivot, false);
    addSprite(sting, art.sprite("field_sting"), 11);
    GameObject& hpHolder = make(w, "HpBar", &hero);                                         // 7
    // The colour sets this bar apart from the ones over the undead; place, size and back come from
    // the same UI entries for both.
    worldBar(w, hpHolder, ui, ui.colour("heroHpFill"));

    // Pools
    auto monsterFill = [&](GameObject& o) {
        // This tag is the one named in ignoreContacts() above. A monster without it would report
        // its contacts with the crowd again.
        o.setTag("mon");
        // No picture yet: a pooled object is not tied to one kind of monster, so its look has to
        // be set when it is put to use.
        addSprite(o, nullptr, 8);
        o.addComponent<engine::Animator>();
        addCircle(o, 0.35f, false, true);
    };
    auto sized = [&](float scale) {
        // The scale is captured by value, because this inner function is used after the call to
        // sized() has returned and its parameter is gone. monsterFill is a local of build() and
        // still alive then, so a reference will do.
        return [&, scale](GameObject& o) {
            monsterFill(o);
            o.transform().setLocalScale({scale, scale, 1});
        };
    };
    // The pool size comes from the monster table and the run's length, with the layout's number as
    // the ceiling. A change to spawn times or run length therefore changes the pools as well.
    GameObject& small = pool(w, roots, "SmallMonsters", monsterPoolSize(db.monsterDatas, UnitData::Size::Small, layout),
                             sized(0.8f));
    GameObject& middle = pool(w, roots, "MiddleMonsters",
                              monsterPoolSize(db.monsterDatas, UnitData::Size::Middle, layout),
                              sized(1.1f));
    GameObject& big = pool(w, roots, "BigMonsters", monsterPoolSize(db.monsterDatas, UnitData::Size::Big, layout),
                           sized(1.8f));
    // Bullets have a trigger and no body added here, so they pass through what they touch while
    // their script can be told of it.
    GameObject& bullets = pool(w, roots, "Bullets", layout.bullets, [&](GameObject& o) {
        addSprite(o, art.sprite("field_bullet"), 9);
        auto& c = o.addComponent<engine::CircleCollider2D>();
        c.radius = 0.15f;
        c.isTrigger = true;
        o.addComponent<Bullet>();
    });
    GameObject& items = pool(w, roots, "Items", layout.items, [&](GameObject& o) {
        // Items get their picture when they are dropped, as the pool is shared by the kinds of
        // item.
        addSprite(o, nullptr, 2);
        o.addComponent<engine::Animator>();
        auto& c = o.addComponent<engine::CircleCollider2D>();
        c.radius = 0.35f;
        c.isTrigger = true;
    });
    // Effects are one burst each; the system puts its object back into the pool when done.
    auto effect = [&](const char* sprite, int count, float life, float speed, engine::Color colour, float rise) {
        // Returns a function for pool() that fills one object. The numbers are captured by value,
        // since that function runs after effect() has returned; the art is a reference, because
        // its object stays in the world.
        return [&art, sprite, count, life, speed, colour, rise](GameObject& o) {
            engine::ParticleSettings p;
            p.capacity = count;
            p.duration = life;
            p.looping = false;
            // No steady emission: the particles come from the single burst at time 0. Its count
            // equals the capacity, so the whole burst fits.
            p.emissionRate = 0;
            p.bursts = {{0, count}};
            // The spread follows from the two numbers given. For a hit, life 0.25 and speed 3 mean
            // particles that live 0.15 to 0.25 seconds and start at 1.5 to 3 units a second.
            p.lifetimeMin = life * 0.6f;
            p.lifetimeMax = life;
            p.speedMin = speed * 0.5f;
            p.speedMax = speed;
            p.sizeMin = 0.15f;
            p.sizeMax = 0.3f;
            p.sizeEndFactor = 0.3f;
            p.colorStart = colour;
            p.colorEnd = {colour.r, colour.g, colour.b, 0};
            // `rise` is a vertical pull: positive values, as for the pickups, lift the particles,
            // and the -1 of a death lets them sink.
            p.gravity = {0, rise};
            p.sprite = art.sprite(sprite);
            p.sortingOrder = 20;
            // Switching the object off is what makes it free for the next use, as pooled objects
            // wait inactive.
            p.stopAction = engine::ParticleStopAction::Deactivate;
            o.addComponent<engine::ParticleSystem>(p);
        };
    };
    GameObject& hitFx = pool(w, roots, "HitParticles", layout.hitParticles,
                             effect("field_hit", 6, 0.25f, 3, {1, 1, 1, 1}, 0));
    GameObject& dieFx = pool(w, roots, "DieParticles", layout.dieParticles,
                             effect("field_die", 12, 0.5f, 2, {0.7f, 0.7f, 0.75f, 0.9f}, -1));
    // Pickup effects play where they stand: about the hero, who made the pickup.
    GameObject& drawFx = pool(w, roots, "DrawParticles", layout.drawParticles,
                              effect("field_draw", 10, 0.5f, 2, {0.5f, 1, 0.6f, 1}, 3), &hero);
    GameObject& hDrawFx = pool(w, roots, "HeartDrawParticles", layout.hDrawParticles,
                               effect("field_heartDraw", 10, 0.5f, 2, {1, 0.5f, 0.7f, 1}, 3), &hero);
    GameObject& slashes = pool(w, roots, "Slashes", layout.slashes,
                               [&](GameObject& o) { addSprite(o, art.sprite("field_slash"), 12); });
    GameObject& spears = pool(w, roots, "Spears", layout.spears, [&](GameObject& o) {
        addSprite(o, art.sprite("field_spear"), 9);
        // A box rather than a circle, because the spear is five times as long as it is thick: 0.75
        // by 0.15.
        auto& c = o.addComponent<engine::BoxCollider2D>();
        c.size = {0.75f, 0.15f};
        c.isTrigger = true;
        o.addComponent<SpearController>();
    });
    // The undead borrow the fourth monster look, at index 3, so the order of that table matters
    // here. With fewer than four rows they are made without a sprite.
    const MonsterAniData* undeadLook = db.monsterAniDatas.size() > 3 ? &db.monsterAniDatas[3] : nullptr;
    GameObject& undead = pool(w, roots, "Undead", layout.undead, [&](GameObject& o) {
        o.setTag("creature");
        addSprite(o, undeadLook ? art.sprite(undeadLook->sprite) : nullptr, 8);
        o.addComponent<engine::Animator>();
        addCircle(o, 0.35f, false, true);
        // The bar becomes child 0 of the undead, and it is made before the controller is added so
        // that the controller can find it.
        GameObject& holder = make(w, "HpBar", &o);
        worldBar(w, holder, ui, ui.colour("undeadHpFill"));
        o.addComponent<UndeadController>();
    });
    GameObject& soundPlayers = pool(w, roots, "Sounds", layout.sounds, [&](GameObject& o) {
        // The source is added ahead of the controller that sits on the same object, so it is there
        // for the controller to look up.
        o.addComponent<engine::AudioSource>();
        o.addComponent<AudioController>();
    });

    // The run's UI
    GameObject& canvasOb = roots.add("RunCanvas");
    canvasOb.addComponent<engine::Canvas>().sortingOrder = 10;
    // Made before the screen's parts, because the buttons on the cards and panels bind to it. It
    // is still switched off and gets its references near the end of this function.
    auto& ig = roots.add("InGameManager").addComponent<InGameManager>();

    engine::Image& expBar = screenBar(w, canvasOb, "ExpBar", ui, ui.at("expBar"), ui.colour("expFill"), 0);
    GameObject& scoreOb = make(w, "ScoreText", &canvasOb);
    place(scoreOb, ui.at("score"));
    engine::Text& scoreText = text(scoreOb, font, ui.fontSize("score"), "0");
    engine::Image& uqdBar = screenBar(w, canvasOb, "UniqueBar", ui, ui.at("uniqueBar"), ui.colour("uniqueFill"), 0);

    GameObject& stickOb = make(w, "Stick", &canvasOb);
    place(stickOb, ui.at("stick"));
    // The stick takes pointer hits and the knob on top of it does not, so a touch on the knob
    // reaches the Handler on the stick.
    image(stickOb, ui.colour("stick"), ui.sprite("stick"), true);
    GameObject& knob = make(w, "Knob", &stickOb);
    place(knob, ui.at("knob"));
    image(knob, ui.colour("knob"), ui.sprite("knob"));
    // Added after the knob, which is child 0 of the stick by then.
    auto& handler = stickOb.addComponent<Handler>();

    GameObject& redOb = make(w, "RedWindow", &canvasOb);
    place(redOb, ui.at("fullScreen"));
    // Covers the whole screen but takes no pointer hits, so the controls beneath keep working
    // while it shows.
    engine::Image& redWindow = image(redOb, ui.colour("redWindow"));

    GameObject& titleOb = make(w, "Title", &canvasOb, false);
    place(titleOb, ui.at("title"));
    text(titleOb, font, ui.fontSize("title"), "Hordeline");
    // The title is off for now. The text is in place before it is shown, and the time here is how
    // long it stays up.
    titleOb.addComponent<TimedOff>().seconds = 2.5f;

    // The card panel: child 0 its back, child 1 the three cards. Its local position is set by
    // the start sequence, parked off screen or shown.
    GameObject& cardPool = make(w, "Cards", &canvasOb, false);
    place(cardPool, ui.at("cards"));
    GameObject& cardBack = make(w, "Back", &cardPool);
    place(cardBack, ui.at("fullScreen"));
    // The back takes pointer hits, so a tap beside the cards does not reach the stick or the pause
    // button below.
    ui.dress(image(cardBack, ui.colour("cardPanel"), nullptr, true), "panel");
    GameObject& cardList = make(w, "List", &cardPool);
    place(cardList, ui.at("fullScreen"));
    for (int k = 0; k < 3; ++k) {
        GameObject& card = make(w, "Card" + std::to_string(k), &cardList);
        place(card, ui.at("card" + std::to_string(k)));
        ui.dress(image(card, ui.colour("card"), nullptr, true), "card");
        // Each card passes its own index, 0 to 2, so one operation serves the three of them.
        button(card, ig, "sellectCard", engine::OpArg::integer(k));
        GameObject& t = make(w, "Title", &card);                                          // 0
        place(t, ui.at("cardTitle"));
        transText(t, font, ui.fontSize("cardTitle"), "", "", "");
        GameObject& d = make(w, "Explain", &card);                                        // 1
        place(d, ui.at("cardExplain"));
        // A plain text, not a translated one: the run writes its wording itself, so the font has
        // to be the right one for the language from the start.
        text(d, bodyFont, ui.fontSize("cardExplain"), "", engine::TextAlign::UpperCenter);
        GameObject& l = make(w, "Level", &card);                                          // 2
        place(l, ui.at("cardLevel"));
        text(l, font, ui.fontSize("cardLevel"), "lv1").color = ui.colour("cardLevel");
        GameObject& frame = make(w, "Frame", &card);                                      // 3
        place(frame, ui.at("cardFrame"));
        ui.dress(image(frame, ui.colour("cardFrame")), "button");
        // The picture is a child of the frame and not of the card, so it does not take an index
        // among the card's own children. It has no sprite until a card is offered.
        GameObject& picture = make(w, "Picture", &frame);
        place(picture, ui.at("cardPicture"));
        image(picture, engine::Color::white());
    }

    GameObject& missionPanel = make(w, "Missions", &canvasOb, false);
    place(missionPanel, ui.at("missions"));
    GameObject& missionBack = make(w, "Back", &missionPanel);
    place(missionBack, ui.at("fullScreen"));
    ui.dress(image(missionBack, ui.colour("missionPanel")), "panel");
    // The children keep this order: the time mission is 0 and the kill mission 1.
    GameObject& missionList = make(w, "List", &missionPanel);
    place(missionList, ui.at("fullScreen"));
    GameObject& timeMission = make(w, "TimeMission", &missionList);
    place(timeMission, ui.at("timeMission"));
    transText(timeMission, font, ui.fontSize("mission"), "Survive", "生存", "생존");
    GameObject& killMission = make(w, "KillMission", &missionList);
    place(killMission, ui.at("killMission"));
    transText(killMission, font, ui.fontSize("mission"), "Slay", "討伐", "처치");

    GameObject& tutorial = panel(w, canvasOb, "Tutorial", ui, ui.colour("tutorialShade"));
    GameObject& tutorialBox = make(w, "Box", &tutorial);
    place(tutorialBox, ui.at("tutorialBox"));
    ui.dress(image(tutorialBox, ui.colour("tutorialBox")), "panel");
    GameObject& tutorialText = make(w, "Text", &tutorialBox);
    place(tutorialText, ui.at("tutorialText"));
    transText(tutorialText, font, ui.fontSize("tutorial"),
              "Drag on the left side of the screen to move.\nYour hero attacks on its own.\nTap to start!",
              "画面の左側をドラッグして移動します。\n攻撃は自動で行います。\nタップしてスタート！",
              "화면 왼쪽을 드래그해서 이동하세요.\n공격은 자동으로 이루어집니다.\n탭하면 시작합니다!");
    // The button sits on the full-screen shade, so a tap anywhere closes the tutorial. The panel
    // passes itself as the argument, because the same operation serves to close other panels.
    button(tutorial, ig, "stopNFade", engine::OpArg::object(&tutorial));

    GameObject& gameOverPanel = panel(w, canvasOb, "GameOver", ui, ui.colour("gameOverShade"));
    GameObject& gameOverText = make(w, "Text", &gameOverPanel);
    place(gameOverText, ui.at("gameOverText"));
    transText(gameOverText, font, ui.fontSize("gameOver"), "Game Over", "ゲームオーバー", "게임 오버");
    GameObject& againText = make(w, "Again", &gameOverPanel);
    place(againText, ui.at("again"));
    transText(againText, font, ui.fontSize("again"), "Tap to play again", "タップしてもう一度", "탭하여 다시 시작");
    // Bound without an argument, unlike the call in startRun(), which passes a stage and a hero.
    button(gameOverPanel, ig, "GameStart");

    // Pausing: a button at the top right, the panel over everything, Escape on a keyboard.
    GameObject& pausePanel = panel(w, canvasOb, "Pause", ui, ui.colour("pauseShade"));
    GameObject& pauseText = make(w, "Text", &pausePanel);
    place(pauseText, ui.at("pausedText"));
    transText(pauseText, font, ui.fontSize("paused"), "Paused", "ポーズ中", "일시 정지");
    GameObject& resumeText = make(w, "Resume", &pausePanel);
    place(resumeText, ui.at("resume"));
    transText(resumeText, font, ui.fontSize("resume"), "Tap to resume", "タップで再開", "탭하여 계속하기");
    GameObject& pauseButton = make(w, "PauseButton", &canvasOb);
    place(pauseButton, ui.at("pauseButton"));
    image(pauseButton, ui.colour("pauseButton"), ui.sprite("pause"), true);
    // The control sits on the button and not on the panel, since the panel is switched off while
    // the run goes on and Escape must be heard then.
    auto& pause = pauseButton.addComponent<PauseControl>();
    pause.ig = &ig;
    pause.panel = &pausePanel;
    // Button and panel share one toggle, which decides by whether the panel is showing. The
    // captured reference is good as long as the control exists, and both objects belong to the
    // same canvas.
    pauseButton.addComponent<engine::Button>().addListener([&pause] { pause.toggle(); });
    pausePanel.addComponent<engine::Button>().addListener([&pause] { pause.toggle(); });

    // The hero's components, now that its parts and the stick exist.
    auto& pc = hero.addComponent<PlayerController>();
    auto& js = hero.addComponent<JoyStick>();
    js.moveMent = &handler;
    pc.handler = &stickOb.transform();
    pc.redWindow = &redWindow;
    pc.uqdBar = &uqdBar;
    // The charge bar is also the skill's button, for players without a Space key.
    GameObject& skillButton = *uqdBar.gameObject().parent();
    // The back was made without pointer hits, as bars are normally just for show. Without this the
    // button added next would get no taps.
    skillButton.getComponent<engine::Image>()->raycastTarget = true;
    skillButton.addComponent<engine::Button>().addListener([&pc] { pc.useUniqueSkill(); });
    pc.ani = hero.getComponent<engine::Animator>();
    roots.add("Skills").addComponent<SkillScene>().build(art, hero, slashes, *uqdBar.gameObject().parent(), pc, font);

    // The run manager's references.
    ig.bulPool = &bullets;
    ig.itemPool = &items;
    ig.hitParticlePool = &hitFx;
    ig.drawParticlePool = &drawFx;
    ig.dieParticlePool = &dieFx;
    ig.slashPool = &slashes;
    ig.smallMonsterPool = &small;
    ig.MiddleMonsterPool = &middle;
    ig.bigMonsterPool = &big;
    ig.spearPool = &spears;
    ig.undeadPool = &undead;
    ig.hDrawParticlePool = &hDrawFx;
    ig.hitAudioPool = &soundPlayers;
    ig.playerOb = &hero;
    ig.mapOb = &map;
    ig.expBar = &expBar;
    ig.cardPool = &cardPool;
    ig.scoreText = &scoreText;
    ig.missionPanel = &missionPanel;
    // The clips come from the bank loaded at the top of this function, whose object lives in the
    // world alongside the manager.
    ig.coinAud = sounds.clip("coin");
    ig.HitAud = sounds.clip("hit");
    ig.skillAud = sounds.clip("skill");
    ig.hurtAud = sounds.clip("hurt");
    ig.tutorialPanel = &tutorial;
    ig.gameOverPanel = &gameOverPanel;
    ig.title = &titleOb;
    // These lookups give null for an unknown name, where ui.sprite() throws, so the manager has to
    // cope with a missing look. The art is captured by reference and lives on its own root object.
    ig.findSprite = [&art](const std::string& name) { return art.sprite(name); };
    ig.findController = [&art](const std::string& name) { return art.controller(name); };

    // Must stay after the last reference is set: components may look up children and use their
    // pointers as soon as they are switched on.
    roots.activate();

    // The section is worked out when a dump is asked for, so it shows the run as it is then and
    // not as it was built. With no dump system in the world nothing is registered.
    if (auto* dump = w.system<engine::Dump>()) dump->addSection("run", [&ig] { return RunDump::build(ig); });
    return ig;
}

// Starts a run on a manager from build(). A hero named by the caller overrides the saved choice;
// an empty name takes the saved hero, or the Warrior when there is no user data. It returns false,
// with nothing started, if the name is unknown or the hero table has no such row.
bool startRun(InGameManager& ig, DB& db, const std::string& hero) {
    HeroData::Name name = db.userData ? db.userData->curHeroName : HeroData::Name::Warrior;
    if (!hero.empty()) {
        auto chosen = enumFromName<HeroData::Name>(hero);
        // An unknown name is reported rather than replaced by the saved hero, so a typing error
        // does not start a run with the wrong one.
        if (!chosen) return false;
        name = *chosen;
    }
    const HeroData* hd = findByName(db.heroDatas, name);
    if (!hd) return false;
    // Without user data the stage is 0. The hero's row is passed by reference from the table, so
    // `hd` has to be tested first.
    ig.GameStart(db.userData ? db.userData->stageNum : 0, *hd);
    return true;
}

}  // namespace RunScene
