/*
 * Turns a JSON layout into styled UI objects. load() parses the file into a Layout through the
 * readJson overloads here, and Ui then looks up places, colours, font sizes and sprites in it by
 * name. The makers build on each other: button() uses node(), image() and words(), and words()
 * uses text(). Ui holds its World, Layout and art by reference, so all three must outlive it.
 */
#include "scene/MenuParts.h"

#include "data/DB.h"
#include "data/TransText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "scene/Content.h"
#include "scene/RunArt.h"

namespace RunScene {

// Read through the engine's reader, found by argument-dependent lookup.
void readJson(const engine::JsonValue& v, UiElement& e) {
    engine::JsonReader r = v.object();
    // A fixed-size element names one anchor; a stretched one names both corners.
    if (r.has("anchor")) {
        r.req("anchor", e.anchorMin);
        // An anchor of [0.5, 0.5] becomes both corners, so the span between them is zero and the
        // size alone sets the extent.
        e.anchorMax = e.anchorMin;
    } else {
        r.req("anchorMin", e.anchorMin);
        r.req("anchorMax", e.anchorMax);
    }
    r.req("pivot", e.pivot);
    r.req("pos", e.pos);
    r.req("size", e.size);
    r.finish();
}

void readJson(const engine::JsonValue& v, UiSlice& s) {
    engine::JsonReader r = v.object();
    std::vector<int> border;
    r.req("border", border);
    if (border.size() != 4) v.item(0).fail("expected [left, bottom, right, top]");
    s.border = {border[0], border[1], border[2], border[3]};
    r.req("pixelSize", s.pixelSize, 1.0f, 64.0f);
    r.finish();
}

}  // namespace RunScene

namespace engine {

void readJson(const JsonValue& v, Vector2& p) {
    if (v.listSize() != 2) v.fail("expected [x, y]");
    readJson(v.item(0), p.x);
    readJson(v.item(1), p.y);
}

// The file's order is r, g, b, a, and the pointer array lets one loop read and check them. Both 0
// and 1 pass; [1, 0.5, 1.2, 1] fails at item 2, so the error points at the number and not at the
// whole list.
void readJson(const JsonValue& v, Color& c) {
    if (v.listSize() != 4) v.fail("expected [r, g, b, a], each from 0 to 1");
    float* parts[] = {&c.r, &c.g, &c.b, &c.a};
    for (std::size_t i = 0; i < 4; ++i) {
        readJson(v.item(i), *parts[i]);
        if (*parts[i] < 0 || *parts[i] > 1) v.item(i).fail("expected a number from 0 to 1");
    }
}

}  // namespace engine

namespace MenuParts {

using engine::GameObject;

std::string defaultFile(const std::string& assetsDir) { return assetsDir + "/scene/ui.json"; }

Layout load(const std::string& file, const std::vector<std::string>& sections) {
    const nlohmann::json j = engine::parseJsonFile(file);
    engine::JsonReader top(j, file);
    Layout l;
    l.file = file;
    engine::JsonReader style = top.field("style").object();
    style.req("colours", l.colours);
    style.req("fontSizes", l.fontSizes);
    style.req("sprites", l.sprites);
    style.req("slices", l.slices);
    style.finish();
    // Indexing creates the empty section that req() then fills. Only the named sections enter the
    // Layout, so at() throws for a section the caller left out, even if the file has it.
    for (const std::string& name : sections) top.req(name.c_str(), l.sections[name]);
    return l;
}

const engine::Font* fontNamed(const DB& db, std::string_view name) {
    // The result points at the element inside db.fonts, so it lasts no longer than that element.
    // With duplicate names the first one wins.
    for (const engine::Font& f : db.fonts)
        if (f.name == name) return &f;
    return nullptr;
}

namespace {

// The maps compare with std::less<>, which lets find() take a string_view without building a
// string. path serves only the error text: a missing colour "x" is reported as "style.colours.x".
template <class Map>
const typename Map::mapped_type& entry(const Map& m, const std::string& file, const std::string& path,
                                       std::string_view name) {
    auto it = m.find(name);
    if (it == m.end()) throw ContentError(file, path + std::string(name), "missing");
    return it->second;
}

}  // namespace

// Looks up the section, then the element in it. With section "menu", a missing section is reported
// as "menu" and a missing element as "menu.cardStart".
const RunScene::UiElement& Ui::at(std::string_view name) const {
    return entry(entry(l.sections, l.file, "", section), l.file, section + ".", name);
}
engine::Color Ui::colour(std::string_view name) const { return entry(l.colours, l.file, "style.colours.", name); }
float Ui::fontSize(std::string_view name) const { return entry(l.fontSizes, l.file, "style.fontSizes.", name); }

// Takes two steps: the key picks a sprite name from the style, and the art is asked for that name.
// If the art has none, the error gives both, so the style entry can be found. The result is never
// null.
const engine::Sprite* Ui::kitSprite(std::string_view key) const {
    const std::string& name = entry(l.sprites, l.file, "style.sprites.", key);
    const engine::Sprite* s = art.sprite(name);
    if (!s) throw ContentError(l.file, "style.sprites." + std::string(key), "no sprite named " + name);
    return s;
}

const engine::Sprite* Ui::artSprite(std::string_view name) const {
    const engine::Sprite* s = art.sprite(name);
    if (!s) throw ContentError(l.file, section, "the art draws no sprite named " + std::string(name));
    return s;
}

GameObject& Ui::node(const std::string& name, GameObject* parent, std::string_view element, bool active) const {
    GameObject& o = w.createObject(name, parent, active);
    const RunScene::UiElement& e = at(element);
    auto& r = o.addComponent<engine::UIRect>();
    r.anchorMin = e.anchorMin;
    r.anchorMax = e.anchorMax;
    r.pivot = e.pivot;
    r.sizeDelta = e.size;
    r.setAnchoredPosition(e.pos);
    return o;
}

// The colour is looked up even for an image with a sprite, so colourName must be in the style in
// both cases.
engine::Image& Ui::image(GameObject& o, std::string_view colourName, std::string_view spriteKey, bool raycast) const {
    auto& im = o.addComponent<engine::Image>();
    im.color = colour(colourName);
    im.raycastTarget = raycast;
    if (spriteKey.empty()) return im;
    im.sprite = kitSprite(spriteKey);
    // Slices are optional and share the sprite's style key, not the sprite's own name. Hence
    // find() and not entry(), which would throw for a sprite that is not sliced.
    if (auto it = l.slices.find(spriteKey); it != l.slices.end()) {
        im.type = engine::ImageType::Sliced;
        im.border = it->second.border;
        im.pixelSize = it->second.pixelSize;
    }
    return im;
}

engine::Text& Ui::text(GameObject& o, std::string_view sizeName, const std::string& s, engine::TextAlign align) const {
    auto& t = o.addComponent<engine::Text>();
    t.font = font;
    t.fontSize = fontSize(sizeName);
    t.text = s;
    t.alignment = align;
    return t;
}

engine::Text& Ui::words(GameObject& o, std::string_view sizeName, const std::string& usa, const std::string& japan,
                        const std::string& korea, engine::TextAlign align) const {
    engine::Text& t = text(o, sizeName, usa, align);
    auto& tt = o.addComponent<TransText>();
    // The Text starts with the English wording, and all three are kept in the TransText beside it.
    tt.ts->usa = usa;
    tt.ts->japan = japan;
    tt.ts->korea = korea;
    return t;
}

// Needs the style entries colours.menuButton, colours.menuButtonText, fontSizes.menuButton and
// sprites.button; a layout without one of them makes this throw. The image is made a raycast
// target, which image() leaves off by default.
GameObject& Ui::button(const std::string& name, GameObject& parent, std::string_view element, engine::Component& target,
                       const char* operation, engine::OpArg arg, const std::string& usa, const std::string& japan,
                       const std::string& korea) const {
    GameObject& b = node(name, &parent, element);
    image(b, "menuButton", "button", true);
    b.addComponent<engine::Button>().bind(target, operation, arg);
    GameObject& label = w.createObject("Label", &b);
    auto& r = label.addComponent<engine::UIRect>();
    // Anchored to the button's opposite corners, the label follows its size. The negative delta
    // leaves a margin: a 200 by 50 button gives a 184 by 42 label.
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {-16, -8};
    r.setAnchoredPosition({0, 0});
    words(label, "menuButton", usa, japan, korea).color = colour("menuButtonText");
    return b;
}

}  // namespace MenuParts
