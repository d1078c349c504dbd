/*
 * Plays the win board: opponents' rows scroll down behind a still player's row, the new rank is
 * stored, and the rows are destroyed. Show fills the layout, then either waits briefly or runs
 * StartClimb, MoveSequence and ValidateClimb in turn; both ways end in OnBehaviourComplete, as
 * does an early close. m_Slots holds the opponents only, top to bottom, and the player's row is
 * kept apart in m_PlayerSlot. m_PlayerRank keeps the old rank throughout the climb, so the new one
 * is m_PlayerRank - m_RankStep.
 */
#include "game/progression/LeaderboardLayoutView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/Storage.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/match/GameManager.h"
#include "game/match/PrefAndConst.h"
#include "game/presentation/HapticManager.h"
#include "game/progression/RandomizePseudo.h"

namespace game {

using Tavory::Pattern::Random::RandomizePseudo;

namespace {
constexpr float kRankOneWait = 1.5f;
// Longer than kSettleSeconds, so the slide in SettleAtTheTop has ended before the delayed finish
// undoes it.
constexpr float kFinishDelay = 2.5f;
// Seconds of score count-up per place climbed: 150 places take 1.2 s.
constexpr float kCountUpPerPlace = 0.008f;
constexpr float kSettleSeconds = 0.35f;
}  // namespace

// Interpolates linearly between the start rank and 1. With a start of 25000 and a maxScore of
// 2000000, a score of 500000 gives t = 0.25 and 25000 - 24999 * 0.25 = 18750.25, so rank 18750.
int LeaderboardLayoutView::TargetRank(const LeaderboardRankData& data, int newScore) {
    const float t = std::clamp(
        static_cast<float>(newScore) / static_cast<float>(std::max(1, data.maxScore)), 0.0f, 1.0f);
    const float start = static_cast<float>(data.playerStartRank);
    return static_cast<int>(std::nearbyint(start + (1.0f - start) * t));
}

int LeaderboardLayoutView::RankStep(const LeaderboardRankData& data, int playerRank,
                                    int targetRank) {
    int step =
        std::abs(playerRank - targetRank);  // the player climbs even when the target is worse
    step = std::max(step, data.minRankStep);
    // The cap at playerRank - 1 comes after the minimum and overrides it: from rank 5 a minimum of
    // 12 still yields 4, which ends at rank 1. From rank 25000 towards 18750 the gap of 6250 is
    // cut to a maximum of 150.
    step = std::min({step, data.maxRankStep, playerRank - 1});
    return std::max(step, 0);
}

int LeaderboardLayoutView::ReadPlayerRank() {
    auto& prefs = scene().GetSystem<engine::Storage>().prefs();
    const int start = m_LeaderboardData.rankData.playerStartRank;
    const int stored = prefs.GetInt(kPlayerRankKey, start);
    // A lowered start rank also triggers the repair: a stored 20000 becomes 10000 once
    // playerStartRank is 10000. The clamp relies on a start of at least 1.
    const int rank = std::clamp(stored, 1, start);
    if (rank != stored) {
        engine::Log::Warning("Stored leaderboard rank " + std::to_string(stored) +
                             " is outside 1.." + std::to_string(start) + "; using " +
                             std::to_string(rank));
        prefs.SetInt(kPlayerRankKey, rank);
    }
    return rank;
}

void LeaderboardLayoutView::Show(int _PreviousScore, int _NewScore, const std::string& _PlayerName,
                                 std::function<void()> OnComplete) {
    if (m_showing) OnBehaviourComplete();  // a board still up is dropped, its callback run
    gameObject().SetActive(true);
    m_showing = true;
    // Set only after an earlier board has been dropped above, since that call runs and clears the
    // old callback.
    m_OnComplete = std::move(OnComplete);
    m_PlayerRank = ReadPlayerRank();
    if (m_FlagPool._flags.empty())
        if (const auto* gm = GameManager::instance().get(); gm && gm->prefScript)
            m_FlagPool = FlagPool::AllFlags(gm->prefScript->flagCount);
    FillLayout(_PreviousScore, _NewScore, _PlayerName);
}

// `y` counts downwards from the top, hence the negated anchored position. A null result makes
// FillLayout stop adding rows.
LeaderboardPlayerSlot* LeaderboardLayoutView::CreateRow(float y) {
    if (!m_SlotParent || !m_SlotPrefab.valid()) return nullptr;
    auto& go = scene().Instantiate(m_SlotPrefab, &m_SlotParent->transform());
    auto* slot = go.GetComponent<LeaderboardPlayerSlot>();
    if (!slot) {
        engine::Log::Error("Leaderboard: the row template has no LeaderboardPlayerSlot");
        scene().DestroyImmediate(&go);
        return nullptr;
    }
    slot->SetAnchoredPosition({0, -y});
    return slot;
}

std::string LeaderboardLayoutView::PlayerFlag() const {
    const auto* gm = GameManager::instance().get();
    return "flag/" + std::to_string(gm ? gm->flagNumber : GameManager::kDefaultFlag);
}

void LeaderboardLayoutView::InitializeOpponent(LeaderboardPlayerSlot& slot,
                                               engine::Vector2 position, int rank) {
    auto& rng = random();
    const std::string name = RandomizePseudo::GetRandomPseudo(rng, &m_PseudoPool, 1, -1);
    const auto flag = RandomizePseudo::GetRandomFlag(rng, &m_FlagPool);
    slot.Initialize(position, rank, name, flag, m_LeaderboardData.ColorsFor(rank, false),
                    m_LeaderboardData.MedalFor(rank), false, 0);
}

void LeaderboardLayoutView::FillLayout(int _PreviousScore, int _NewScore,
                                       const std::string& _PlayerName) {
    const auto& data = m_LeaderboardData;
    const int target = TargetRank(data.rankData, _NewScore);
    float h = 0;
    // Skipped ranks near the top are made up by extra rows below; the player's row is always
    // made, whatever its index.
    for (int i = 0; static_cast<int>(m_Slots.size()) < data.slotCount - 1 || !m_PlayerSlot; ++i) {
        // With index 3 and rank 25000 the rows run from 24997 to 25003. At rank 2 the values -1
        // and 0 are skipped, and the loop goes on to rank 7 to reach six opponents. At the
        // player's index this equals m_PlayerRank, which is at least 1, so that row is never
        // skipped.
        const int rank = m_PlayerRank + i - data.playerSlotIndex;
        if (rank <= 0) continue;
        LeaderboardPlayerSlot* slot = CreateRow(h);
        if (!slot) break;
        if (i == data.playerSlotIndex) {
            slot->Initialize({0, -h}, m_PlayerRank, _PlayerName, PlayerFlag(),
                             data.ColorsFor(m_PlayerRank, true), data.MedalFor(m_PlayerRank), true,
                             _NewScore);
            m_PlayerSlot = slot;
        } else {
            InitializeOpponent(*slot, {0, -h}, rank);
            m_Slots.emplace_back(slot);
        }
        h += slot->Height() + data.margin;
        if (m_SlotParent) m_SlotParent->SetSizeDelta({m_SlotParent->sizeDelta().x, h});
    }
    m_FocusShift = 0;
    // True when at least two rows are missing above the player, such as rank 2 with index 3. The
    // rows then start one step lower, and the shift is kept so that OnBehaviourComplete can take
    // it back.
    if (m_PlayerRank < data.playerSlotIndex && !m_Slots.empty() && m_SlotParent) {
        m_FocusShift = RowStep();
        m_SlotParent->SetAnchoredPosition(m_SlotParent->anchoredPosition() -
                                          engine::Vector2{0, m_FocusShift});
    }
    m_RankStep = RankStep(data.rankData, m_PlayerRank, target);
    auto& tweens = scene().GetSystem<engine::Tweens>();
    if (m_PlayerRank == 1 || !m_PlayerSlot || m_RankStep == 0) {
        tweens.DelayedCall(kRankOneWait, [this] { OnBehaviourComplete(); }).SetLink(gameObject());
        return;
    }
    StartClimb(_PreviousScore, _NewScore);
}

void LeaderboardLayoutView::StartClimb(int _PreviousScore, int _NewScore) {
    // The player's row leaves the scrolled rows for the board itself: drawn on top, kept still.
    auto& row = *m_PlayerSlot;
    const engine::Vector2 inBoard =
        row.AnchoredPosition() +
        (m_SlotParent ? m_SlotParent->anchoredPosition() : engine::Vector2{});
    // Must be read before SetParent, as it is the position the row has to keep on the canvas.
    const engine::Rect before =
        row.rectTransform() ? row.rectTransform()->canvasRect() : engine::Rect{};
    row.transform().SetParent(&transform(), false);
    row.transform().SetAsLastSibling();
    row.SetAnchoredPosition(inBoard);
    if (auto* rt = row.rectTransform()) {  // whatever lies between the board and the rows
        const engine::Rect after = rt->canvasRect();
        row.SetAnchoredPosition(inBoard + engine::Vector2{before.x - after.x, before.y - after.y});
    }
    // The row can be destroyed while a tween is waiting, so the callbacks hold a Ref and test it
    // before use.
    engine::Ref<LeaderboardPlayerSlot> player(&row);
    const float countUp = static_cast<float>(m_RankStep) * kCountUpPerPlace;
    engine::tween::DOScale(row.transform(), 1.1f, 0.2f)
        .OnComplete([this, player, _PreviousScore, _NewScore, countUp] {
            if (!player) return;
            auto score = std::make_shared<float>(static_cast<float>(_PreviousScore));
            scene()
                .GetSystem<engine::Tweens>()
                .To([score] { return *score; },
                    [score, player](float v) {
                        *score = v;
                        if (player) player->UpdateScore(static_cast<int>(std::nearbyint(v)));
                    },
                    static_cast<float>(_NewScore), countUp)
                .SetEase(engine::Ease::OutQuad)
                .SetLink(player->gameObject());
            StartSequence(MoveSequence());
        });
}

float LeaderboardLayoutView::RowStep() const {
    const float height = m_Slots.empty() || !m_Slots.front() ? 0.0f : m_Slots.front()->Height();
    return height + m_LeaderboardData.margin;
}

engine::Sequence LeaderboardLayoutView::MoveSequence() {
    co_await MoveSlots(m_Slots, m_RankStep);
    co_await engine::Wait(0.3f);
    std::vector<engine::Ref<LeaderboardPlayerSlot>> passed;
    // Rows at or below the new rank make room for the player. Climbing 12 places from 100 ends at
    // 88, so the opponent showing 88, now behind the player's row, has to move one step down.
    for (const auto& slot : m_Slots)
        if (slot && slot->Rank() >= m_PlayerRank - m_RankStep) passed.push_back(slot);
    co_await MoveSlots(passed, 1);
    if (!m_PlayerSlot) co_return;
    engine::tween::DOScale(m_PlayerSlot->transform(), 1.0f, 0.4f)
        .SetDelay(0.3f)
        .OnComplete([this, passed] { ValidateClimb(passed); });
}

void LeaderboardLayoutView::ValidateClimb(
    const std::vector<engine::Ref<LeaderboardPlayerSlot>>& passed) {
    HapticManager::Haptic(HapticForce::Heavy);
    const int rank = m_PlayerRank - m_RankStep;
    if (m_PlayerSlot) {
        m_PlayerSlot->Refresh(rank, m_LeaderboardData.ColorsFor(rank, true),
                              m_LeaderboardData.MedalFor(rank));
        m_PlayerSlot->OnValidation();
    }
    // Written before the finish delay, so closing the board during that delay keeps the new rank.
    scene().GetSystem<engine::Storage>().prefs().SetInt(kPlayerRankKey, rank);
    for (const auto& slot : passed) {
        if (!slot) continue;
        const int next = slot->Rank() + 1;
        slot->Refresh(next, m_LeaderboardData.ColorsFor(next, false),
                      m_LeaderboardData.MedalFor(next));
    }
    SettleAtTheTop();
    scene()
        .GetSystem<engine::Tweens>()
        .DelayedCall(kFinishDelay, [this] { OnBehaviourComplete(); })
        .SetLink(gameObject());
}

void LeaderboardLayoutView::SettleAtTheTop() {
    // Near the top there are no ranks left to scroll in, so a climb to the first places leaves
    // empty rows above; the board slides up to close them.
    if (!m_SlotParent || !m_PlayerSlot) return;
    const engine::Vector2 offset = m_SlotParent->anchoredPosition();
    // The player's row now lives in the board, so the rows' offset is taken off to compare it with
    // the others. If the highest row ends at -224, everything moves up by 224; within half a unit
    // of 0 nothing moves.
    float top = m_PlayerSlot->AnchoredPosition().y - offset.y;  // in the rows' own space
    for (const auto& slot : m_Slots)
        if (slot) top = std::max(top, slot->AnchoredPosition().y);
    if (top >= -0.5f) return;
    m_SettleShift = -top;
    engine::Ref<engine::ui::RectTransform> rows = m_SlotParent;
    auto& tweens = scene().GetSystem<engine::Tweens>();
    tweens
        .To([rows] { return rows ? rows->anchoredPosition() : engine::Vector2{}; },
            [rows](engine::Vector2 p) {
                if (rows) rows->SetAnchoredPosition(p);
            },
            offset + engine::Vector2{0, m_SettleShift}, kSettleSeconds)
        .SetLink(gameObject());
    // No longer a child of m_SlotParent, the player's row needs its own move by the same distance
    // and time.
    m_PlayerSlot->Move(m_PlayerSlot->AnchoredPosition() + engine::Vector2{0, m_SettleShift},
                       kSettleSeconds, {});
}

// `list` is a copy because landing reorders m_Slots, which can happen while the loop over the rows
// is still running.
engine::Sequence LeaderboardLayoutView::MoveSlots(
    std::vector<engine::Ref<LeaderboardPlayerSlot>> list, int loops) {
    const int maxStep = std::max(1, m_LeaderboardData.rankData.maxRankStep);
    const float maxDuration =
        0.1f -
        0.09f * std::clamp(static_cast<float>(loops) / static_cast<float>(maxStep), 0.0f, 1.0f);
    for (int i = 0; i < loops; ++i) {
        const float step = RowStep();
        // Starts at 0 and grows, so the scroll slows towards its end. With a maximum step of 150,
        // 150 loops stay below 0.01 s per step and 12 loops below 0.093 s. A single loop has
        // duration 0 and jumps.
        const float duration = maxDuration * static_cast<float>(i) / static_cast<float>(loops);
        // The recycle runs as the last row lands, inside the same frame, so the top row is never
        // drawn missing between two moves.
        auto done = std::make_shared<bool>(false);
        auto pending = std::make_shared<int>(0);
        auto land = [this, done] {
            HapticManager::Haptic(HapticForce::Light);
            SwitchLastSlotIndex();
            *done = true;
        };
        // Counted in full before any row moves: a zero-duration Move completes at once, and
        // counting along the way would land after the first row.
        for (const auto& slot : list)
            if (slot) ++*pending;
        // Without live rows no callback would ever set `done`, and the wait below would not end.
        if (*pending == 0) land();
        for (const auto& slot : list) {
            if (!slot) continue;
            slot->Move(slot->AnchoredPosition() - engine::Vector2{0, step}, duration,
                       [pending, land] {
                           if (--*pending == 0) land();
                       });
        }
        while (!*done) co_await engine::NextFrame();
    }
}

// Turns the bottom row into a new opponent above the first: with 97 on top it becomes 96. Once
// rank 1 is on top nothing is recycled, and the rows keep sliding down, leaving the space
// SettleAtTheTop closes.
void LeaderboardLayoutView::SwitchLastSlotIndex() {
    if (m_Slots.empty() || !m_Slots.front() || !m_Slots.back()) return;
    const int rank = m_Slots.front()->Rank() - 1;
    if (rank <= 0) return;
    engine::Ref<LeaderboardPlayerSlot> last = m_Slots.back();
    const engine::Vector2 above = m_Slots.front()->AnchoredPosition() +
                                  engine::Vector2{0, last->Height() + m_LeaderboardData.margin};
    // Stops any move still aimed at the old place before the row is put at the top.
    scene().GetSystem<engine::Tweens>().Kill(last->gameObject());
    InitializeOpponent(*last, above, rank);
    m_Slots.pop_back();
    m_Slots.insert(m_Slots.begin(), last);
}

void LeaderboardLayoutView::OnDisable() {
    // The win card can close mid-climb (a restart from the testers' slider, a scripted run):
    // the climb ends with it. Otherwise the rows' tweens go on and start the next step on a
    // hidden board, and the half-played board stays up for the next win.
    if (!m_showing || gameObject().destroyPending() || scene().quitting()) return;
    OnBehaviourComplete();
}

void LeaderboardLayoutView::OnBehaviourComplete() {
    if (!m_showing) return;
    // Cleared before SetActive(false), which can lead back here through OnDisable.
    m_showing = false;
    StopAllSequences();
    // The end of a scale tween on this transform starts the next phase of the climb, so it must
    // not fire after the board is closed.
    if (m_PlayerSlot) scene().GetSystem<engine::Tweens>().Kill(m_PlayerSlot->transform());
    gameObject().SetActive(false);
    if (m_SlotParent)
        m_SlotParent->SetAnchoredPosition(m_SlotParent->anchoredPosition() +
                                          engine::Vector2{0, m_FocusShift - m_SettleShift});
    m_FocusShift = 0;
    m_SettleShift = 0;
    for (auto& slot : m_Slots)
        if (slot) scene().Destroy(&slot->gameObject());
    if (m_PlayerSlot) scene().Destroy(&m_PlayerSlot->gameObject());
    m_Slots.clear();
    m_PlayerSlot.reset();
    // Moved out and run last, so the callback may call Show again without its new state being
    // wiped here.
    auto done = std::move(m_OnComplete);
    m_OnComplete = nullptr;
    if (done) done();
}

}  // namespace game
