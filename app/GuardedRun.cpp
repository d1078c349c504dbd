/*
 * Runs a callable and turns a C++ exception that escapes it into exit code 70. SaveAndStop reports
 * the error first, then sends the scene its quit notices.
 */
#include "GuardedRun.h"

#include <cstdio>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace app {

namespace {

int SaveAndStop(engine::Scene& scene, const std::string& what) {
    const std::string message =
        "cannon-clash: stopped by an unexpected error (" + what + "); saving progress and exiting";
    std::fprintf(stderr, "%s\n", message.c_str());
    engine::Log::Error(message);
    // The notices may throw in turn; catching that here keeps the exception inside and still
    // returns the exit code.
    try {
        scene.NotifyFocus(false);
        scene.NotifyPause(true);
        scene.NotifyQuit();
    } catch (...) {
        std::fprintf(stderr, "cannon-clash: saving failed too; the last saved progress stays\n");
    }
    return kExitUnexpected;
}

}  // namespace

int RunGuarded(engine::Scene& scene, const std::function<int()>& run) {
    try {
        return run();
    } catch (const std::exception& e) {
        return SaveAndStop(scene, e.what());
    } catch (...) {
        return SaveAndStop(scene, "an unknown exception");
    }
}

}  // namespace app
