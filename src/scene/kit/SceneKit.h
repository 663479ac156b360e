#pragma once
// The scene kit: what every screen builder makes its UI from. One kit serves one screen: it
// places elements from that screen's section of the layout file, dresses them in the shared
// style's colours, font sizes and kit sprites, and binds controls to operations by name.
// Everything it is asked for by name was checked when the file was read (kit::require); a name
// a builder forgot to require is one ContentError line naming the file and the entry.
//
//   kit::SceneKit k(world, ui, "menu", art, db);
//   GameObject& canvas = k.object("MenuCanvas", nullptr);
//   GameObject& panel  = k.panel(canvas, "Settings", "settingsShade");         // off, full screen
//   GameObject& start  = k.button(canvas, "Start", "startButton", "button",   // nine-sliced
//                                 k.colour("button"), menu, "gameStart");
//   k.words(k.placed("Label", start, "startLabel"), "button", "start");        // follows the language
//   engine::Image& gold = k.bar(canvas, "Gold", "goldBar", "goldFill", 0.5f);
//   k.rows(list, "Row", "rankRow", 10, [&](GameObject& row, int i) { ... });   // a list of rows
//
// Objects are made in the order asked, and components in the order each call names them:
// children are found by index by the game, so a builder's order is its layout.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Operation.h"
#include "engine/ui/Text.h"
#include "scene/kit/UiLayout.h"

namespace engine {
class Button;
class Component;
class GameObject;
class Image;
class Text;
class UIRect;
class World;
struct Font;
struct Sprite;
}  // namespace engine
class DB;
class RunArt;

namespace kit {

using engine::GameObject;

class SceneKit {
public:
    /// `screen` is the section of `ui` this kit places from; `art` draws the kit sprites and `db`
    /// gives the fonts (the title face, and the body face of the stored language).
    SceneKit(engine::World& world, const UiLayout& ui, std::string_view screen, const RunArt& art, const DB& db);

    // Objects --------------------------------------------------------------------------------
    GameObject& object(const std::string& name, GameObject* parent, bool active = true);   // a bare object
    GameObject& placed(const std::string& name, GameObject& parent, std::string_view element,
                       bool active = true);                                               // an object placed by an element
    engine::UIRect& place(GameObject& o, std::string_view element);                       // o's rectangle from an element
    engine::UIRect& stretch(GameObject& o);                                               // o's rectangle: all of its parent

    // Looks ----------------------------------------------------------------------------------
    engine::Image& image(GameObject& o, engine::Color colour, std::string_view sprite = {},
                         bool raycast = false);                                            // sprite: a kit key, nine-sliced when styled
    GameObject& panel(GameObject& parent, const std::string& name, std::string_view shade); // full screen, off, takes presses
    engine::Image& bar(GameObject& parent, const std::string& name, std::string_view element,
                       std::string_view fill, float startFill = 0);                        // a back and a filled image; returns the fill

    // Texts ----------------------------------------------------------------------------------
    engine::Text& text(GameObject& o, std::string_view size, const std::string& s,
                       engine::TextAlign align = engine::TextAlign::MiddleCenter,
                       const engine::Font* font = nullptr);                                // fixed wording; font: the title face
    engine::Text& words(GameObject& o, std::string_view size, std::string_view key = {});  // the section's text `key`, follows the language
    engine::Text& words(GameObject& o, std::string_view size, const TransString& w);       // wording from elsewhere, follows the language

    // Controls -------------------------------------------------------------------------------
    engine::Button& bind(GameObject& o, engine::Component& target, const char* operation,
                         engine::OpArg arg = {});                                          // a press calls target's operation
    GameObject& button(GameObject& parent, const std::string& name, std::string_view element,
                       std::string_view sprite, engine::Color colour, engine::Component& target,
                       const char* operation, engine::OpArg arg = {});                     // placed, dressed, bound
    /// `count` rows named name0, name1, ... under `parent`: row i at element "<element><i>" when
    /// the section has one, else at `element` moved down by i times its height. `fill(row, i)`
    /// makes each row's content.
    std::vector<GameObject*> rows(GameObject& parent, const std::string& name, std::string_view element, int count,
                                  const std::function<void(GameObject&, int)>& fill);

    // Lookups (all checked) ------------------------------------------------------------------
    const Element& at(std::string_view element) const;            // the section's element
    engine::Color colour(std::string_view name) const;            // style.colours
    float fontSize(std::string_view name) const;                  // style.fontSizes
    const engine::Sprite* sprite(std::string_view key) const;     // style.sprites, drawn by the art
    const TransString& wording(std::string_view key) const;       // the section's texts
    const engine::Font* titleFont() const { return font_; }       // the face of titles and labels
    const engine::Font* bodyFont() const { return bodyFont_; }    // the stored language's face for long texts
    engine::World& world() const { return world_; }

private:
    engine::World& world_;
    const UiLayout& ui_;
    const Screen& screen_;
    std::string section_;
    const RunArt& art_;
    const engine::Font* font_ = nullptr;
    const engine::Font* bodyFont_ = nullptr;
};

}  // namespace kit
