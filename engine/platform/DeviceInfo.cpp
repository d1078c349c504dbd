#include "engine/platform/DeviceInfo.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <thread>
#include <utility>

namespace engine {

namespace {

constexpr int kFallbackCpuMHz = 2000;
constexpr int kMinGuessVramMB = 256;
// A desktop without a published size still has a real graphics share; capping the guess at 2 GB
// ranked every such machine as the weakest phone (Very Low from the first frame).
#if defined(__ANDROID__) || defined(__IPHONEOS__)
constexpr int kMaxGuessVramMB = 2048;
#else
constexpr int kMaxGuessVramMB = 4096;
#endif
// Mobile GL ES 3.0 class vs desktop GL class.
#if defined(__ANDROID__) || defined(__IPHONEOS__)
constexpr int kShaderLevel = 35;
#else
constexpr int kShaderLevel = 50;
#endif

std::string ReadFirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

int DetectCpuMHz() {
    // The rated maximum is the stable figure; the /proc value moves with frequency scaling.
    std::string khz = ReadFirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    if (!khz.empty()) {
        long v = std::strtol(khz.c_str(), nullptr, 10);
        if (v > 0) return static_cast<int>(v / 1000);
    }
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("cpu MHz", 0) != 0) continue;
        auto colon = line.find(':');
        if (colon == std::string::npos) break;
        double mhz = std::strtod(line.c_str() + colon + 1, nullptr);
        if (mhz > 0 && std::isfinite(mhz)) return static_cast<int>(std::lround(mhz));
        break;
    }
    return kFallbackCpuMHz;
}

int DetectVramMB(int systemMB) {
    // AMD drivers publish the size; others (and integrated chips) get a share of system memory.
    std::string bytes = ReadFirstLine("/sys/class/drm/card0/device/mem_info_vram_total");
    if (!bytes.empty()) {
        long long v = std::strtoll(bytes.c_str(), nullptr, 10);
        if (v > 0) return static_cast<int>(v / (1024 * 1024));
    }
    return std::clamp(systemMB / 4, kMinGuessVramMB, kMaxGuessVramMB);
}

std::string DetectModel() {
    std::string vendor = ReadFirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    std::string product = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
    if (!vendor.empty() && !product.empty()) return vendor + " " + product;
    if (!product.empty()) return product;
    if (!vendor.empty()) return vendor;
    return std::string(SDL_GetPlatform()) + " device";
}

}  // namespace

DeviceInfo::DeviceInfo() : DeviceInfo(Detect()) {}

DeviceInfo::DeviceInfo(DeviceProfile detected) : m_detected(std::move(detected)) {}

DeviceProfile DeviceInfo::Detect() {
    DeviceProfile s;
    // Both SDL queries work without SDL_Init.
    s.systemMemoryMB = SDL_GetSystemRAM();
    if (s.systemMemoryMB <= 0) s.systemMemoryMB = 2048;
    s.processorCount = SDL_GetCPUCount();
    if (s.processorCount <= 0) s.processorCount = std::max(1u, std::thread::hardware_concurrency());
    s.processorFrequencyMHz = DetectCpuMHz();
    s.graphicsMemoryMB = DetectVramMB(s.systemMemoryMB);
    // The software rasteriser fills its bands on worker threads whenever there is more than one
    // processor, so rendering is multithreaded there.
    s.multithreadedRendering = s.processorCount > 1;
    s.shaderLevel = kShaderLevel;
    s.model = DetectModel();
    return s;
}

DeviceProfile DeviceInfo::effective() const {
    DeviceProfile s;
    s.systemMemoryMB = systemMemorySize();
    s.processorCount = processorCount();
    s.processorFrequencyMHz = processorFrequency();
    s.graphicsMemoryMB = graphicsMemorySize();
    s.multithreadedRendering = graphicsMultiThreaded();
    s.shaderLevel = graphicsShaderLevel();
    s.model = deviceModel();
    return s;
}

void DeviceInfo::SetLastFrameSeconds(float seconds) {
    m_lastFrameSeconds = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
}

}  // namespace engine
