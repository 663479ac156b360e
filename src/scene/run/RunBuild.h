#pragma once
// The run's builders, one job each, called by RunScene::build in this order: the field (art,
// sound, music, map), the hero, the pools, the screen, the cards, the panels, then the wiring of
// the run manager and the hero to all of it. Each hands the next what it made.
#include <map>
#include <string>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "scene/kit/SceneKit.h"
#include "scene/run/RunScene.h"

class PlayerController;
class RunHud;
class RunArt;
class Sounds;
class TransText;
namespace engine {
class Image;
class Text;
}

namespace RunScene::build_ {

using engine::GameObject;

/// The field's objects are made as roots, switched off until everything exists, so every
/// component's creation finds the objects it looks up by child index. Roots, because a world
/// position is worked out through every ancestor, many times a step for a crowd.
struct Roots {
    engine::World& w;
    std::vector<GameObject*> made;
    GameObject& add(const std::string& name);
    void activate();
};

/// The effects file (assets/scene/effects.json): particle settings by name.
struct Effects {
    std::string file;
    std::map<std::string, engine::ParticleSettings, std::less<>> byName;
};
Effects loadEffects(const std::string& file, const RunArt& art);   // throws ContentError
const engine::ParticleSettings& effect(const Effects& e, std::string_view name);

struct Pools {
    GameObject *small, *middle, *big, *bullets, *items, *hitFx, *dieFx, *drawFx, *hDrawFx;
    GameObject *slashes, *spears, *undead, *sounds;
};

struct Hud {
    engine::Image* expBar;
    engine::Text* scoreText;
    engine::Image* uqdBar;
    GameObject* stick;
    engine::Image* redWindow;
    GameObject* title;
    RunHud* hud;
    engine::Image* veil;    // under the gauges: the stealth's night
    engine::Image* flash;   // over the gauges: the big bang's light
};

/// The bosses' banner and health bar (run/Bosses), in a group the results hide.
struct BossHud {
    GameObject* banner;
    TransText* bannerText;
    GameObject* bar;
    engine::Image* barFill;
    TransText* barName;
};

struct Panels {
    GameObject *missions, *tutorial, *gameOver, *pause;
};

/// A bar over a unit's head: a world-space canvas whose child 0 is the back and child 1 the fill.
engine::Image& worldBar(kit::SceneKit& k, GameObject& holder, engine::Color fill);

GameObject& map(Roots& roots, const RunArt& art);
GameObject& hero(Roots& roots, kit::SceneKit& k, const RunArt& art, const DB& db, const Layout& layout,
                 const Effects& effects);
Pools pools(Roots& roots, kit::SceneKit& k, const RunArt& art, const DB& db, const Layout& layout,
            const Effects& effects, GameObject& hero);
Hud screen(kit::SceneKit& k, GameObject& canvas);
GameObject& cards(kit::SceneKit& k, GameObject& canvas, InGameManager& ig);
Panels panels(kit::SceneKit& k, GameObject& canvas, InGameManager& ig, RunHud& hud);
void skillFx(Roots& roots, const Hud& hud, GameObject& hero, InGameManager& ig, const RunArt& art);
void runSounds(Roots& roots, const Sounds& bank, InGameManager& ig);
/// The damage numbers' fixed set (run/DamageNumbers).
void damageNumbers(Roots& roots, const RunArt& art, InGameManager& ig);
/// The elites' crowns and their chests (run/Elites).
void elites(Roots& roots, const RunArt& art, const Sounds& bank, InGameManager& ig);
/// Built after the screen, so the cards and the panels draw over it.
BossHud bossHud(kit::SceneKit& k, GameObject& canvas, RunHud& hud);
/// A body and its marks for each row of the boss table, and what runs them (run/Bosses).
void bosses(Roots& roots, const RunArt& art, const Sounds& bank, const DB& db, InGameManager& ig, const BossHud& hud);
/// Every registered automatic skill's parts on roots of the field and its sound, found by the run manager by number.
void skills(Roots& roots, const RunArt& art, const Sounds& bank, GameObject& hero, InGameManager& ig);
/// Every registered pickup kind's own sound, found by the run manager by type number.
void pickupSounds(const Sounds& bank, InGameManager& ig);

}  // namespace RunScene::build_
