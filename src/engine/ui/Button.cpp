#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void Button::addListener(std::function<void()> fn) { bindings_.push_back({std::move(fn), nullptr, {}, {}}); }

void Button::bind(Component& target, std::string operation, OpArg arg) {
    bindings_.push_back({nullptr, &target, std::move(operation), arg});
}

void Button::removeAllListeners() { bindings_.clear(); }

void Button::click() {
    if (!interactable || !isActiveAndEnabled()) return;
    // A copy: a listener may rebind the button.
    const auto bindings = bindings_;
    for (const Binding& b : bindings) {
        if (b.fn) {
            b.fn();
        } else if (b.target && !b.target->callOperation(b.operation, b.arg)) {
            Log::info("button \"" + gameObject().name() + "\": " + b.target->typeName() + " has no operation \"" +
                      b.operation + "\"");
        }
    }
}

void Button::awake() {
    if (!targetGraphic) targetGraphic = gameObject().getComponent<Graphic>();
}

void Button::onEnable() { applyTint(); }

void Button::onDisable() {
    pressed_ = false;
    if (targetGraphic) targetGraphic->tint = Color::white();
}

void Button::update() { applyTint(); }

void Button::applyTint() {
    if (!targetGraphic) return;
    targetGraphic->tint = !interactable ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Button::onPointerDown(const PointerEvent&) {
    pressed_ = interactable;
    applyTint();
}

void Button::onPointerUp(const PointerEvent&) {
    pressed_ = false;
    applyTint();
}

void Button::onPointerClick(const PointerEvent&) { click(); }

}  // namespace engine
