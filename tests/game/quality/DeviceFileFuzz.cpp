// libFuzzer target for the device files: any input read as a --device file and as the
// automatic quality thresholds. Accepted device values are always positive.
#include <cstdlib>

#include "engine/platform/DeviceOverrides.h"
#include "game/quality/AutoQualityData.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = ccfuzz::Text(data, size);
    engine::DeviceOverrides device = engine::ParseDeviceOverrides(text, "fuzz");
    for (const auto* v : {&device.ram, &device.cpus, &device.cpuMHz, &device.vram})
        if (*v && **v <= 0) std::abort();
    (void)Tavory::Analysis::Optimization::AutoQualityData::FromJsonText(text, "fuzz");
    return 0;
}
