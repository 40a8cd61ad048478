// The courier pieces that the shared wallet leans on, for scenes without the courier game: every
// change of money makes the courier's upgrade panel re-test its buttons, and that panel reads the
// fleet manager and the fleet list. They sit dormant: off the overlay (never drawn, never clicked),
// with no motor ever placed; their start-up writes the courier's own defaults into the shared store.
#pragma once

namespace engine {
class World;
}

namespace scenes {
void BuildDormantCourierPieces(engine::World& w);
}
