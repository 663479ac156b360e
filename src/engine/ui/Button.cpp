/*
 * Runs the button's bindings in the order they were added and keeps the graphic's tint in step
 * with its state. Pointer events change `pressed_`, and a click goes through click(), which
 * ignores it while the button is off. Since update() reapplies the tint, a change to
 * `interactable` shows without a call.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"

namespace engine {

void Button::addListener(std::function<void()> fn) { bindings_.push_back({std::move(fn), nullptr, {}, {}}); }

void Button::bind(Component& target, std::string operation, OpArg arg) {
    // Checks the name while wiring, so a misspelt operation shows at bind and not at the first
    // click.
    if (!target.hasOperation(operation))
        target.reportUnknownOperation("button \"" + gameObject().name() + "\"", operation);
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
        } else if (b.target) {
            b.target->callOperation(b.operation, b.arg);   // an unknown name was reported at bind
        }
    }
}

void Button::awake() {
    if (!targetGraphic) targetGraphic = gameObject().getComponent<Graphic>();
}

void Button::onEnable() { applyTint(); }

void Button::onDisable() {
    // Without this, a button disabled while held would show the pressed tint again in onEnable().
    pressed_ = false;
    if (targetGraphic) targetGraphic->tint = Color::white();
}

void Button::update() { applyTint(); }

void Button::applyTint() {
    if (!targetGraphic) return;
    // Disabled wins over pressed, so a button switched off while held shows `disabledColor`.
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
