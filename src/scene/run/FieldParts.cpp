/*
 * Puts sprites, colliders and bodies on the field's objects, fully set before the caller goes on.
 */
#include "scene/run/FieldParts.h"

#include "engine/core/GameObject.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"

namespace RunScene::build_ {

engine::SpriteRenderer& addSprite(engine::GameObject& o, const engine::Sprite* sprite, int order) {
    auto& sr = o.addComponent<engine::SpriteRenderer>();
    sr.sprite = sprite;
    sr.sortingOrder = order;
    return sr;
}

// The hero passes false for unit and gets a kinematic body; monsters and undead pass true and get
// a dynamic one.
void addCircle(engine::GameObject& o, float radius, bool trigger, bool unit) {
    auto& c = o.addComponent<engine::CircleCollider2D>();
    c.setRadius(radius);
    c.setTrigger(trigger);
    auto& body = o.addComponent<engine::Rigidbody2D>();
    body.setBodyType(unit ? engine::Rigidbody2D::BodyType::Dynamic : engine::Rigidbody2D::BodyType::Kinematic);
}

}  // namespace RunScene::build_
