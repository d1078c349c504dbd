#pragma once
// Picks the quality level for the device and keeps adjusting it while the game runs: the device
// rank is the first level, then a periodic check on real time steps it up after a run of fast
// frame-rate samples and down after a run of slow ones. The level is the index of the engine's
// quality presets (engine::QualitySettings); every change selects that preset, optionally sets
// the cameras' far clip, and is announced through qualityChanged.
//
// All state is class-wide (the current scene's) and main-thread only; the periodic check and the
// scene hooks live in the current scene's AutoQualityLoop module.
#include <mutex>
#include <optional>

#include "engine/core/Event.h"
#include "game/common/GameContext.h"
#include "game/quality/AutoQualityData.h"

namespace engine {
class Scene;
}

namespace Tavory::Analysis::Optimization {

enum class DeviceRank { VERY_LOW_END = 0, LOW_END = 1, MID_END = 2, HIGH_END = 3 };

class AutoQuality {
public:
    // Raised with the new level after every change (never when the level stays the same).
    static engine::Event<int>& qualityChanged() { return statics().qualityChanged; }

    // The settings, loaded from the current scene's resources on first use.
    static const AutoQualityData& data();
    // Replaces the settings (tests; a game that loads them itself).
    static void SetData(AutoQualityData data);
    // data().GetRank() on the current scene's device.
    static int GetRank() { return data().GetRank(); }

    // The level in force, 0 until the first change.
    static int QualityLevel() { return statics().s_qualityLevel; }
    // A level outside the presets is clamped with a warning. On a change: selects the preset
    // (updateQualitySettings), sets the far clip (updateFarclip), logs "quality changed to N"
    // and raises qualityChanged. The same level again does nothing at all.
    static void SetQualityLevel(int level);
    // One level up unless at the last preset; one down unless at 0.
    static void IncreaseQuality();
    static void DecreaseQuality();
    // Number of engine quality presets of the current scene (the default set without one).
    static int PresetCount();

    // Start-up, once the first scene is up: the device rank (or `forcedLevel`) becomes the
    // level, then the periodic check starts when the data allows it and `refreshLoop` is set
    // (window runs; headless runs and tests keep it off so they replay exactly). A forced level
    // never starts the check.
    static void AssessQuality(bool refreshLoop = true, std::optional<int> forcedLevel = {});

    // The player's choice from the settings: a fixed level (the check stops), or nullopt for
    // automatic (the device rank again, and the check resumes if the run's start-up allowed it).
    static void ChooseLevel(std::optional<int> level);

    // One sample of the periodic check with the real duration of the last frame: counts it
    // when it and the previous sample are both strictly above the upper threshold (or both
    // strictly below the lower one), steps after countBeforeAction counted samples, and resets
    // the run otherwise. A frame of no length (none measured yet) is not a sample.
    static void RefreshSample(float realFrameSeconds);
    // Frame rate of the latest sample (0 before the first).
    static float fps() { return statics().s_fps; }
    static bool refreshLoopRunning() { return statics().s_loopRunning && !statics().s_disposed; }

    // Far-clip step on `scene`: every active camera under its root objects gets the distance of
    // the current level (the table's last entry above it). Nothing for an empty table.
    static void OnSceneLoaded(engine::Scene& scene);
    // App quitting: the periodic check ends and the scene hooks are dropped.
    static void OnApplicationQuitting();

    // Class-wide members, one set per scene (GameContext).
    struct Statics {
        engine::Event<int> qualityChanged;
        std::optional<AutoQualityData> s_data;
        int s_qualityLevel = 0;
        int s_counter = 0;
        float s_fps = 0;
        float s_lastfps = 0;
        bool s_disposed = false;
        bool s_loopRunning = false;
        bool s_loopAllowed = false;  // what start-up was told about this run
        // Guards one sample; the check runs on the main thread, so it is never contended.
        std::mutex sampleLock;
    };
    static Statics& statics() { return game::ClassWide<Statics>(); }
};

}  // namespace Tavory::Analysis::Optimization
