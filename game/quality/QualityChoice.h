#pragma once
// The settings screen's quality choice: Auto, or one fixed engine preset. Each click moves to
// the next choice (Auto, Very Low, ..., Ultra, Auto), applies it at once and stores it with the
// other settings under "Quality" (-1 for Auto). Start-up reads the stored choice through
// StoredChoice.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class PlayerPrefs;
namespace ui {
class Text;
}
}  // namespace engine

namespace game {

class QualityChoice : public engine::Behaviour {
public:
    static constexpr const char* kPrefKey = "Quality";
    static constexpr int kAuto = -1;

    // The stored choice: a level 0..presetCount-1, or nullopt for Auto (also when nothing is
    // stored). A value out of range is logged and read as Auto.
    static std::optional<int> StoredChoice(const engine::PlayerPrefs& prefs, int presetCount);
    // The label of a choice in the device language ("AUTO", "HIGH").
    static std::string Label(std::optional<int> choice);

    engine::Ref<engine::ui::Text> valueLabel;

    void Start() override;
    // The next choice, applied and stored.
    void Next();
    std::optional<int> choice() const { return m_choice; }

private:
    void ShowChoice();
    std::optional<int> m_choice;
};

}  // namespace game
