#pragma once
// The results panel's contents, built into the run's results panel: the backdrop, the title and
// the four rows (time, rank and best time; hero, proficiency, kills and gold; an empty row; the
// save line with the confirm button), and the results controller on the panel.
#include "scene/MenuParts.h"

class GameOverController;
class InGameManager;
class OutGameManager;
class ScreenManager;
namespace online {
class OnlineServices;
}

namespace ResultsScene {

/// `ui` is the "results" section. The controller's object is the run's results panel.
GameOverController& build(const MenuParts::Ui& ui, InGameManager& ig, OutGameManager& og, ScreenManager& sm,
                          online::OnlineServices& services);

}  // namespace ResultsScene
