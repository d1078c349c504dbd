/*
 * Keeps the quality level in force and moves it by device rank, by the player's choice or by
 * measured frame rate. All three routes end in SetQualityLevel, which applies the preset and far
 * clip and then announces the change. AssessQuality must run first, since it records whether the
 * periodic check is allowed; ChooseLevel consults that later. RefreshSample compares each sample
 * with the previous one and steps the level after a long enough run. Quitting sets s_disposed,
 * which stops further samples from counting.
 */
#include "game/quality/AutoQuality.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/storage/Storage.h"
#include "game/quality/AutoQualityLoop.h"

namespace Tavory::Analysis::Optimization {

const AutoQualityData& AutoQuality::data() {
    if (!statics().s_data) {
        engine::Scene* scene = engine::Scene::Current();
        // Without a scene the defaults are stored as well, and once something is stored this
        // function does not load again.
        statics().s_data =
            scene ? AutoQualityData::Load(scene->GetSystem<engine::Storage>().resources())
                  : AutoQualityData{};
        statics().s_counter = 0;
    }
    return *statics().s_data;
}

void AutoQuality::SetData(AutoQualityData data) {
    statics().s_data = std::move(data);
    // A run counted against the old thresholds must not carry over to the new ones.
    statics().s_counter = 0;
}

int AutoQuality::PresetCount() {
    if (engine::Scene* scene = engine::Scene::Current())
        return scene->GetSystem<engine::Platform>().quality().count();
    return static_cast<int>(engine::QualitySettings::DefaultPresets().size());
}

void AutoQuality::SetQualityLevel(int level) {
    // Levels are indices, so four presets give a top of 3: a request for 7 becomes 3, and -2
    // becomes 0.
    const int top = PresetCount() - 1;
    if (level < 0 || level > top) {
        const int clamped = std::clamp(level, 0, top);
        engine::Log::Warning("Quality level " + std::to_string(level) + " is out of range 0.." +
                             std::to_string(top) + "; using " + std::to_string(clamped));
        level = clamped;
    }
    // Leaves before any preset, far clip or event work, which is why AssessQuality selects the
    // engine preset itself before calling here.
    if (level == statics().s_qualityLevel) return;
    // Stored before the steps below because OnSceneLoaded reads it to pick the distance, and
    // listeners that ask for the level must get the new one.
    statics().s_qualityLevel = level;
    const AutoQualityData& settings = data();
    engine::Scene* scene = engine::Scene::Current();
    if (scene && settings.updateQualitySettings)
        scene->GetSystem<engine::Platform>().quality().SetQualityLevel(level);
    if (scene && settings.updateFarclip) OnSceneLoaded(*scene);
    engine::Log::Info("quality changed to " + std::to_string(level));
    qualityChanged().Invoke(level);
}

void AutoQuality::IncreaseQuality() {
    // Testing the bound here keeps a run of fast samples at the last preset from logging an
    // out-of-range warning.
    if (statics().s_qualityLevel < PresetCount() - 1) SetQualityLevel(statics().s_qualityLevel + 1);
}

void AutoQuality::DecreaseQuality() {
    if (statics().s_qualityLevel != 0) SetQualityLevel(statics().s_qualityLevel - 1);
}

void AutoQuality::AssessQuality(bool refreshLoop, std::optional<int> forcedLevel) {
    statics().s_disposed = false;
    const AutoQualityData& settings = data();
    engine::Scene* scene = engine::Scene::Current();
    // The engine starts on its own default preset; make it agree with the level in force before
    // the rank moves it, so a rank-0 device draws the lowest preset (quietly: no change).
    if (scene && settings.updateQualitySettings)
        scene->GetSystem<engine::Platform>().quality().SetQualityLevel(QualityLevel());
    SetQualityLevel(forcedLevel ? *forcedLevel : settings.GetRank());
    // Kept apart from s_loopRunning so that a fixed level can stop the check and a later return to
    // automatic can still tell whether it may resume.
    statics().s_loopAllowed = refreshLoop;
    statics().s_loopRunning = settings.useRefreshLoop && refreshLoop && !forcedLevel;
    // Start is called even when the check stays off, since the far-clip setting is passed along
    // with it. The span goes over in seconds: 1500 ms becomes 1.5.
    if (scene)
        scene->GetSystem<AutoQualityLoop>().Start(statics().s_loopRunning, settings.updateFarclip,
                                                  settings.refreshSpanMilliseconds / 1000.0);
}

void AutoQuality::ChooseLevel(std::optional<int> level) {
    const AutoQualityData& settings = data();
    Statics& s = statics();
    // Clearing the counter and the previous frame rate stops samples taken under the old choice
    // from helping to trigger a step.
    s.s_counter = 0;
    s.s_lastfps = 0;  // a new run starts from the next sample
    // A fixed level turns the check off. Automatic turns it on only if the settings and start-up
    // both allow it and the app is not quitting.
    s.s_loopRunning = !level && settings.useRefreshLoop && s.s_loopAllowed && !s.s_disposed;
    SetQualityLevel(level ? *level : settings.GetRank());
    if (engine::Scene* scene = engine::Scene::Current())
        scene->GetSystem<AutoQualityLoop>().Start(s.s_loopRunning, settings.updateFarclip,
                                                  settings.refreshSpanMilliseconds / 1000.0);
}

void AutoQuality::RefreshSample(float realFrameSeconds) {
    // The negated comparison also drops NaN, and the finite test drops infinity, so the division
    // below has a usable divisor.
    if (statics().s_disposed || !(realFrameSeconds > 0) || !std::isfinite(realFrameSeconds)) return;
    std::lock_guard<std::mutex> hold(statics().sampleLock);
    const AutoQualityData& settings = data();
    statics().s_fps = 1.0f / realFrameSeconds;
    const auto upper = static_cast<float>(settings.fpsUpperThreshold);
    const auto lower = static_cast<float>(settings.fpsLowerThreshold);
    // Two neighbouring samples must agree before anything counts. With an upper threshold of 50, a
    // count of 3 and a fresh start, samples of 60 fps step the level at the fourth: the first has
    // no predecessor, and the next three count 1, 2, 3.
    if (statics().s_fps > upper && statics().s_lastfps > upper) {
        if (++statics().s_counter >= settings.countBeforeAction) {
            IncreaseQuality();
            // Cleared even if the level was already at the top, so a full new run is needed before
            // the next attempt.
            statics().s_counter = 0;
        }
    } else if (statics().s_fps < lower && statics().s_lastfps > 0 && statics().s_lastfps < lower) {
        // The branch asks for a previous rate above 0 because 0 means there is none yet; without
        // that, the first slow sample would count as a pair.
        if (++statics().s_counter >= settings.countBeforeAction) {
            DecreaseQuality();
            statics().s_counter = 0;
        }
    } else {
        statics().s_counter = 0;
    }
    // Saved on every path, including a reset, so the next sample has its neighbour to compare
    // with.
    statics().s_lastfps = statics().s_fps;
}

void AutoQuality::OnSceneLoaded(engine::Scene& scene) {
    const std::vector<int>& distances = data().farclipDistances;
    if (distances.empty() || scene.activeSceneIndex() < 0) return;
    // Levels beyond the table share its last entry: with distances 100 and 200, level 3 gets 200.
    const size_t index =
        std::min(static_cast<size_t>(statics().s_qualityLevel), distances.size() - 1);
    const auto far = static_cast<float>(distances[index]);
    // Walks the whole tree under each root and replaces only the far plane; cameras that are
    // inactive or disabled keep theirs.
    for (engine::GameObject* root : scene.rootObjects())
        for (engine::Camera* camera : root->GetComponentsInChildren<engine::Camera>())
            if (camera->isActiveAndEnabled()) camera->SetClipPlanes(camera->nearClipPlane(), far);
}

void AutoQuality::OnApplicationQuitting() {
    // Set before the loop is stopped, and it holds until AssessQuality runs again, so ChooseLevel
    // cannot restart the check in between.
    statics().s_disposed = true;
    if (engine::Scene* scene = engine::Scene::Current())
        if (auto* loop = scene->FindSystem<AutoQualityLoop>()) loop->Stop();
}

}  // namespace Tavory::Analysis::Optimization
