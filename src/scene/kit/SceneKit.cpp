/*
 * Builds the interface objects of one screen from layout data: callers name an element, colour,
 * font size, sprite or wording, and the kit looks it up and puts the matching components on an
 * object made in the world. The constructor ties a kit to one screen's section, while colours,
 * font sizes, sprites and slices come from the style shared by the whole layout. Larger pieces
 * such as bars, buttons and rows are put together from the smaller placing, image and text
 * helpers. A name that the layout lacks ends in a ContentError rather than a default.
 */
#include "scene/kit/SceneKit.h"

#include "data/DB.h"
#include "data/EnumNames.h"
#include "data/TransText.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "scene/Content.h"
#include "scene/run/RunArt.h"

namespace kit {
namespace {

// Runs in the constructor's initializer list, so an unknown screen name throws before a kit exists
// or any object is made.
const Screen& section(const UiLayout& ui, std::string_view screen) {
    auto it = ui.screens.find(screen);
    if (it == ui.screens.end()) throw ContentError(ui.file, std::string(screen), "missing");
    return it->second;
}

const engine::Font* fontNamed(const DB& db, Fonts::Name name) {
    return db.fonts.find(std::string(enumName(name)));
}

/// A lookup that is sure to find what `require` checked; a layout put together by hand (not
/// read) may still lack an entry: told, never undefined.
template <class Map>
const typename Map::mapped_type& get(const UiLayout& ui, const Map& m, const std::string& section,
                                     std::string_view name) {
    // Searching with a string_view builds no temporary key string; the map's comparator has to
    // accept that type.
    auto it = m.find(name);
    // The message joins section and name into a path: a missing colour "barBack" is reported as
    // "style.colours.barBack".
    if (it == m.end()) throw ContentError(ui.file, section + "." + std::string(name), "missing");
    return it->second;
}

}  // namespace

SceneKit::SceneKit(engine::World& world, const UiLayout& ui, std::string_view screen, const RunArt& art, const DB& db)
    : world_(world), ui_(ui), screen_(section(ui, screen)), section_(screen), art_(art),
      font_(fontNamed(db, Fonts::Name::BMJUA_ttf)) {
    // Long texts the game writes itself (card texts) take the stored language's face.
    const engine::Font* japanese = fontNamed(db, Fonts::Name::Arial);
    // Missing user data counts as not Japanese. The language is read once, here, so a kit keeps
    // its body font for as long as it exists.
    const bool isJapanese = db.userData && db.userData->curCountry == TransString::Country::japan;
    // Falls back to the common font when the Japanese face was not found, so a missing face
    // doesn't by itself leave the body font null.
    bodyFont_ = isJapanese && japanese ? japanese : font_;
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject& SceneKit::object(const std::string& name, GameObject* parent, bool active) {
    return world_.createObject(name, parent, active);
}

GameObject& SceneKit::placed(const std::string& name, GameObject& parent, std::string_view element, bool active) {
    GameObject& o = object(name, &parent, active);
    place(o, element);
    return o;
}

engine::UIRect& SceneKit::place(GameObject& o, std::string_view element) {
    // Looked up before the component is added, so a missing element throws without leaving a
    // half-set rect on the object.
    const Element& e = at(element);
    auto& r = o.addComponent<engine::UIRect>();
    r.anchorMin = e.anchorMin;
    r.anchorMax = e.anchorMax;
    r.pivot = e.pivot;
    r.sizeDelta = e.size;
    r.setAnchoredPosition(e.pos);
    return r;
}

// Anchors on the parent's opposite corners with a zero size delta make the rect exactly as large
// as its parent. It needs no layout entry.
engine::UIRect& SceneKit::stretch(GameObject& o) {
    auto& r = o.addComponent<engine::UIRect>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 0.5f};
    r.sizeDelta = {0, 0};
    r.setAnchoredPosition({0, 0});
    return r;
}

// ---------------------------------------------------------------------------------------------
// Looks

engine::Image& SceneKit::image(GameObject& o, engine::Color colour, std::string_view spriteKey, bool raycast) {
    auto& im = o.addComponent<engine::Image>();
    im.color = colour;
    im.raycastTarget = raycast;
    // Without a key the image stays a plain coloured rectangle, and the lookup that would throw
    // for an unknown key is skipped.
    if (spriteKey.empty()) return im;
    im.sprite = sprite(spriteKey);
    // Slices are found by the style key, not by the sprite name it resolves to. A key without an
    // entry here keeps the image's default type.
    if (auto it = ui_.style.slices.find(spriteKey); it != ui_.style.slices.end()) {
        im.type = engine::ImageType::Sliced;
        im.border = it->second.border;
        im.pixelSize = it->second.pixelSize;
    }
    return im;
}

// Starts inactive, so the caller has to activate it to show it. Its image is a raycast target over
// the whole "fullScreen" element.
GameObject& SceneKit::panel(GameObject& parent, const std::string& name, std::string_view shade) {
    GameObject& p = placed(name, parent, "fullScreen", false);
    image(p, colour(shade), {}, true);
    return p;
}

// Makes two nested objects, the background and its "Fill" child, and returns the child's image so
// that the caller can change the fill amount later. The screen needs a "barFill" element besides
// the one named by the caller.
engine::Image& SceneKit::bar(GameObject& parent, const std::string& name, std::string_view element,
                             std::string_view fill, float startFill) {
    GameObject& back = placed(name, parent, element);
    image(back, colour("barBack"), "barBack");
    GameObject& bar = placed("Fill", back, "barFill");
    auto& im = image(bar, colour(fill), "barFill");
    // Must come after image(), which sets the type to Sliced if "barFill" has a slice entry; the
    // fill amount is meant for the Filled type.
    im.type = engine::ImageType::Filled;
    im.setFillAmount(startFill);
    return im;
}

// ---------------------------------------------------------------------------------------------
// Texts

engine::Text& SceneKit::text(GameObject& o, std::string_view size, const std::string& s, engine::TextAlign align,
                             const engine::Font* font) {
    auto& t = o.addComponent<engine::Text>();
    // A null font means the common one. The body font is never picked here, so long texts have to
    // pass it in.
    t.font = font ? font : font_;
    t.fontSize = fontSize(size);
    t.text = s;
    t.alignment = align;
    return t;
}

engine::Text& SceneKit::words(GameObject& o, std::string_view size, std::string_view key) {
    // Static, so that both branches below yield a reference to an object that outlives the call
    // and no wording is copied.
    static const TransString blank;
    return words(o, size, key.empty() ? blank : wording(key));
}

// The text starts with the usa wording, while the TransText beside it receives all three
// languages. The strings are assigned one by one into the component's own ts, leaving w untouched.
engine::Text& SceneKit::words(GameObject& o, std::string_view size, const TransString& w) {
    auto& t = text(o, size, w.usa);
    auto& tt = o.addComponent<TransText>();
    tt.ts->usa = w.usa;
    tt.ts->japan = w.japan;
    tt.ts->korea = w.korea;
    return t;
}

// ---------------------------------------------------------------------------------------------
// Controls

engine::Button& SceneKit::bind(GameObject& o, engine::Component& target, const char* operation, engine::OpArg arg) {
    auto& b = o.addComponent<engine::Button>();
    b.bind(target, operation, arg);
    return b;
}

GameObject& SceneKit::button(GameObject& parent, const std::string& name, std::string_view element,
                             std::string_view spriteKey, engine::Color c, engine::Component& target,
                             const char* operation, engine::OpArg arg) {
    GameObject& o = placed(name, parent, element);
    // The raycast flag is what lets the image take pointer hits; bind() adds only the Button and
    // no image of its own.
    image(o, c, spriteKey, true);
    bind(o, target, operation, arg);
    return o;
}

// Row i uses its own layout entry if there is one, such as "card2" for element "card" and i = 2,
// and otherwise is stepped down from the shared element. A count of zero or less gives an empty
// list.
std::vector<GameObject*> SceneKit::rows(GameObject& parent, const std::string& name, std::string_view element,
                                        int count, const std::function<void(GameObject&, int)>& fill) {
    std::vector<GameObject*> made;
    for (int i = 0; i < count; ++i) {
        const std::string own = std::string(element) + std::to_string(i);
        GameObject& row = object(name + std::to_string(i), &parent);
        if (screen_.elements.count(own)) {
            place(row, own);
        } else {
            engine::UIRect& r = place(row, element);
            // Each step is one row height downwards: with y = 100 and height 40, row 2 lands at
            // 100 - 2 * 40 = 20. The index also counts rows that have their own entry, so those
            // still use up a step.
            r.setAnchoredPosition({at(element).pos.x, at(element).pos.y - static_cast<float>(i) * at(element).size.y});
        }
        // Called once the row has its rect, so the callback can add children and looks to a placed
        // object. An empty function throws as soon as there is a row to fill.
        fill(row, i);
        made.push_back(&row);
    }
    return made;
}

// ---------------------------------------------------------------------------------------------
// Lookups

const Element& SceneKit::at(std::string_view element) const {
    return get(ui_, screen_.elements, section_ + ".elements", element);
}

engine::Color SceneKit::colour(std::string_view name) const { return get(ui_, ui_.style.colours, "style.colours", name); }

float SceneKit::fontSize(std::string_view name) const { return get(ui_, ui_.style.fontSizes, "style.fontSizes", name); }

// Resolves in two steps, from style key to sprite name and from name to the art's sprite. Either
// can fail, and the second error gives both key and name; callers therefore never get null.
const engine::Sprite* SceneKit::sprite(std::string_view key) const {
    const std::string& name = get(ui_, ui_.style.sprites, "style.sprites", key);
    const engine::Sprite* s = art_.sprite(name);
    if (!s) throw ContentError(ui_.file, "style.sprites." + std::string(key), "no sprite named " + name);
    return s;
}

const TransString& SceneKit::wording(std::string_view key) const {
    // The map's values are pointers to wordings, hence the dereference; the caller gets a
    // reference, not a copy.
    return *get(ui_, screen_.texts, section_ + ".texts", key);
}

}  // namespace kit
