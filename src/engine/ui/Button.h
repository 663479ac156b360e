#pragma once
// A button: a click calls what it is bound to (functions, or published operations of components
// by name, the way the scene wires its controls). While held, its graphic shows the pressed tint.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Button : public Component, public PointerHandler {
public:
    const char* typeName() const override { return "Button"; }

    Graphic* targetGraphic = nullptr;              // tinted; the graphic on the same object if left null
    bool interactable = true;
    Color normalColor = Color::white();            // tints, multiplied into the graphic's colour
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void addListener(std::function<void()> fn);                              // called on click
    void bind(Component& target, std::string operation, OpArg arg = {});     // target's published operation
    void removeAllListeners();
    void click();                                  // what a press and release over the button does
    bool isPressed() const { return pressed_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;                        // follows `interactable` in the tint
    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
    void onPointerClick(const PointerEvent&) override;

private:
    struct Binding {
        std::function<void()> fn;
        Component* target = nullptr;
        std::string operation;
        OpArg arg;
    };
    void applyTint();
    std::vector<Binding> bindings_;
    bool pressed_ = false;
};

}  // namespace engine
