#include "engine/platform/Platform.h"

#include <utility>

#include "engine/core/Log.h"

namespace engine {

Platform::Platform(Scene& scene)
    : SceneSystem(scene), m_clock(std::make_unique<DeviceSystemClock>()) {}

void Platform::SetClock(std::unique_ptr<SystemClock> clock) {
    if (!clock) {
        Log::Warning("Platform::SetClock needs a clock; keeping the current one");
        return;
    }
    m_clock = std::move(clock);
}

const SystemLanguage& Platform::language() {
    if (!m_languageKnown) {
        m_language = DetectSystemLanguage(m_languageOverride);
        m_languageKnown = true;
    }
    return m_language;
}

void Platform::SetLanguageOverride(std::string code) {
    m_languageOverride = std::move(code);
    m_languageKnown = false;
}

}  // namespace engine
