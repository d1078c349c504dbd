/*
 * Steps a scene until its frame count is spent or a signal sets g_quit, then sends the quit
 * notices once. InstallQuitSignals must have run, or the signals never reach that flag.
 */
#include "HeadlessRunner.h"

#include <atomic>
#include <csignal>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace app {

namespace {
std::atomic<bool> g_quit{false};
void OnSignal(int) {
    g_quit = true;
}

constexpr float kFrameSeconds = 1.0f / 60.0f;

void SendQuitNotices(engine::Scene& scene) {
    // The order a phone gives when the app goes away: focus lost, paused, then quit.
    scene.NotifyFocus(false);
    scene.NotifyPause(true);
    scene.NotifyQuit();
}
}  // namespace

void InstallQuitSignals() {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}

bool QuitRequested() {
    return g_quit.load();
}

int RunHeadless(engine::Scene& scene, const AppOptions& options) {
    if (options.frames > 0) {
        // Fixed steps with no sleep: 600 frames make 10 game seconds, however fast they compute. A
        // signal ends the loop between two steps.
        for (int i = 0; i < options.frames && !QuitRequested(); ++i) scene.Step(kFrameSeconds);
    } else {
        engine::Log::Info("Running headless until SIGINT or SIGTERM");
        engine::RealClock clock;
        while (!QuitRequested()) {
            scene.Step(static_cast<float>(clock.Lap()));
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    SendQuitNotices(scene);
    return 0;
}

}  // namespace app
