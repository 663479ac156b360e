/*
 * Builds a JSON object from the objects that component fields reference: build picks the fields
 * and keys, and describeObject runs every registered describer over each component of one object.
 * The describers share one output object, so where two assign the same key, the later call wins.
 */
#include "engine/automation/UiDump.h"

#include "engine/ui/Image.h"

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace engine {

nlohmann::json colorJson(const Color& c) { return nlohmann::json::array({c.r, c.g, c.b, c.a}); }

UiDump::UiDump() {
    describe<Text>([](const Text& t, nlohmann::json& out) { out["text"] = t.text; });
    describe<Image>([](const Image& image, nlohmann::json& out) {
        out["color"] = colorJson(image.color);
        out["fillAmount"] = image.fillAmount();   // clamped: what the player sees
    });
}

// An inactive object is still described in full; only "active" tells it apart.
nlohmann::json UiDump::describeObject(const GameObject& object) const {
    nlohmann::json out = nlohmann::json::object();
    out["active"] = object.activeInHierarchy();
    for (const auto& component : object.components())
        for (const auto& d : describers_) d(*component, out);
    return out;
}

nlohmann::json UiDump::build(const World& world) const {
    nlohmann::json ui = nlohmann::json::object();
    for (const Component* c : world.components()) {
        if (!c) continue;   // removed this frame
        for (const auto& field : c->fieldRefs()) {
            std::string key = std::string(c->typeName()) + "." + field.name;
            // A null entry also counts as present, so a later component's live reference does not
            // replace it.
            if (ui.contains(key)) continue;   // a later component of the same type
            const GameObject* object = field.get();
            ui[key] = object ? describeObject(*object) : nlohmann::json(nullptr);
        }
    }
    return ui;
}

}  // namespace engine
