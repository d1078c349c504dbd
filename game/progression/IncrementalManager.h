#pragma once
// Owns the upgrade records (ball count, ball speed, offline earnings), sells or grants their
// next levels, announces every change, and turns the time the game was closed into coins once
// per launch. With the remote switch `incremental` off it deactivates its object on creation
// and does nothing at all: no keys read or written, no events.
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/SingletonMB.h"
#include "engine/platform/SystemClock.h"
#include "game/common/GameContext.h"
#include "game/common/StoredKeys.h"
#include "game/progression/IncrementalData.h"
#include "game/progression/IncrementalMessages.h"

namespace game {

class IncrementalOfflineEarningsData;

class IncrementalManager final : public Tavory::Pattern::SingletonMB<IncrementalManager> {
public:
    // The key-value store's key of the last quit time, as text in the device culture.
    static constexpr const char* kQuitTimeKey = StoredKeys::kIncrementalQuitTime;

    // Class-wide events (every manager of the scene shares them), one set per scene (GameContext).
    struct Statics {
        // Once, on the first frame.
        engine::Event<const std::vector<IncrementalViewValuesData>&>
            EventOnIncrementalDataInitialization;
        // By every RefreshData.
        engine::Event<const std::vector<IncrementalUpgradeValuesData>&>
            EventOnIncrementalDataUpdate;
        // After every upgrade.
        engine::Event<> EventOnUpgrade;
        // At most once per launch, on the first frame: the coins earned while away and the
        // video claim's multiplier.
        engine::Event<double, int> EventOnOfflineEarnings;
        // Kinds without a record already warned about (once per game).
        std::set<EIncrementalType> warnedMissing;
        // The remote switch as the game scene first read it (see Enabled).
        std::optional<bool> enabled;
    };
    static Statics& statics() { return ClassWide<Statics>(); }
    static auto& EventOnIncrementalDataInitialization() {
        return statics().EventOnIncrementalDataInitialization;
    }
    static auto& EventOnIncrementalDataUpdate() { return statics().EventOnIncrementalDataUpdate; }
    static engine::Event<>& EventOnUpgrade() { return statics().EventOnUpgrade; }
    static engine::Event<double, int>& EventOnOfflineEarnings() {
        return statics().EventOnOfflineEarnings;
    }

    // Whether the upgrades are in this game: the remote switch `incremental` as it stood when
    // the game scene was assembled (LatchEnabled), so a remote answer arriving during the build
    // cannot leave the manager on and its buttons off, or the other way round. Before any
    // latch (no game scene), the switch as it is.
    static bool Enabled();
    static bool LatchEnabled();

    // Editor list, one per kind, in button order.
    std::vector<std::shared_ptr<IncrementalConfig>> m_IncrementalConfigs;

    // The first record's value / per-cycle maximum of that kind; 0 (logged once) when the kind
    // has no record.
    float GetValue(EIncrementalType _Type) const;
    float GetMaxValue(EIncrementalType _Type) const;
    // Buys (coins) or grants (`_RV`) the next level. Affordability is the button's business.
    void UpgradeValue(EIncrementalType _Type, bool _RV);
    // Recomputes and announces the buttons' states from the coins shown by the money counter.
    void RefreshData();
    // Once per launch: the absence since the stored quit time, paid as offline earnings.
    void ProcessOfflineEarnings();
    // Look checks: announces the earnings of an absence of `elapsedSeconds` as a launch would.
    void PoseOfflineEarnings(double elapsedSeconds);

    const std::vector<std::unique_ptr<IncrementalData>>& datas() const {
        return m_IncrementalDatas;
    }
    IncrementalData* Find(EIncrementalType _Type) const;
    engine::LocalDateTime lastQuitTime() const { return m_LastQuitTime; }

    void Awake() override;
    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;

protected:
    void OnDestroySpecific() override;

private:
    void OnInitializationEnd();
    void StoreQuitTime();
    void PayAbsence(double elapsedSeconds);
    engine::LocalDateTime Now();
    bool VideoReady();

    std::vector<std::unique_ptr<IncrementalData>> m_IncrementalDatas;
    engine::LocalDateTime m_LastQuitTime{};
    bool m_active = false;
    engine::Event<>::Token m_refreshToken = 0;
    std::optional<uint64_t> m_videoLoadedToken;
};

}  // namespace game
