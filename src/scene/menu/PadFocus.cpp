#include "scene/menu/PadFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/CanvasSize.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "menus/OutGameManager.h"
#include "run/InGameManager.h"

namespace {

using engine::Key;
using engine::Vector2;

constexpr float kMargin = 16;   // canvas pixels the frame stands out from its button
constexpr float kWidest = 2;    // sideways per step along: about 63 degrees either side of the way

engine::UIRect::Rect bounds(const engine::UIRect& r) {
    Vector2 c[4];
    r.worldCorners(c);
    float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
    for (const Vector2& p : c) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

/// The way a stick leans, as one axis, once past the tilt; zero otherwise.
Vector2 axisOf(Vector2 stick) {
    if (stick.magnitude() < PadFocus::kStickTilt) return {};
    if (std::abs(stick.x) >= std::abs(stick.y)) return {stick.x > 0 ? 1.0f : -1.0f, 0};
    return {0, stick.y > 0 ? 1.0f : -1.0f};
}

}  // namespace

Vector2 PadFocus::centre(const engine::Button& b) {
    const auto* r = b.gameObject().getComponent<engine::UIRect>();
    return r ? bounds(*r).center() : Vector2{};
}

engine::Button* PadFocus::nearestToward(Vector2 from, Vector2 way, const std::vector<engine::Button*>& candidates) {
    engine::Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (engine::Button* b : candidates) {
        const Vector2 d = centre(*b) - from;
        const float along = d.x * way.x + d.y * way.y;
        const float across = std::abs(d.x * way.y - d.y * way.x);
        if (along < 1 || across > kWidest * along) continue;   // not that way
        if (const float score = along + 2 * across; score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    return best;
}

bool PadFocus::playing() const {
    return og && og->inGamePanel && og->inGamePanel->activeInHierarchy() && !InGameManager::isStop;
}

Vector2 PadFocus::move() {
    const auto* input = world().system<engine::Input>();
    if (!input) return {};
    if (input->getKeyDown(Key::PadUp)) return {0, 1};
    if (input->getKeyDown(Key::PadDown)) return {0, -1};
    if (input->getKeyDown(Key::PadLeft)) return {-1, 0};
    if (input->getKeyDown(Key::PadRight)) return {1, 0};
    // The stick moves once per push, then repeats while held.
    const Vector2 way = axisOf(input->stick());
    const float dt = world().time().deltaTime;
    if (way.x != stickWay_.x || way.y != stickWay_.y) {
        stickWay_ = way;
        stickHeld_ = sinceRepeat_ = 0;
        return way;
    }
    if (way.x == 0 && way.y == 0) return {};
    stickHeld_ += dt;
    if (stickHeld_ < kRepeatAfter) return {};
    sinceRepeat_ += dt;
    if (sinceRepeat_ < kRepeatEvery) return {};
    sinceRepeat_ = 0;
    return way;
}

const std::vector<engine::Button*>& PadFocus::reachable() {
    candidates_.clear();
    auto* ui = world().system<engine::UISystem>();
    if (!ui) return candidates_;
    for (engine::Graphic* g : ui->screenGraphics()) {
        auto* b = g->gameObject().getComponent<engine::Button>();
        if (!b || !b->interactable || !b->isActiveAndEnabled()) continue;
        if (ui->handlerAt(centre(*b)) != &b->gameObject()) continue;   // under a panel, or not the press's target
        if (std::find(candidates_.begin(), candidates_.end(), b) == candidates_.end()) candidates_.push_back(b);
    }
    return candidates_;
}

void PadFocus::update() {
    const auto* input = world().system<engine::Input>();
    if (!input) return;
    const Vector2 way = move();
    const bool click = input->getKeyDown(Key::PadSouth);
    if (input->getMouseButtonDown() || playing()) hide();   // a finger or the mouse took over, or the hero did
    else if (shown_) follow(way, click);
    else if (way.x != 0 || way.y != 0 || click) shown_ = true;   // the press that shows the focus does nothing else
    if (shown_ && !focused_) startOnScreen();
    place();
}

void PadFocus::hide() {
    shown_ = false;
    focused_ = nullptr;   // shown again, it starts afresh on whatever screen is up then
}

void PadFocus::startOnScreen() {
    const Vector2 middle{engine::kCanvasWidth / 2.0f, engine::kCanvasHeight / 2.0f};
    float best = std::numeric_limits<float>::max();
    for (engine::Button* b : reachable())
        if (const float d = (centre(*b) - middle).magnitude(); d < best) best = d, focused_ = b;
}

void PadFocus::follow(Vector2 way, bool click) {
    const std::vector<engine::Button*>& now = reachable();
    if (std::find(now.begin(), now.end(), focused_) == now.end()) {   // a new screen
        focused_ = nullptr;
        return;
    }
    if (way.x != 0 || way.y != 0) {
        if (engine::Button* next = nearestToward(centre(*focused_), way, now)) focused_ = next;
    } else if (click) {
        focused_->click();
    }
}

void PadFocus::place() {
    if (!frame) return;
    const auto* target = focused() ? focused_->gameObject().getComponent<engine::UIRect>() : nullptr;
    engine::UIRect::Rect r = target ? bounds(*target) : engine::UIRect::Rect{};
    // A control that is the whole screen ("tap anywhere") needs no frame round it.
    const bool show = target && (r.width < engine::kCanvasWidth || r.height < engine::kCanvasHeight);
    if (frame->gameObject().activeSelf() != show) frame->gameObject().setActive(show);
    if (!show) return;
    frame->setAnchoredPosition({r.x - kMargin, r.y - kMargin});
    frame->setSize({r.width + 2 * kMargin, r.height + 2 * kMargin});
}
