#pragma once
// The last line of defence of a run: an exception that escapes a runner must not abort the game
// without saving.
#include <functional>

namespace engine {
class Scene;
}

namespace app {

// Exit code of a run stopped by an unexpected error (EX_SOFTWARE).
inline constexpr int kExitUnexpected = 70;

// Returns run(). When it throws: a clear message on stderr and in the log, then the scene hears
// focus lost, pause and quit (so progress is saved as on any quit), and kExitUnexpected.
int RunGuarded(engine::Scene& scene, const std::function<int()>& run);

}  // namespace app
