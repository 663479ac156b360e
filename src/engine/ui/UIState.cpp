/*
 * Reads one object's own components into a JSON snapshot; nothing is cached, so each call gives
 * the values of that moment, and an object with neither component yields just its activity.
 */
#include "engine/ui/UIState.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

nlohmann::json describeUiObject(const GameObject& o) {
    nlohmann::json j;
    j["active"] = o.activeInHierarchy();
    if (const Text* t = o.getComponent<Text>()) j["text"] = t->text;
    if (const Image* img = o.getComponent<Image>()) {
        j["color"] = {img->color.r, img->color.g, img->color.b, img->color.a};
        j["fillAmount"] = img->fillAmount();
    }
    return j;
}

}  // namespace engine
