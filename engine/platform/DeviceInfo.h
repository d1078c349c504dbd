#pragma once
// What the device is: memory, processors, graphics capability, model. Detected once, with
// DeviceOverrides applied on top, so automatic quality can be tried against any phone.
#include <string>
#include <utility>

#include "engine/platform/DeviceOverrides.h"

namespace engine {

// One full set of device values.
struct DeviceProfile {
    int systemMemoryMB = 0;
    int processorCount = 0;
    int processorFrequencyMHz = 0;
    int graphicsMemoryMB = 0;
    bool multithreadedRendering = false;
    int shaderLevel = 0;
    std::string model;
};

class DeviceInfo {
public:
    // Detects the device this process runs on.
    DeviceInfo();
    // Uses given values as the detected ones (tests, the simulator).
    explicit DeviceInfo(DeviceProfile detected);

    // Reads the running device. Values the system does not tell get a plausible default: the
    // processor frequency 2000 MHz, graphics memory a quarter of system memory (256..2048 MB).
    // Rendering counts as multithreaded with more than one processor (the rasteriser's bands).
    static DeviceProfile Detect();

    // Replaces the overrides (not merged: merge first with DeviceOverrides::MergeFrom).
    void SetOverrides(DeviceOverrides overrides) { m_overrides = std::move(overrides); }
    const DeviceOverrides& overrides() const { return m_overrides; }
    const DeviceProfile& detected() const { return m_detected; }
    // The detected values with the overrides applied.
    DeviceProfile effective() const;

    int systemMemorySize() const { return m_overrides.ram.value_or(m_detected.systemMemoryMB); }
    int processorCount() const { return m_overrides.cpus.value_or(m_detected.processorCount); }
    int processorFrequency() const {
        return m_overrides.cpuMHz.value_or(m_detected.processorFrequencyMHz);
    }
    int graphicsMemorySize() const {
        return m_overrides.vram.value_or(m_detected.graphicsMemoryMB);
    }
    bool graphicsMultiThreaded() const {
        return m_overrides.multithreaded.value_or(m_detected.multithreadedRendering);
    }
    int graphicsShaderLevel() const {
        return m_overrides.shaderLevel.value_or(m_detected.shaderLevel);
    }
    const std::string& deviceModel() const {
        return m_overrides.model ? *m_overrides.model : m_detected.model;
    }

    // Real (unscaled, unclamped) duration of the last frame in seconds; the runner sets it
    // every frame from its real clock, virtual runs from their virtual step.
    float lastFrameSeconds() const { return m_lastFrameSeconds; }
    void SetLastFrameSeconds(float seconds);

private:
    DeviceProfile m_detected;
    DeviceOverrides m_overrides;
    float m_lastFrameSeconds = 0;
};

}  // namespace engine
