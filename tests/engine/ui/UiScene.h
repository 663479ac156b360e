#pragma once
// A small UI scene for the tests: a world with input and the UI system, an overlay canvas, and
// helpers to add rectangles and images and to feed pointer frames.
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace uitest {

struct UiScene {
    engine::World world;
    engine::Input input{world.time()};
    engine::UISystem ui{world, input};
    engine::GameObject* canvas = nullptr;

    UiScene() {
        world.addSystem(input);
        world.addSystem(ui);
        canvas = &world.createObject("Canvas");
        canvas->addComponent<engine::Canvas>().fitToScreen();
    }

    /// A rectangle with a fixed size, anchored and pivoted at its bottom left by default.
    engine::UIRect& rect(const char* name, engine::GameObject* parent, engine::Vector2 pos, engine::Vector2 size,
                         engine::Vector2 anchor = {0, 0}, engine::Vector2 pivot = {0, 0}) {
        auto& o = world.createObject(name, parent ? parent : canvas);
        auto& r = o.addComponent<engine::UIRect>();
        r.anchorMin = r.anchorMax = anchor;
        r.pivot = pivot;
        r.sizeDelta = size;
        r.setAnchoredPosition(pos);
        return r;
    }

    engine::Image& image(const char* name, engine::GameObject* parent, engine::Vector2 pos, engine::Vector2 size,
                         engine::Color color = engine::Color::white()) {
        auto& img = rect(name, parent, pos, size).gameObject().addComponent<engine::Image>();
        img.color = color;
        return img;
    }

    /// One frame of 0.02 s: exactly one physics step, so the frame's presses are routed.
    void frame() { world.runFrame(0.02f); }
    void tap(engine::Vector2 p) {
        input.pointerDown(p);
        input.pointerUp(p);
        frame();
    }
};

}  // namespace uitest
