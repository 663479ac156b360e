#include "hero/Handler.h"

#include "data/Settings.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"

void Handler::start() {
    takeImages();
    InputDirection = {};
}

void Handler::takeImages() {
    jsContainer = gameObject().getComponent<engine::Image>();
    joystick = gameObject().childCount() > 0 ? gameObject().getChild(0).getComponent<engine::Image>() : nullptr;
}

void Handler::onPointerDown(const engine::PointerEvent& e) {
    pointerHeld_ = true;
    onDrag(e);
}

void Handler::onDrag(const engine::PointerEvent& e) {
    if (!jsContainer) takeImages();   // a press routed before this component's first frame
    engine::UIRect* area = jsContainer ? jsContainer->rectTransform() : nullptr;
    if (!area) return;
    engine::Vector2 p{};
    if (!area->screenPointToLocalPoint(e.position, p)) p = {};
    const engine::Vector2 size = area->size();
    // On an area 200 wide, a touch 50 right of the pivot gives 0.25 here and 0.5 once doubled
    // below.
    p.x = size.x != 0 ? p.x / size.x : 0;
    p.y = size.y != 0 ? p.y / size.y : 0;
    pointerDirection_ = {2 * p.x, 2 * p.y};   // with the pivot at the centre, the edge is full deflection
    if (!keysSteering_) setDirection(pointerDirection_);
}

void Handler::onPointerUp(const engine::PointerEvent&) {
    pointerHeld_ = false;
    pointerDirection_ = {};
    setDirection({});
}

void Handler::onDisable() {
    // A finger lifted while the stick is away is never told to it: the next run would walk alone.
    pointerHeld_ = false;
    keysSteering_ = false;
    pointerDirection_ = {};
    setDirection({});
}

void Handler::setDirection(engine::Vector2 d) {
    // Only shortens: (1, 1) becomes about (0.71, 0.71), while (0.3, 0) stays a gentle push.
    if (d.magnitude() > 1) d = d.normalized();
    InputDirection = {d.x, d.y, 0};
    engine::UIRect* area = jsContainer ? jsContainer->rectTransform() : nullptr;
    engine::UIRect* knob = joystick ? joystick->rectTransform() : nullptr;
    if (!area || !knob) return;
    const engine::Vector2 size = area->size();
    // At full push on an area 200 wide the knob sits 80 pixels out.
    knob->setAnchoredPosition({d.x * size.x / 2.5f, d.y * size.y / 2.5f});
}

engine::Vector2 Handler::steering(const engine::Input& input) {
    using engine::Key;
    using A = Settings::Action;
    const Settings& bound = currentSettings();
    const auto held = [&](A action, Key arrow, Key pad) {
        return input.getKey(bound.key(action)) || input.getKey(arrow) || input.getKey(pad) ? 1.0f : 0.0f;
    };
    const engine::Vector2 keys{held(A::MoveRight, Key::Right, Key::PadRight) - held(A::MoveLeft, Key::Left, Key::PadLeft),
                               held(A::MoveUp, Key::Up, Key::PadUp) - held(A::MoveDown, Key::Down, Key::PadDown)};
    if (keys.x != 0 || keys.y != 0) return keys.normalized();   // keys always push fully, like a finger at the rim
    return input.stick();                                        // the pad's stick, its dead zone already off
}

void Handler::update() {
    const auto* input = world().system<engine::Input>();
    if (!input) return;
    const engine::Vector2 d = steering(*input);
    if (d.x != 0 || d.y != 0) {
        setDirection(d);
        keysSteering_ = true;
    } else if (keysSteering_) {
        keysSteering_ = false;
        setDirection(pointerHeld_ ? pointerDirection_ : engine::Vector2{});   // a finger still on the stick takes over
    }
}
