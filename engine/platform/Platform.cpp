/*
 * Holds a game's platform services and works out the language and date culture lazily. The getters
 * detect once and keep the result; setting an override only clears the known flag, so the next
 * call detects again.
 */
#include "engine/platform/Platform.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/CultureDateFormat.h"

namespace engine {

Platform::Platform(Scene& scene)
    : SceneSystem(scene), m_clock(std::make_unique<DeviceSystemClock>()) {}

// Refusing null keeps m_clock set, which clock() relies on when it dereferences it.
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

const std::string& Platform::dateCulture() {
    if (!m_dateCultureKnown) {
        m_dateCulture = DetectDateCulture(m_cultureOverride);
        m_dateCultureKnown = true;
    }
    return m_dateCulture;
}

void Platform::SetCultureOverride(std::string code) {
    m_cultureOverride = std::move(code);
    m_dateCultureKnown = false;
}

}  // namespace engine
