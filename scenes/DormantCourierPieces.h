// The courier pieces that the shared wallet leans on, for scenes without the courier game: every
// change of money makes the courier's upgrade panel re-test its buttons, and that panel reads the
// fleet manager and the fleet list. They sit dormant: off the overlay (never drawn, never clicked),
// with no motor ever placed; their start-up writes the courier's own defaults into the shared store.
#pragma once

namespace engine {
class GameObject;
class World;
}  // namespace engine
class UpgradeSystemManager;

namespace scenes {
void BuildDormantCourierPieces(engine::World& w);

// The upgrade panel's component on `panel`, whose children "Upgrade1".."Upgrade4" exist: the
// prices and steps of the courier's values, and the four upgrade objects preset (the panel also
// finds them at its start-up; preset, the fleet manager's start-up can use them whichever of the
// two starts first). The courier scene uses it for its real panel too.
UpgradeSystemManager& AddCourierUpgradePanel(engine::GameObject& panel, int buttonCount);
}  // namespace scenes
