#pragma once
// The simulated leaderboard of the win menu: the player's row among generated opponents,
// built from the player's total score and stored rank. After a win the player's row climbs a
// number of places while the other rows scroll past, and the new rank is stored. Nothing goes
// to or comes from a server. The board exists only while shown: Show builds it and the end of
// the climb destroys it. Main thread, scaled game time.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/RectTransform.h"
#include "game/presentation/FlagPool.h"
#include "game/progression/LeaderboardData.h"
#include "game/progression/LeaderboardPlayerSlot.h"
#include "game/progression/PseudoPool.h"

namespace game {

class LeaderboardLayoutView : public engine::Behaviour {
public:
    static constexpr const char* kPlayerRankKey = "LeaderboardPlayerRank";

    engine::Ref<engine::ui::RectTransform> m_SlotParent;  // the opponents' rows
    engine::Prefab m_SlotPrefab;                          // a row with a LeaderboardPlayerSlot
    LeaderboardData m_LeaderboardData;
    Tavory::Pattern::Random::PseudoPool m_PseudoPool;
    FlagPool m_FlagPool;
    std::vector<engine::Ref<LeaderboardPlayerSlot>> m_Slots;  // top to bottom
    engine::Ref<LeaderboardPlayerSlot> m_PlayerSlot;
    int m_PlayerRank = 0;

    // Builds the board and plays the climb; `OnComplete` runs once it is over and the board is
    // hidden.
    void Show(int _PreviousScore, int _NewScore, const std::string& _PlayerName,
              std::function<void()> OnComplete);

    // Rank the total score aims at: from the start rank at 0 to rank 1 at maxScore.
    static int TargetRank(const LeaderboardRankData& data, int newScore);
    // Places climbed per win: at least the minimum step, at most the maximum and never past 1.
    static int RankStep(const LeaderboardRankData& data, int playerRank, int targetRank);
    // The stored rank, repaired (with a warning, and stored back) when outside 1..start rank.
    int ReadPlayerRank();

    bool showing() const { return m_showing; }
    int rankStep() const { return m_RankStep; }

    void OnDisable() override;

private:
    void FillLayout(int _PreviousScore, int _NewScore, const std::string& _PlayerName);
    LeaderboardPlayerSlot* CreateRow(float y);
    std::string PlayerFlag() const;
    void StartClimb(int _PreviousScore, int _NewScore);
    engine::Sequence MoveSequence();
    engine::Sequence MoveSlots(std::vector<engine::Ref<LeaderboardPlayerSlot>> list, int loops);
    void ValidateClimb(const std::vector<engine::Ref<LeaderboardPlayerSlot>>& passed);
    void SwitchLastSlotIndex();
    void SettleAtTheTop();
    void InitializeOpponent(LeaderboardPlayerSlot& slot, engine::Vector2 position, int rank);
    float RowStep() const;
    void OnBehaviourComplete();

    std::function<void()> m_OnComplete;
    float m_FocusShift = 0;
    float m_SettleShift = 0;
    int m_RankStep = 0;
    bool m_showing = false;
};

}  // namespace game
