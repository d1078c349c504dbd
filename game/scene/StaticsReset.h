#pragma once
// Class-wide state of the game, back to its start values: for tests and for the simulator,
// which run several games in one process.
namespace game {

void ResetGameStatics();

}  // namespace game
