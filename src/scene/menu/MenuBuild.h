#pragma once
// The menu side's builders, one job each, called by MenuScene::build: the screen cover and the
// touch dots, the menu's panels (main, roster, upgrades, leaderboard, settings, loading) and the results
// panel's contents. Each places from its own section of the layout file through its own kit.
#include <string>

#include "scene/kit/SceneKit.h"

class DB;
class DisplayNameField;
class GameOverController;
class InGameManager;
class OutGameManager;
class RunArt;
class ScreenManager;
class PadFocus;
class SettingsControls;
namespace online {
class OnlineServices;
}

namespace MenuScene::build_ {

using engine::GameObject;

/// A kit button with its label: placed, dressed in the kit's button, bound, and a label of the
/// section's text `words` that follows the language. Child 0 is the label.
GameObject& labelled(kit::SceneKit& k, GameObject& parent, const std::string& name, std::string_view element,
                     engine::Component& target, const char* operation, engine::OpArg arg, std::string_view words);

ScreenManager& screen(kit::SceneKit& k, InGameManager& ig);                              // "screen"
GameObject& mainPanel(kit::SceneKit& k, GameObject& canvas, OutGameManager& og);          // "menu"
GameObject& currency(kit::SceneKit& k, GameObject& canvas, const char* name, const char* sprite, float amount);
GameObject& loadingPanel(kit::SceneKit& k, GameObject& canvas);                           // "menu"
PadFocus& padFocus(kit::SceneKit& k, OutGameManager& og);                                 // "menu": its own canvas
GameObject& rosterPanel(kit::SceneKit& k, GameObject& canvas, OutGameManager& og, const DB& db);        // "roster"
GameObject& rankingPanel(kit::SceneKit& k, GameObject& canvas, OutGameManager& og,
                         online::OnlineServices& services);                                // "ranking"
GameObject& settingsPanel(kit::SceneKit& k, GameObject& canvas, OutGameManager& og);      // "settings"
/// The upgrades panel with its UpgradeShop; an upgrade whose picture the art lacks is a
/// ContentError naming its row ("upgrades").
GameObject& upgradePanel(kit::SceneKit& k, GameObject& canvas, OutGameManager& og, const RunArt& art,
                         const std::string& assetsDir);
/// The settings box's desktop rows (SettingsRows.cpp), answered by the controls it adds to `box`.
SettingsControls& desktopSettings(kit::SceneKit& k, GameObject& box);
void volumeRows(kit::SceneKit& k, GameObject& box, SettingsControls& c);   // master, music, effects
void calmRows(kit::SceneKit& k, GameObject& box, SettingsControls& c);     // calm, flashes, buzz, damage numbers, full screen
void keyRows(kit::SceneKit& k, GameObject& box, SettingsControls& c);      // one per action
/// The display-name row into the settings panel's box (NameRow.cpp).
DisplayNameField& nameRow(kit::SceneKit& k, GameObject& box, online::OnlineServices& services);
/// The results into the run's results panel, with the controller on it ("results").
GameOverController& results(kit::SceneKit& k, InGameManager& ig, OutGameManager& og, ScreenManager& sm,
                            online::OnlineServices& services);

}  // namespace MenuScene::build_
