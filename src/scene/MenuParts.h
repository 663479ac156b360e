#pragma once
// The pieces the menu side's screens are built from (the menu, the roster, the settings, the
// leaderboard, the results and the screen cover): a layout read from one section of
// assets/scene/ui.json per screen, styled from its "style", and small makers for an element
// placed by name, an image dressed in a kit sprite, a text, a text that follows the language
// and a button bound to an operation.
//
//   ui.json  {"style": {"colours": {...}, "fontSizes": {...}, "sprites": {...}, "slices": {...}},
//             "menu": {"cardStart": {"anchor": [0.5, 0.5], "pivot": [0.5, 0.5], "pos": [0, 0], "size": [300, 400]}, ...},
//             "results": {...}, ...}
//
/// Every name a builder asks for must be in the file: a missing one is a ContentError naming the
/// file and the field ("ui.json: menu.cardStart: missing").
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Operation.h"
#include "engine/ui/Text.h"
#include "scene/RunScene.h"

class DB;
class RunArt;
namespace engine {
class Image;
}

namespace MenuParts {

using Elements = std::map<std::string, RunScene::UiElement, std::less<>>;

/// The whole style and the sections asked for.
struct Layout {
    std::string file;
    std::map<std::string, engine::Color, std::less<>> colours;
    std::map<std::string, float, std::less<>> fontSizes;
    std::map<std::string, std::string, std::less<>> sprites;
    std::map<std::string, RunScene::UiSlice, std::less<>> slices;
    std::map<std::string, Elements, std::less<>> sections;
};

/// Reads the style and each of `sections`; throws ContentError naming the file and the field.
Layout load(const std::string& file, const std::vector<std::string>& sections);
std::string defaultFile(const std::string& assetsDir);   // <assets>/scene/ui.json

/// One screen's section with the art and the faces: what a builder makes its objects with.
struct Ui {
    engine::World& w;
    const Layout& l;
    std::string section;
    const RunArt& art;
    const engine::Font* font = nullptr;           // English and Korean
    const engine::Font* japaneseFont = nullptr;

    const RunScene::UiElement& at(std::string_view name) const;
    engine::Color colour(std::string_view name) const;
    float fontSize(std::string_view name) const;
    const engine::Sprite* kitSprite(std::string_view key) const;   // by the style's sprite key
    const engine::Sprite* artSprite(std::string_view name) const;  // by its own name; must exist

    /// An object under `parent` (null: a root) placed by the element `element` of the section.
    engine::GameObject& node(const std::string& name, engine::GameObject* parent, std::string_view element,
                             bool active = true) const;
    /// A plain-coloured image, or one dressed in the kit sprite `spriteKey` (nine-sliced when the
    /// style slices it).
    engine::Image& image(engine::GameObject& o, std::string_view colourName, std::string_view spriteKey = {},
                         bool raycast = false) const;
    engine::Text& text(engine::GameObject& o, std::string_view sizeName, const std::string& s,
                       engine::TextAlign align = engine::TextAlign::MiddleCenter) const;
    /// A text in the three languages (a TransText beside it).
    engine::Text& words(engine::GameObject& o, std::string_view sizeName, const std::string& usa,
                        const std::string& japan, const std::string& korea,
                        engine::TextAlign align = engine::TextAlign::MiddleCenter) const;
    /// A button of the kit: a sliced button image, a label that follows the language, a click that
    /// calls `operation` of `target`.
    engine::GameObject& button(const std::string& name, engine::GameObject& parent, std::string_view element,
                               engine::Component& target, const char* operation, engine::OpArg arg,
                               const std::string& usa, const std::string& japan, const std::string& korea) const;
};

/// The faces of the database's fonts by their names (null when absent).
const engine::Font* fontNamed(const DB& db, std::string_view name);

}  // namespace MenuParts
