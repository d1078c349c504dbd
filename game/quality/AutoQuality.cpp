#include "game/quality/AutoQuality.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"

namespace Tavory::Analysis::Optimization {

namespace {
struct Threshold {
    int cpuRam, processorCount, frequency;
    int gpuRam;
    bool isMultiThreaded;
    int shaderLevel;
};

// Entry i is what rank i + 1 needs.
constexpr std::array<Threshold, 3> kThresholds{{
    {1200, 2, 1400, 1200, false, 40},
    {2500, 4, 1700, 2500, true, 45},
    {4000, 8, 1900, 4000, true, 50},
}};

bool Passes(const Threshold& t, const engine::DeviceProfile& d) {
    const bool cpu = d.systemMemoryMB >= t.cpuRam && d.processorCount >= t.processorCount &&
                     d.processorFrequencyMHz >= t.frequency;
    // The multithreaded flag must match exactly, so a weak entry can fail a strong device.
    const bool gpu = d.graphicsMemoryMB >= t.gpuRam &&
                     d.multithreadedRendering == t.isMultiThreaded &&
                     d.shaderLevel >= t.shaderLevel;
    return cpu && gpu;
}
}  // namespace

int AutoQuality::RankOf(const engine::DeviceProfile& device) {
    for (int i = static_cast<int>(kThresholds.size()) - 1; i >= 0; --i)
        if (Passes(kThresholds[static_cast<size_t>(i)], device)) return i + 1;
    return 0;
}

int AutoQuality::GetRank() {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return 0;
    return RankOf(scene->GetSystem<engine::Platform>().device().effective());
}

void AutoQuality::SetRank(int level) {
    level = std::clamp(level, kMinLevel, kMaxLevel);
    if (level == statics().s_qualityLevel) return;
    statics().s_qualityLevel = level;
    if (engine::Scene* scene = engine::Scene::Current())
        scene->GetSystem<engine::Platform>().quality().SetQualityLevel(level);
    engine::Log::Info("quality changed to " + std::to_string(level));
    qualityChanged().Invoke(level);
}

}  // namespace Tavory::Analysis::Optimization
