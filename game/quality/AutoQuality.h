#pragma once
// The quality level in force and the device rank it starts from. A small stand-in for the full
// automatic quality (frame-rate loop, far clip, settings resource): it ranks the device with the
// default thresholds, lets the game move the level, and tells listeners. All state is
// class-wide (the current scene's); main thread only.
#include "engine/core/Event.h"
#include "game/common/GameContext.h"

namespace engine {
struct DeviceProfile;
}

namespace Tavory::Analysis::Optimization {

enum class DeviceRank { VERY_LOW_END = 0, LOW_END = 1, MID_END = 2, HIGH_END = 3 };

class AutoQuality {
public:
    static constexpr int kMinLevel = 0;
    static constexpr int kMaxLevel = 3;

    // Class-wide members, one set per scene (GameContext).
    struct Statics {
        engine::Event<int> qualityChanged;
        int s_qualityLevel = 0;
    };
    static Statics& statics() { return game::ClassWide<Statics>(); }
    // Raised with the new level after every change (never when the level stays the same).
    static engine::Event<int>& qualityChanged() { return statics().qualityChanged; }

    // The device rank 0..3 of the running scene's device (Scene::Current()); 0 without a scene.
    // Callers pick their start-up parameters with it before any change is announced.
    static int GetRank();
    // The rank of given device values: the highest default threshold entry both its processor
    // and its graphics pass, plus one; 0 when none passes.
    static int RankOf(const engine::DeviceProfile& device);

    // The level in force, 0 until the first change.
    static int QualityLevel() { return statics().s_qualityLevel; }
    // Sets the level (clamped to 0..3). On a change: selects the engine quality preset of that
    // index in the current scene, logs "quality changed to N" and raises qualityChanged.
    static void SetRank(int level);
    static void IncreaseQuality() { SetRank(QualityLevel() + 1); }
    static void DecreaseQuality() { SetRank(QualityLevel() - 1); }
    // Start-up: the device rank becomes the first level (a rank-0 device announces nothing).
    static void AssessQuality() { SetRank(GetRank()); }
};

}  // namespace Tavory::Analysis::Optimization
