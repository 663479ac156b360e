#include "hero/JoyStick.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "hero/Animation.h"
#include "hero/Handler.h"
#include "run/InGameManager.h"

void JoyStick::awake() {
    ts = &transform();
    sr = gameObject().getComponent<engine::SpriteRenderer>();
    ani = findAnimator(gameObject());
}

void JoyStick::setting(const UnitData* ud_) { ud = ud_; }

void JoyStick::moving() {
    if (!ud || ud->speed == 0 || !moveMent) return;
    direction = moveMent->InputDirection;
    if (direction.magnitude() == 0) {
        fireTrigger(ani, "idle");
        return;
    }
    fireTrigger(ani, "run");
    c = direction.x > 0 ? 1 : -1;
    if (c != b) {
        if (sr) sr->flipX = !(direction.x > 0);   // straight up or down counts as facing left
        b = c;
    }
    // Full speed whatever the push: the stick gives only the way.
    ts->translate(direction.normalized() * (ud->speed * 0.01f));
}

void JoyStick::fixedUpdate() {
    if (InGameManager::isStop) return;
    moving();
}
