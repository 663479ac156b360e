#pragma once
// The "ui" section of a state dump: every scene object that a component references through a
// field, keyed "Component.field" ("ScoreBoard.timeText"), with its state:
//
//   { "active": true, "text": "00:42" }          an object with a Text
//   { "active": false, "color": [1,0,0,0.5], "fillAmount": 0.3 }   an object with an image
//   null                                          the field references nothing
//
/// Only the first component of each type is listed, the one a script's `call` reaches.
/// What an object adds besides "active" comes from describers registered per component type. The
/// engine's own UI types are known from the start (Text: "text"; Image: "color", "fillAmount");
/// an application adds describers for its own components:
///
///   ui.describe<Gauge>([](const Gauge& g, nlohmann::json& out) { out["level"] = g.level; });
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"

namespace engine {

class UiDump {
public:
    UiDump();                                                  // knows Text ("text") and Image ("color", "fillAmount")

    template <class T>
    void describe(std::function<void(const T&, nlohmann::json&)> fn);   // fields of objects with a T

    nlohmann::json build(const World& world) const;            // the whole section, an object
    nlohmann::json describeObject(const GameObject& object) const;   // one entry: "active" and extras

private:
    /// Adds its fields when the component is of its type; returns whether it was.
    using Describer = std::function<bool(const Component&, nlohmann::json&)>;
    std::vector<Describer> describers_;
};

nlohmann::json colorJson(const Color& c);                     // [r, g, b, a]

template <class T>
void UiDump::describe(std::function<void(const T&, nlohmann::json&)> fn) {
    describers_.push_back([fn = std::move(fn)](const Component& c, nlohmann::json& out) {
        const T* t = dynamic_cast<const T*>(&c);
        if (!t) return false;
        fn(*t, out);
        return true;
    });
}

}  // namespace engine
