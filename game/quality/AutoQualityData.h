#pragma once
// The automatic quality settings: per-rank device thresholds, the far-clip table and the
// frame-rate check. Built-in defaults, replaced member by member from the optional resource
// "AutoQualityData" (JSON whose member names are the field names below).
#include <string_view>
#include <vector>

namespace engine {
struct DeviceProfile;
class Resources;
}  // namespace engine

namespace Tavory::Analysis::Optimization {

// What the processor side of one rank needs: at least this much of each.
struct CPUThreshold {
    int ram = 0;             // system memory, MB
    int processorCount = 0;  // logical processors
    int frequency = 0;       // MHz
    bool isValid(const engine::DeviceProfile& device) const;
};

// What the graphics side of one rank needs. The multithreaded flag must match exactly, so a
// strong device without multithreaded rendering fails the entries that ask for it.
struct GPUThreshold {
    int ram = 0;  // graphics memory, MB
    bool isMultiThreaded = false;
    int shaderLevel = 0;
    bool isValid(const engine::DeviceProfile& device) const;
};

struct AutoQualityData {
    static constexpr std::string_view kResourceName = "AutoQualityData";

    int forceQualityLevel = -1;  // kept from the data; the quality logic does not read it
    // Entry i is what rank i + 1 needs.
    std::vector<CPUThreshold> cpuThresholds{{1200, 2, 1400}, {2500, 4, 1700}, {4000, 8, 1900}};
    std::vector<GPUThreshold> gpuThresholds{{1200, false, 40}, {2500, true, 45}, {4000, true, 50}};
    bool updateFarclip = false;
    std::vector<int> farclipDistances{50, 100, 250, 500};  // world units, per level
    bool updateQualitySettings = true;
    bool useRefreshLoop = true;
    int refreshSpanMilliseconds = 2000;
    int countBeforeAction = 3;
    int fpsLowerThreshold = 15;
    int fpsUpperThreshold = 60;

    // The device rank 0..3: one more than the highest entry whose processor and graphics
    // thresholds both pass (lower entries need not pass); 0 when none does or the tables are
    // empty.
    int GetRank(const engine::DeviceProfile& device) const;
    // The rank of the running scene's device (Scene::Current()); 0 without a scene.
    int GetRank() const;

    // The resource "AutoQualityData" over the defaults. Missing or empty: the defaults, quietly.
    // Malformed: one line logged, the defaults. Members of the wrong type are logged and keep
    // their defaults; a refresh span or a run length below 1 is refused the same way.
    static AutoQualityData Load(const engine::Resources& resources);
    static AutoQualityData FromJsonText(std::string_view text, std::string_view source);
};

}  // namespace Tavory::Analysis::Optimization
