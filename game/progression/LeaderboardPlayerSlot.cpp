/*
 * Shows one leaderboard row by writing rank, flag, name, colours, score and medal into its
 * widgets, and moves the row on request. Initialize sets the whole row, while Refresh changes only
 * what depends on the rank. Widgets that are not wired are skipped. Position and height go through
 * the RectTransform fetched in Awake; without it they read as zero and setting a position does
 * nothing.
 */
#include "game/progression/LeaderboardPlayerSlot.h"

#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"

namespace game {

void LeaderboardPlayerSlot::Awake() {
    m_RectTransform = gameObject().GetComponent<engine::ui::RectTransform>();
}

// Also run on recycled rows, so flag, medal and effects are switched off as well as on; otherwise
// the previous opponent's would remain. `_ShowScore` controls the outline too.
void LeaderboardPlayerSlot::Initialize(engine::Vector2 _AnchoredPosition, int _Rank,
                                       const std::string& _Name,
                                       const std::optional<std::string>& _Flag,
                                       LeaderboardBackgroundColors _BackgroundColors,
                                       const std::string& _Medal, bool _ShowScore, int _Score) {
    SetAnchoredPosition(_AnchoredPosition);
    SetRank(_Rank);
    if (m_FlagIcon) {
        m_FlagIcon->gameObject().SetActive(_Flag.has_value());
        if (_Flag) m_FlagIcon->SetSprite(*_Flag);
    }
    if (m_PlayerName) {
        m_PlayerName->SetFontKey(FontKeyForName(_Name));
        m_PlayerName->SetText(_Name);
    }
    if (m_Background) m_Background->SetColor(_BackgroundColors.backgroundColor);
    if (m_RankBackground) m_RankBackground->SetColor(_BackgroundColors.rankBackgroundColor);
    UpdateScore(_Score);
    if (m_Score) m_Score->gameObject().SetActive(_ShowScore);
    if (m_Outline) m_Outline->SetActive(_ShowScore);
    SetMedal(_Medal);
    for (auto& fx : m_FXValidation)
        if (fx) fx->SetActive(false);
}

// Decodes the UTF-8 by hand. Kana or hangul settles the font at once, while an ideograph is only
// remembered, because a Japanese name may open with ideographs and show its kana later.
std::string LeaderboardPlayerSlot::FontKeyForName(const std::string& name) {
    bool ideograph = false;
    for (size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        // A stray continuation byte counts as length 1, so the scan always advances.
        const size_t n = c < 0x80           ? 1
                         : (c >> 5) == 0x6  ? 2
                         : (c >> 4) == 0xE  ? 3
                         : (c >> 3) == 0x1E ? 4
                                            : 1;
        // Keeps the payload bits of the lead byte. For E3 81 82, n is 3 and the mask 0x0F, leaving
        // 3; the next bytes make 0xC1 and then 0x3042, which is kana.
        uint32_t cp = n == 1 ? c : c & (0x7Fu >> n);
        for (size_t k = 1; k < n && i + k < name.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(name[i + k]) & 0x3Fu);
        i += n;
        if ((cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0xFF66 && cp <= 0xFF9F)) return "ja";
        if ((cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0x1100 && cp <= 0x11FF) ||
            (cp >= 0x3130 && cp <= 0x318F))
            return "ko";
        // This range also spans kana and some hangul, so it has to be tested after them.
        if (cp >= 0x2E80 && cp <= 0x9FFF) ideograph = true;
    }
    return ideograph ? "sc" : "latin";
}

void LeaderboardPlayerSlot::Refresh(int _Rank, LeaderboardBackgroundColors _BackgroundColors,
                                    const std::string& _Medal) {
    SetRank(_Rank);
    if (m_Background) m_Background->SetColor(_BackgroundColors.backgroundColor);
    if (m_RankBackground) m_RankBackground->SetColor(_BackgroundColors.rankBackgroundColor);
    SetMedal(_Medal);
}

// The row's object is the tween's target, which lets the board stop a move through that object.
// MoveSlots relies on the immediate callback for its first step.
void LeaderboardPlayerSlot::Move(engine::Vector2 _AnchoredPosition, float _Duration,
                                 std::function<void()> OnComplete) {
    if (_Duration <= 0 || !m_RectTransform) {
        SetAnchoredPosition(_AnchoredPosition);
        if (OnComplete) OnComplete();
        return;
    }
    scene()
        .GetSystem<engine::Tweens>()
        .To([this] { return AnchoredPosition(); },
            [this](engine::Vector2 p) { SetAnchoredPosition(p); }, _AnchoredPosition, _Duration)
        .SetTarget(gameObject())
        .OnComplete(std::move(OnComplete));
}

void LeaderboardPlayerSlot::SetMedal(const std::string& _Medal) {
    if (!m_Medal) return;
    m_Medal->gameObject().SetActive(!_Medal.empty());
    if (!_Medal.empty()) m_Medal->SetSprite(_Medal);
}

void LeaderboardPlayerSlot::UpdateScore(int score) {
    if (m_Score) m_Score->SetText(std::to_string(score));
}

// The effects stay on until the next Initialize turns them off.
void LeaderboardPlayerSlot::OnValidation() {
    for (auto& fx : m_FXValidation)
        if (fx) fx->SetActive(true);
}

void LeaderboardPlayerSlot::SetRank(int rank) {
    m_Rank = rank;
    if (m_RankTxt) m_RankTxt->SetText("#" + std::to_string(rank));
}

float LeaderboardPlayerSlot::Height() const {
    return m_RectTransform ? m_RectTransform->rect().height : 0.0f;
}

engine::Vector2 LeaderboardPlayerSlot::AnchoredPosition() const {
    return m_RectTransform ? m_RectTransform->anchoredPosition() : engine::Vector2{};
}

void LeaderboardPlayerSlot::SetAnchoredPosition(engine::Vector2 position) {
    if (m_RectTransform) m_RectTransform->SetAnchoredPosition(position);
}

}  // namespace game
