#pragma once
// Small makers of the field's objects: a sprite, a collider with its body.
namespace engine {
class GameObject;
class SpriteRenderer;
struct Sprite;
}  // namespace engine

namespace RunScene::build_ {

engine::SpriteRenderer& addSprite(engine::GameObject& o, const engine::Sprite* sprite, int order);   // drawn at `order`
void addCircle(engine::GameObject& o, float radius, bool trigger, bool unit);   // unit: pushed apart from other units

}  // namespace RunScene::build_
