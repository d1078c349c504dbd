/*
 * Reads the quality settings and ranks a device against them. Load finds the optional resource and
 * passes its text to FromJsonText, which overwrites the defaults field by field; absent, blank or
 * unparsable text leaves the defaults. GetRank then compares a device profile with the CPU and GPU
 * tables, entry by entry in pairs, and the highest pair that passes decides the rank.
 */
#include "game/quality/AutoQualityData.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/serial/JsonFields.h"
#include "engine/storage/Resources.h"

namespace Tavory::Analysis::Optimization {

// All three figures are minimums, and a device that exactly meets them passes.
bool CPUThreshold::isValid(const engine::DeviceProfile& device) const {
    return device.systemMemoryMB >= ram && device.processorCount >= processorCount &&
           device.processorFrequencyMHz >= frequency;
}

bool GPUThreshold::isValid(const engine::DeviceProfile& device) const {
    // Multithreaded rendering must match exactly, unlike the minimums around it: a device that has
    // it fails an entry that says false.
    return device.graphicsMemoryMB >= ram && device.multithreadedRendering == isMultiThreaded &&
           device.shaderLevel >= shaderLevel;
}

int AutoQualityData::GetRank(const engine::DeviceProfile& device) const {
    // An entry takes part only if both tables have one at that index; with four CPU and three GPU
    // entries, the fourth CPU entry is ignored.
    const size_t n = std::min(cpuThresholds.size(), gpuThresholds.size());
    // Runs from the last pair down, testing before the decrement so the unsigned index never
    // wraps. The first match wins, whether or not lower pairs pass: with three pairs, a match at
    // index 1 gives rank 2, and no match gives 0.
    for (size_t i = n; i-- > 0;)
        if (cpuThresholds[i].isValid(device) && gpuThresholds[i].isValid(device))
            return static_cast<int>(i) + 1;
    return 0;
}

int AutoQualityData::GetRank() const {
    engine::Scene* scene = engine::Scene::Current();
    // Without a scene there is no device to ask, so the lowest rank is returned.
    if (!scene) return 0;
    return GetRank(scene->GetSystem<engine::Platform>().device().effective());
}

namespace {

// A count read from the data that must be at least 1; a smaller one keeps the default.
void AtLeastOne(engine::JsonReader& r, std::string_view name, int& out) {
    // Read into a copy so that a bad number never reaches the setting: a countBeforeAction of 0 is
    // logged and the value already in place stays.
    int v = out;
    if (!r.Field(name, v)) return;
    if (v >= 1) {
        out = v;
        return;
    }
    engine::Log::Warning(r.asset() + ": " + std::string(name) + " " + std::to_string(v) +
                         " is below 1; keeping " + std::to_string(out));
}

}  // namespace

AutoQualityData AutoQualityData::FromJsonText(std::string_view text, std::string_view source) {
    AutoQualityData data;
    auto json = engine::ParseJson(text, source);  // a parse error is logged there
    if (!json) return data;
    engine::JsonReader r(*json, std::string(source));
    // Valid JSON that is not an object, such as a bare list, also ends with the defaults.
    if (!r.RequireObject()) return data;
    r.Field("forceQualityLevel", data.forceQualityLevel);
    r.Objects("cpuThresholds", data.cpuThresholds, [](engine::JsonReader& e, CPUThreshold& t) {
        e.Field("ram", t.ram);
        e.Field("processorCount", t.processorCount);
        e.Field("frequency", t.frequency);
    });
    r.Objects("gpuThresholds", data.gpuThresholds, [](engine::JsonReader& e, GPUThreshold& t) {
        e.Field("ram", t.ram);
        e.Field("isMultiThreaded", t.isMultiThreaded);
        e.Field("shaderLevel", t.shaderLevel);
    });
    r.Field("updateFarclip", data.updateFarclip);
    r.Field("farclipDistances", data.farclipDistances);
    r.Field("updateQualitySettings", data.updateQualitySettings);
    r.Field("useRefreshLoop", data.useRefreshLoop);
    // A span of 0 would sample every frame; a run of 0 would step on every sample.
    AtLeastOne(r, "refreshSpanMilliseconds", data.refreshSpanMilliseconds);
    // RefreshSample raises its counter before comparing it with this value, so 1 is the smallest
    // run that means anything: a step on the first agreeing pair.
    AtLeastOne(r, "countBeforeAction", data.countBeforeAction);
    r.Field("fpsLowerThreshold", data.fpsLowerThreshold);
    r.Field("fpsUpperThreshold", data.fpsUpperThreshold);
    return data;
}

AutoQualityData AutoQualityData::Load(const engine::Resources& resources) {
    // The resource is optional: its absence is not worth a warning.
    if (!resources.Resolve(kResourceName, {".txt", ".json", ".bytes"})) return {};
    auto text = resources.LoadText(kResourceName);
    // A blank file is treated like an absent one, and returning here keeps it from being reported
    // as a parse error.
    if (!text || text->find_first_not_of(" \t\r\n") == std::string::npos) return {};
    return FromJsonText(*text, kResourceName);
}

}  // namespace Tavory::Analysis::Optimization
