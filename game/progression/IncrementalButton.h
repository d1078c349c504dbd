#pragma once
// One upgrade button of the main menu: the kind's icon and colours, a title with the level it
// will buy, and either the price in coins or a video icon. Fed by IncrementalView.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progression/IncrementalMessages.h"

namespace game {

class IncrementalButton : public engine::Behaviour {
public:
    // Editor references and values.
    engine::Ref<engine::ui::Image> m_Icon;
    engine::Ref<engine::ui::Image> m_Background;
    engine::Ref<engine::ui::Image> m_Shadow;
    engine::Ref<engine::ui::Text> m_LevelText;
    engine::Ref<engine::ui::Text> m_PriceText;
    engine::Ref<engine::GameObject> m_RVIcon;
    engine::Ref<engine::GameObject> m_PriceParent;
    engine::Ref<engine::ui::Button> m_Button;
    engine::Color m_UninteractableBackgroundColor{0.55f, 0.58f, 0.63f, 1};
    engine::Color m_UninteractableShadowColor{0.36f, 0.39f, 0.44f, 1};

    EIncrementalType Type() const { return m_Type; }
    bool rvState() const { return m_RVState; }

    void Initialize(const IncrementalViewValuesData& data);
    void RefreshUpgradeData(const IncrementalUpgradeValuesData& data);
    void RefreshButton(bool _RV, bool _Interactable);
    // The press: buys with coins, or asks for the kind's video and is granted on success.
    void Upgrade();

    // "BALLSCOUNTRVIncrementalUpgrade".
    static std::string Placement(EIncrementalType type);

private:
    EIncrementalType m_Type = EIncrementalType::BALLSCOUNT;
    bool m_RVState = false;
    std::string m_TitlePrefix;
    engine::Color m_InteractableBackgroundColor = engine::Color::white();
    engine::Color m_InteractableShadowColor = engine::Color::black();
};

}  // namespace game
