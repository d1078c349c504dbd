/*
 * Steps a settings button through Auto and the engine presets, with an empty optional standing for
 * Auto in memory. Start restores the stored choice and hooks the button without applying a level;
 * each click then runs Next, which stores, applies and redraws.
 */
#include "game/quality/QualityChoice.h"

#include <array>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/presentation/LocKeys.h"
#include "game/presentation/LocManager.h"
#include "game/quality/AutoQuality.h"

namespace game {

using Tavory::Analysis::Optimization::AutoQuality;

std::optional<int> QualityChoice::StoredChoice(const engine::PlayerPrefs& prefs, int presetCount) {
    const int stored = prefs.GetInt(kPrefKey, kAuto);
    if (stored == kAuto) return std::nullopt;
    // With 6 presets, 0 to 5 are returned, while 6 or -2 is logged and read as Auto. The stored
    // value stays as it is until the next click overwrites it.
    if (stored >= 0 && stored < presetCount) return stored;
    engine::Log::Warning("Stored quality choice " + std::to_string(stored) +
                         " is not a preset; using Auto");
    return std::nullopt;
}

std::string QualityChoice::Label(std::optional<int> choice) {
    // Indexed by preset level, so the order of the keys must follow the order of the presets.
    static constexpr std::array<std::string_view, 6> kPresetKeys{
        LocKeys::kQualityVeryLow, LocKeys::kQualityLow,      LocKeys::kQualityMedium,
        LocKeys::kQualityHigh,    LocKeys::kQualityVeryHigh, LocKeys::kQualityUltra};
    if (!choice) return LocManager::Get(LocKeys::kQualityAuto);
    if (*choice >= 0 && *choice < static_cast<int>(kPresetKeys.size()))
        return LocManager::Get(kPresetKeys[static_cast<size_t>(*choice)]);
    return std::to_string(*choice);  // a preset beyond the shipped names
}

void QualityChoice::Start() {
    m_choice =
        StoredChoice(scene().GetSystem<engine::Storage>().prefs(), AutoQuality::PresetCount());
    if (auto* button = GetComponent<engine::ui::Button>()) button->onClick.Add([this] { Next(); });
    ShowChoice();
}

void QualityChoice::Next() {
    // With 6 presets top is 5: Auto goes to 0, 4 to 5, and 5 back to Auto. A choice above top also
    // wraps to Auto.
    const int top = AutoQuality::PresetCount() - 1;
    if (!m_choice)
        m_choice = 0;
    else if (*m_choice >= top)
        m_choice.reset();
    else
        m_choice = *m_choice + 1;
    scene().GetSystem<engine::Storage>().prefs().SetInt(kPrefKey, m_choice ? *m_choice : kAuto);
    AutoQuality::ChooseLevel(m_choice);
    ShowChoice();
}

void QualityChoice::ShowChoice() {
    if (!valueLabel) return;
    LocManager::UpdateTMP(*valueLabel);
    valueLabel->SetText(Label(m_choice));
}

}  // namespace game
