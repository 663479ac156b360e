#pragma once
// What a state dump says about a UI object: whether it is active and, when it carries them, its
// text and its image's colour and fill amount.
#include <nlohmann/json.hpp>

namespace engine {

class GameObject;

/// {"active": bool, "text": "...", "color": [r, g, b, a], "fillAmount": f}; text and image keys
/// only when the object has a Text or an Image.
nlohmann::json describeUiObject(const GameObject& object);

}  // namespace engine
