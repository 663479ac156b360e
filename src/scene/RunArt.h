#pragma once
// The run's placeholder looks, made at start-up: one atlas of plain shapes for every sprite the
// look tables and the field name, an animation controller per controller name (a single-frame
// "idle", "run" and "attack" each). Lives on the scene's art object for the whole game, because
// sprites and controllers are pointed at, never copied. Sounds come from the sound bank (Sounds).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/render/Atlas.h"

class DB;

class RunArt : public engine::Component {
public:
    const char* typeName() const override { return "RunArt"; }

    /// Makes a sprite for every look row of `db` and for the field's own parts, then the controllers.
    void build(const DB& db);

    const engine::Sprite* sprite(std::string_view name) const;                 // null for an unknown name
    const engine::AnimatorController* controller(std::string_view name) const; // null for an unknown name
    const engine::Atlas& atlas() const { return atlas_; }

private:
    void addShape(const std::string& name, int size, engine::Rgba8 colour, bool facing);

    engine::Atlas atlas_{"run"};
    std::map<std::string, engine::AnimatorController, std::less<>> controllers_;
};
