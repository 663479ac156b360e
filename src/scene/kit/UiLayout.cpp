/*
 * Turns the layout JSON into name-keyed maps and rejects malformed values on the way. The load
 * takes the style section first, then treats each remaining top-level key as a screen, whose
 * elements and texts are read in turn. Shape and range errors are raised on the JSON value
 * concerned. The check for needed names works on a finished layout and looks only at whether
 * entries exist, because their values were tested while reading.
 */
#include "scene/kit/UiLayout.h"

#include "engine/io/JsonNumber.h"
#include "engine/io/JsonReader.h"
#include "scene/Content.h"

namespace kit {
namespace {

using engine::JsonReader;
using engine::JsonValue;

}  // namespace

// A wrong shape, a non-number and a number outside float range all end as an empty optional, so
// one test covers them. The dereferences after it rely on fail not returning.
engine::Vector2 readPair(const JsonValue& v) {
    const bool pair = v.j.is_array() && v.j.size() == 2;
    const auto x = pair ? engine::JsonNumber::toFloat(v.j[0]) : std::nullopt;   // and within a float
    const auto y = pair ? engine::JsonNumber::toFloat(v.j[1]) : std::nullopt;
    if (!x || !y) v.fail("expected [x, y]");
    return {*x, *y};
}

engine::Color readColour(const JsonValue& v) {
    // Once ok is false the loop condition stops before indexing, so a value that isn't an array of
    // four is never subscripted. Both bounds are allowed: [1, 1, 1, 1] passes, [1, 1, 1] stops at
    // the size test.
    bool ok = v.j.is_array() && v.j.size() == 4;
    for (std::size_t i = 0; ok && i < 4; ++i)
        ok = v.j[i].is_number() && v.j[i].get<double>() >= 0 && v.j[i].get<double>() <= 1;
    if (!ok) v.fail("expected [r, g, b, a], each from 0 to 1");
    return {v.j[0].get<float>(), v.j[1].get<float>(), v.j[2].get<float>(), v.j[3].get<float>()};
}

namespace {

/// Every field of an object, each read by `one(value, out)`.
template <class T, class Fn>
void each(const JsonValue& v, ByName<T>& out, Fn one) {
    JsonReader r = v.object();
    // out[key] creates a default entry first and the reader then fills it in place.
    for (const std::string& key : r.keys()) one(r.field(key.c_str()), out[key]);
}

Style readStyle(const JsonValue& v) {
    JsonReader r = v.object();
    Style s;
    each(r.field("colours"), s.colours, [](const JsonValue& c, engine::Color& out) { out = readColour(c); });
    each(r.field("fontSizes"), s.fontSizes, [](const JsonValue& f, float& out) {
        engine::readJson(f, out);
        if (out < 4 || out > 400) f.fail("expected a size from 4 to 400");
    });
    each(r.field("sprites"), s.sprites, [](const JsonValue& n, std::string& out) {
        engine::readJson(n, out);
        if (out.empty()) n.fail("expected a sprite name");
    });
    r.req("slices", s.slices);
    r.finish();
    return s;
}

}  // namespace

void readJson(const JsonValue& v, Slice& s) {
    JsonReader r = v.object();
    const JsonValue b = r.field("border");
    // Whole numbers only, so 3.0 is refused while 3 passes. The range is tested as long long
    // before the narrowing to int. With a border of 3 and a pixelSize of 6, a kept side is 18
    // canvas pixels wide.
    bool ok = b.j.is_array() && b.j.size() == 4;
    for (std::size_t i = 0; ok && i < 4; ++i)
        ok = b.j[i].is_number_integer() && b.j[i].get<long long>() >= 0 && b.j[i].get<long long>() <= 64;
    if (!ok) b.fail("expected [left, bottom, right, top], whole sprite pixels");
    s.border = {b.j[0].get<int>(), b.j[1].get<int>(), b.j[2].get<int>(), b.j[3].get<int>()};
    const JsonValue px = r.field("pixelSize");
    engine::readJson(px, s.pixelSize);
    if (s.pixelSize < 1 || s.pixelSize > 64) px.fail("expected canvas pixels per sprite pixel from 1 to 64");
    r.finish();
}

void readJson(const JsonValue& v, Element& e) {
    JsonReader r = v.object();
    // A fixed-size element names one anchor; a stretched one names both corners.
    if (r.has("anchor")) {
        // One anchor sets both corners to the same point: [0.5, 1] gives anchorMin and anchorMax
        // of (0.5, 1).
        e.anchorMin = e.anchorMax = readPair(r.field("anchor"));
    } else {
        e.anchorMin = readPair(r.field("anchorMin"));
        e.anchorMax = readPair(r.field("anchorMax"));
    }
    e.pivot = readPair(r.field("pivot"));
    e.pos = readPair(r.field("pos"));
    e.size = readPair(r.field("size"));
    r.finish();
}

void readJson(const JsonValue& v, Screen& s) {
    JsonReader r = v.object();
    r.req("elements", s.elements);
    // A screen without texts keeps an empty map.
    r.opt("texts", s.texts);
    r.finish();
}

UiLayout loadUiLayout(const std::string& file) {
    const nlohmann::json j = engine::parseJsonFile(file);
    JsonReader r(j, file);
    UiLayout ui;
    ui.file = file;
    ui.style = readStyle(r.field("style"));
    // Every other section is a screen.
    for (const std::string& key : r.keys())
        if (key != "style") r.req(key.c_str(), ui.screens[key]);
    return ui;
}

// Goes through the style lists before the screen's, and the first absent name throws, with a path
// such as "run.elements.score". The screen itself is looked up before its elements and texts,
// since both lists are read through that iterator.
void require(const UiLayout& ui, const Needs& n) {
    auto need = [&](const auto& map, const std::string& section, const std::vector<const char*>& keys) {
        for (const char* k : keys)
            if (map.find(k) == map.end()) throw ContentError(ui.file, section + "." + k, "missing");
    };
    need(ui.style.colours, "style.colours", n.colours);
    need(ui.style.fontSizes, "style.fontSizes", n.fontSizes);
    need(ui.style.sprites, "style.sprites", n.sprites);
    need(ui.style.slices, "style.slices", n.slices);
    auto screen = ui.screens.find(n.screen);
    if (screen == ui.screens.end()) throw ContentError(ui.file, n.screen, "missing");
    need(screen->second.elements, std::string(n.screen) + ".elements", n.elements);
    need(screen->second.texts, std::string(n.screen) + ".texts", n.texts);
}

}  // namespace kit
