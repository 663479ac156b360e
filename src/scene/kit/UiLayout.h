#pragma once
// The layout file of every screen, assets/scene/ui.json: one style that all screens share and
// one section per screen ("run", and beside it the menu's screens), each with the places of its
// elements and its three-language texts.
//
//   {"style":  {"colours":   {"card": [1, 1, 1, 1], ...},          r, g, b, a from 0 to 1
//               "fontSizes": {"title": 120, ...},                  4 to 400
//               "sprites":   {"panel": "ui_panel", ...},           kit sprites by key
//               "slices":    {"panel": {"border": [3, 3, 3, 3], "pixelSize": 6}, ...}},
//    "run":    {"elements":  {"score": {"anchor": [0.5, 1], "pivot": [0.5, 1], "pos": [0, -50], "size": [500, 90]},
//                             "fullScreen": {"anchorMin": [0, 0], "anchorMax": [1, 1], ...}, ...},
//               "texts":     {"paused": {"usa": "Paused", "japan": "ポーズ中", "korea": "일시 정지"}, ...}}}
//
// Everything in the file is checked when it is read; what a screen needs is checked by
// `require`, so a missing entry stops the game at start with one line, never mid-run.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/TransString.h"
#include "engine/core/Math.h"
#include "engine/ui/Image.h"

namespace engine {
struct JsonValue;
}

namespace kit {

/// Where one UI element sits: the UIRect's anchors, pivot, anchored position and size delta.
struct Element {
    engine::Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    engine::Vector2 pos{}, size{};
};

/// How a kit sprite is nine-sliced: its kept sides and canvas pixels per sprite pixel.
struct Slice {
    engine::SliceBorder border;
    float pixelSize = 1;
};

template <class T>
using ByName = std::map<std::string, T, std::less<>>;

/// The look every screen shares.
struct Style {
    ByName<engine::Color> colours;
    ByName<float> fontSizes;
    ByName<std::string> sprites;   // kit sprite key -> sprite name in the art
    ByName<Slice> slices;          // by kit sprite key
};

/// One screen's section.
struct Screen {
    ByName<Element> elements;
    ByName<std::shared_ptr<TransString>> texts;
};

struct UiLayout {
    std::string file;              // where it was read, for errors at build time
    Style style;
    ByName<Screen> screens;        // by section name: "run", ...
};

/// What one screen asks of the layout file, by name.
struct Needs {
    const char* screen;
    std::vector<const char*> colours, fontSizes, sprites, slices, elements, texts;
};

// Readers of the file's parts, for engine::JsonReader, and of the values they hold.
engine::Vector2 readPair(const engine::JsonValue& v);     // [x, y]
engine::Color readColour(const engine::JsonValue& v);     // [r, g, b, a], each from 0 to 1
void readJson(const engine::JsonValue& v, Element& e);
void readJson(const engine::JsonValue& v, Slice& s);
void readJson(const engine::JsonValue& v, Screen& s);

UiLayout loadUiLayout(const std::string& file);          // reads and checks the file; throws ContentError
void require(const UiLayout& ui, const Needs& needs);    // throws ContentError naming the first entry missing

}  // namespace kit
