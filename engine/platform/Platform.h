#pragma once
// The platform services of one game, reached through the scene:
//
//   auto& platform = scene.GetSystem<engine::Platform>();
//   platform.device().SetOverrides(options.device);    // the runner, from the command line
//   platform.SetLanguageOverride(options.lang);
//   platform.SetClock(std::make_unique<engine::FakeSystemClock>(start, &scene.time()));
//
// Focus, pause and quit notices come from Scene::NotifyFocus/NotifyPause/NotifyQuit.
#include <memory>
#include <string>

#include "engine/core/SceneSystem.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/SystemClock.h"
#include "engine/platform/SystemLanguage.h"

namespace engine {

class Platform final : public SceneSystem {
public:
    explicit Platform(Scene& scene);

    DeviceInfo& device() { return m_device; }
    QualitySettings& quality() { return m_quality; }

    // The device wall clock; the real one until replaced.
    SystemClock& clock() { return *m_clock; }
    // A null clock is refused with a warning.
    void SetClock(std::unique_ptr<SystemClock> clock);

    // Detected on first use; the override (the --lang option) wins when it is a language code.
    const SystemLanguage& language();
    void SetLanguageOverride(std::string code);
    // The culture for dates and numbers: the language's code ("fr-FR"), or "" for the
    // process default.
    const std::string& cultureName() { return language().code; }
    // The regional format dates are written in: the override (the --culture option), else the
    // system's (LC_ALL, LC_TIME, LANG); "" when nothing is set, which reads as invariant.
    const std::string& dateCulture();
    void SetCultureOverride(std::string code);

private:
    DeviceInfo m_device;
    QualitySettings m_quality;
    std::unique_ptr<SystemClock> m_clock;
    std::string m_languageOverride;
    SystemLanguage m_language;
    bool m_languageKnown = false;
    std::string m_cultureOverride;
    std::string m_dateCulture;
    bool m_dateCultureKnown = false;
};

}  // namespace engine
