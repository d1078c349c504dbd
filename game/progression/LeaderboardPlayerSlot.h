#pragma once
// One row of the leaderboard: rank, medal, flag, name, and on the player's row the score and a
// highlight. Built from the row template (the scene assembly wires the references).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/progression/LeaderboardData.h"

namespace game {

class LeaderboardPlayerSlot : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Text> m_RankTxt;
    engine::Ref<engine::ui::Image> m_FlagIcon;
    engine::Ref<engine::ui::Text> m_PlayerName;
    engine::Ref<engine::ui::Text> m_Score;
    engine::Ref<engine::ui::Image> m_Background;
    engine::Ref<engine::ui::Image> m_RankBackground;
    engine::Ref<engine::GameObject> m_Outline;
    engine::Ref<engine::ui::Image> m_Medal;
    std::vector<engine::Ref<engine::GameObject>> m_FXValidation;

    void Awake() override;

    void Initialize(engine::Vector2 _AnchoredPosition, int _Rank, const std::string& _Name,
                    const std::optional<std::string>& _Flag,
                    LeaderboardBackgroundColors _BackgroundColors, const std::string& _Medal,
                    bool _ShowScore, int _Score);
    void Refresh(int _Rank, LeaderboardBackgroundColors _BackgroundColors,
                 const std::string& _Medal);
    // Tweens the row to `_AnchoredPosition` over `_Duration` seconds (default ease), then calls
    // `OnComplete` (at once for a zero duration).
    void Move(engine::Vector2 _AnchoredPosition, float _Duration, std::function<void()> OnComplete);
    // Visible exactly when a sprite is given.
    void SetMedal(const std::string& _Medal);
    void UpdateScore(int score);
    void OnValidation();

    // The font a name needs: the CJK faces for kana, hangul and ideographs, else the Latin face
    // (which also covers Cyrillic). Names of any script meet on one board.
    static std::string FontKeyForName(const std::string& name);

    int Rank() const { return m_Rank; }
    // Also writes the rank text ("#" and the number).
    void SetRank(int rank);
    float Height() const;
    engine::Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(engine::Vector2 position);
    engine::ui::RectTransform* rectTransform() const { return m_RectTransform.get(); }

private:
    engine::Ref<engine::ui::RectTransform> m_RectTransform;
    int m_Rank = 0;
};

}  // namespace game
