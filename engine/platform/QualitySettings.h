#pragma once
// The engine's quality presets, lowest first, and which one is in force. The renderer reads
// current() each frame; the game's automatic quality picks a level from the device values.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

struct QualityPreset {
    std::string name;
    bool trails = true;        // ball trails drawn
    int particleBudget = 256;  // live particles at most
    int antiAliasing = 0;      // samples: 0 (off), 2, 4, 8
    int outlineDetail = 1;     // 0 none, 1 simple, 2 full
    int shadowDetail = 1;      // 0 none, 1 blob, 2 soft
    float trailLength = 1;     // share of each trail's length drawn, 0..1
    float renderScale = 1;     // the world is drawn at this share of the screen's size, 0.25..1
};

class QualitySettings {
public:
    // The default presets, at DefaultLevel().
    QualitySettings();
    // An empty list is logged and replaced by the default presets.
    explicit QualitySettings(std::vector<QualityPreset> presets, int level = 0);

    // "Very Low", "Low", "Medium", "High", "Very High", "Ultra".
    static std::vector<QualityPreset> DefaultPresets();
    // "High": what a mid-range phone gets before automatic quality has a say.
    static constexpr int DefaultLevel() { return 3; }

    // Reads presets from JSON: {"default": 2, "presets": [{"name": "Low", "trails": false,
    // "particleBudget": 64, "antiAliasing": 0, "outlineDetail": 0, "shadowDetail": 0,
    // "trailLength": 0.5, "renderScale": 0.75}, ...]}.
    // Missing members keep the QualityPreset defaults, wrong types are logged and skipped; a
    // preset without a name, or a file with no usable preset, is refused with a log line and
    // the current presets stay. Raises levelChanged if the level in force changes.
    bool LoadFromJson(std::string_view jsonText, std::string_view source);
    bool LoadFromFile(const std::string& path);

    // Out-of-range levels are clamped with a warning. Raises levelChanged when the level moves.
    void SetQualityLevel(int level);
    int GetQualityLevel() const { return m_level; }
    int count() const { return static_cast<int>(m_presets.size()); }
    std::vector<std::string> names() const;
    const QualityPreset& current() const { return m_presets[static_cast<size_t>(m_level)]; }
    const std::vector<QualityPreset>& presets() const { return m_presets; }

    // Raised with the new level after it changed.
    Event<int> levelChanged;

private:
    int Clamp(int level) const;

    std::vector<QualityPreset> m_presets;
    int m_level = 0;
};

}  // namespace engine
