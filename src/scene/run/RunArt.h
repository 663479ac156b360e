#pragma once
// The run's looks: pixel maps read from the art folder (assets/art: one shared palette and one
// pixel scale in palette.json, then one file per group) and packed into one atlas; an animation
// controller per animated sprite ("idle", "run" and "attack", each with its frames). Lives on
// the scene's art object for the whole game, because sprites and controllers are pointed at,
// never copied. Sounds come from the sound bank (Sounds).
//
//   palette.json  {"pixelsPerUnit": 16, "colours": {"k": "#1a1424", ...}}
//   heroes.json   {"sprites": [{"name": "hero_Warrior", "states": [{"name": "idle", "fps": 3,
//                                "frames": [["..kk..", ...], [...]]}, ...]},
//                              {"name": "ui_gold", "rows": ["..kk..", ...], "pivot": [0.5, 0.5]}]}
//
// Frames are sprites named "<name>.<state>.<n>"; the name alone is the first frame. map.json's
// "field_tile" is repeated into "field_map", the 34 by 22 unit ground. Beyond what the field
// uses today, ui.json draws the UI's kit: ui_panel, ui_card, ui_button, ui_bar_back, ui_bar_fill,
// ui_pause, ui_kills, ui_heart, ui_emerald, ui_ring; pickups.json the ui_gold coin.
// assets/art/draw.py is the drawing desk that writes these files.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/render/Atlas.h"

class DB;
namespace engine {
class JsonReader;
struct JsonValue;
}  // namespace engine

class RunArt : public engine::Component {
public:
    const char* typeName() const override { return "RunArt"; }

    /// The art files, read in this order; each must exist.
    static const std::vector<std::string>& files();   // "palette.json", "heroes.json", ...
    /// The sprites the field and its UI ask for by name, beyond the look tables' own.
    static const std::vector<std::string>& sceneNames();

    /// Reads every art file under `artDir` (empty: the built-in assets' art folder), packs the
    /// atlas and makes the controllers. Throws ContentError naming the file and the entry for a
    /// missing or malformed file or a missing part of the field (sceneNames()); a look row of
    /// `db` whose name no file draws gets a checkered stand-in and a log line.
    void build(const DB& db, const std::string& artDir = {});

    const engine::Sprite* sprite(std::string_view name) const;                 // null for an unknown name
    const engine::AnimatorController* controller(std::string_view name) const; // null for an unknown name
    const engine::Atlas& atlas() const { return atlas_; }

private:
    struct StateFrames {
        std::string name;
        float fps = 8;
        std::vector<std::string> frames;   // sprite names in the atlas
    };
    void loadPalette(const std::string& file);
    void load(const std::string& file);   // one file of drawings
    void loadAnimated(const std::string& name, engine::JsonReader& sprite, engine::Vector2 pivot);
    void addDrawing(const std::string& name, const engine::JsonValue& rows, engine::Vector2 pivot);

    engine::Atlas atlas_{"run"};
    engine::Palette palette_;
    float pixelsPerUnit_ = 16;
    std::map<std::string, std::vector<StateFrames>, std::less<>> animated_;
    std::map<std::string, engine::AnimatorController, std::less<>> controllers_;
};
