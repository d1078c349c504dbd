/*
 * Turns the configured upgrade kinds into live records, sells or grants their levels and works out
 * the coins for the time the game was closed. Awake builds the records and subscribes to counter
 * refreshes and video loads; Start announces the button layout, then the button states, and
 * settles the absence last. Later changes run through RefreshData, which recomputes the whole list
 * of button states and sends it to the listeners. The flag m_active is raised only when the
 * latched switch is on, and the methods that write preferences or announce something test it
 * first.
 */
#include "game/progression/IncrementalManager.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/CultureDateFormat.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Storage.h"
#include "game/framework/CollectibleCounter.h"
#include "game/match/GameManager.h"
#include "game/match/MenuManager.h"
#include "game/match/RemoteConfigLoader.h"
#include "game/progression/IncrementalOfflineEarningsData.h"
#include "sdk/Sdk.h"

namespace game {

using Tavory::Meta::Collectibles::CollectibleCounter;

// The latched answer wins once it exists; before that, two calls can differ if the remote setting
// changes between them.
bool IncrementalManager::Enabled() {
    const auto& latched = statics().enabled;
    return latched ? *latched : RemoteConfigLoader::RemoteSettings().incremental;
}

// The first call fixes the answer for this set of statics. A switch latched as false stays false
// here even if the remote setting later reads true.
bool IncrementalManager::LatchEnabled() {
    auto& latched = statics().enabled;
    if (!latched) latched = RemoteConfigLoader::RemoteSettings().incremental;
    return *latched;
}

void IncrementalManager::Awake() {
    if (!LatchEnabled()) {
        gameObject().SetActive(false);
        return;
    }
    m_active = true;
    std::set<EIncrementalType> seen;
    for (const auto& config : m_IncrementalConfigs) {
        if (!config) continue;
        // A repeated kind still gets a record and its own entry in the announcements. Find stops
        // at the earliest record, so value reads and upgrades go to that one.
        if (!seen.insert(config->type).second)
            engine::Log::Warning("Upgrade kind " + std::string(ToString(config->type)) +
                                 " is configured twice; the first one is used");
        // The config's class, not its `type` field, picks the record class. PayAbsence depends on
        // this when it casts the record it finds.
        if (auto offline =
                std::dynamic_pointer_cast<const IncrementalOfflineEarningsConfig>(config))
            m_IncrementalDatas.push_back(std::make_unique<IncrementalOfflineEarningsData>(offline));
        else
            m_IncrementalDatas.push_back(std::make_unique<IncrementalData>(config));
    }
    // The handler captures `this`, so the token is kept for OnDestroySpecific to remove it before
    // the manager goes away.
    m_refreshToken = CollectibleCounter::EventOnRefresh().Add([this] { RefreshData(); });
    // A video that finishes loading can turn a button into a video offer.
    m_videoLoadedToken =
        sdk::Sdk::Get(scene()).SubscribeRewardedVideoLoaded([this](bool) { RefreshData(); });
}

// The views subscribe in their Awake, so announcing from here rather than from Awake lets them
// hear the first events.
void IncrementalManager::Start() {
    if (!m_active) return;
    OnInitializationEnd();
    ProcessOfflineEarnings();
}

void IncrementalManager::OnInitializationEnd() {
    std::vector<IncrementalViewValuesData> views;
    views.reserve(m_IncrementalDatas.size());
    for (const auto& data : m_IncrementalDatas)
        views.push_back({data->Config().type, data->Config().viewConfig});
    // The layout goes out before the states, so that the buttons are set up when RefreshData sends
    // their prices and levels.
    EventOnIncrementalDataInitialization().Invoke(views);
    RefreshData();
}

// Searches in config order. The manager keeps ownership of the returned record; null means that
// the kind has no record.
IncrementalData* IncrementalManager::Find(EIncrementalType _Type) const {
    for (const auto& data : m_IncrementalDatas)
        if (data->Config().type == _Type) return data.get();
    return nullptr;
}

namespace {
void WarnMissing(EIncrementalType type) {
    // `insert` reports whether the kind is new, so a value read over and over logs a single
    // warning for its kind.
    if (IncrementalManager::statics().warnedMissing.insert(type).second)
        engine::Log::Warning("No upgrade of kind " + std::string(ToString(type)) +
                             " is configured; its value reads as 0");
}
}  // namespace

float IncrementalManager::GetValue(EIncrementalType _Type) const {
    if (const IncrementalData* data = Find(_Type)) return data->Value();
    WarnMissing(_Type);
    return 0;
}

float IncrementalManager::GetMaxValue(EIncrementalType _Type) const {
    if (const IncrementalData* data = Find(_Type)) return data->Config().maxValue;
    WarnMissing(_Type);
    return 0;
}

bool IncrementalManager::VideoReady() {
    return sdk::Sdk::Get(scene()).IsRewardedVideoAvailable(true);
}

// Rebuilds the entries of all kinds, because one change in coins can alter what several buttons
// can afford. Without a game manager, menu or money counter the coins read as 0.
void IncrementalManager::RefreshData() {
    if (!m_active) return;
    GameManager* gm = GameManager::instance().get();
    const double coins =
        gm && gm->menuScript && gm->menuScript->monay ? gm->menuScript->monay->amountValue() : 0.0;
    const bool ready = VideoReady();
    std::vector<IncrementalUpgradeValuesData> entries;
    entries.reserve(m_IncrementalDatas.size());
    for (const auto& data : m_IncrementalDatas) {
        IncrementalUpgradeValuesData e;
        e.type = data->Config().type;
        e.price = static_cast<float>(data->Price());
        e.level = data->Level();
        e.isRV = data->IsRV(coins, ready);
        // A video offer is pressable whatever the coins. With 50 coins and a price of 80, the
        // button is enabled only if isRV is true.
        e.interactable = coins >= static_cast<double>(data->Price()) || e.isRV;
        entries.push_back(e);
    }
    if (!EventOnIncrementalDataUpdate().empty()) EventOnIncrementalDataUpdate().Invoke(entries);
}

void IncrementalManager::UpgradeValue(EIncrementalType _Type, bool _RV) {
    if (!m_active) return;
    IncrementalData* data = Find(_Type);
    if (!data) {
        WarnMissing(_Type);
        return;
    }
    // The coins are taken before the level rises, because the Refresh below replaces Price() with
    // the price of the level after. A price of 100 is passed on as -100; a granted level skips the
    // payment.
    if (!_RV)
        if (GameManager* gm = GameManager::instance().get()) gm->ChangeMonay(-data->Price());
    data->SetLevel(data->Level() + 1);
    // Refresh computes from the current level, so it has to follow SetLevel. Listeners of
    // EventOnUpgrade then already read the new price and value.
    data->Refresh();
    EventOnUpgrade().Invoke();
    RefreshData();
}

// ---------------------------------------------------------------- offline earnings

engine::LocalDateTime IncrementalManager::Now() {
    return scene().GetSystem<engine::Platform>().clock().Now();
}

// Gaining and losing focus both move m_LastQuitTime, but only losing it writes to the preferences.
// The time of leaving is thus recorded even if no quit callback follows.
void IncrementalManager::OnApplicationFocus(bool hasFocus) {
    if (!m_active) return;
    m_LastQuitTime = Now();
    if (!hasFocus) StoreQuitTime();
}

void IncrementalManager::OnApplicationQuit() {
    SingletonMB::OnApplicationQuit();
    if (!m_active) return;
    m_LastQuitTime = Now();
    StoreQuitTime();
}

// Writes with the device culture's format, the same way ProcessOfflineEarnings builds the format
// it parses with. The two must stay in step, or the stored text becomes unreadable at the next
// launch.
void IncrementalManager::StoreQuitTime() {
    auto& platform = scene().GetSystem<engine::Platform>();
    const engine::CultureDateFormat format(platform.dateCulture());
    scene().GetSystem<engine::Storage>().prefs().SetString(kQuitTimeKey,
                                                           format.Format(m_LastQuitTime));
}

void IncrementalManager::ProcessOfflineEarnings() {
    if (!m_active) return;
    auto& platform = scene().GetSystem<engine::Platform>();
    const engine::CultureDateFormat format(platform.dateCulture());
    const engine::LocalDateTime now = Now();
    // On a first launch the key is absent and the default is the current time, so the absence
    // comes out at about zero.
    const std::string text =
        scene().GetSystem<engine::Storage>().prefs().GetString(kQuitTimeKey, format.Format(now));
    const auto quit = format.Parse(text);
    if (!quit) {
        // Unreadable text says nothing about how long the game was closed: pay nothing rather
        // than the longest absence.
        engine::Log::Warning("Stored quit time \"" + text.substr(0, 64) +
                             "\" is not a date and time of culture " + format.name() +
                             "; no offline earnings this time");
        return;
    }
    m_LastQuitTime = *quit;
    // The absence is paid now: a scene reload or a crash later in this session must not pay it
    // again, and time spent playing is no absence.
    scene().GetSystem<engine::Storage>().prefs().SetString(kQuitTimeKey, format.Format(now));
    // `now` was read once and also stored above, so this absence ends where the next one can begin
    // at the earliest.
    PayAbsence(std::chrono::duration<double>(now - m_LastQuitTime).count());
}

void IncrementalManager::PayAbsence(double elapsedSeconds) {
    // The cast gives null both for a kind without a record and for a record of the plain class; in
    // either case nothing is announced.
    auto* offline =
        dynamic_cast<IncrementalOfflineEarningsData*>(Find(EIncrementalType::OFFLINEEARNINGS));
    if (!offline) return;
    const auto& config = offline->OfflineConfig();
    // A clock set back gives a negative absence, below any minimum: nothing is earned.
    if (elapsedSeconds < static_cast<double>(config.minOfflineEarningsSeconds)) return;
    // At 0.5 coins per second, 600 seconds earn 300 coins; with a cap of 200, the amount announced
    // is 200.
    const float earned = static_cast<float>(elapsedSeconds * static_cast<double>(offline->Value()));
    // std::clamp requires its upper bound not to be below the lower one, so a negative cap is
    // raised to 0 first.
    const float amount = std::clamp(earned, 0.0f, std::max(0.0f, offline->CapValue()));
    engine::Log::Info(fmt::format("Offline earnings: {:.0f} s away, {:.1f} coins (cap {:.0f})",
                                  elapsedSeconds, amount, offline->CapValue()));
    // No coins are credited here: the amount is only announced, and the popup adds it to the
    // balance when the player claims.
    if (!EventOnOfflineEarnings().empty()) EventOnOfflineEarnings().Invoke(amount, config.rvFactor);
}

// Neither reads nor stores a quit time, so posing an absence leaves the real one untouched.
void IncrementalManager::PoseOfflineEarnings(double elapsedSeconds) {
    if (m_active) PayAbsence(elapsedSeconds);
}

void IncrementalManager::OnDestroySpecific() {
    // The class-wide events end with the manager.
    Statics& events = statics();
    events.EventOnIncrementalDataInitialization.Clear();
    events.EventOnIncrementalDataUpdate.Clear();
    events.EventOnUpgrade.Clear();
    events.EventOnOfflineEarnings.Clear();
    // The two subscriptions are made only by an Awake that found the switch on, so an inactive
    // manager has nothing to remove. The latch and the warned kinds stay in the statics.
    if (!m_active) return;
    CollectibleCounter::EventOnRefresh().Remove(m_refreshToken);
    if (m_videoLoadedToken)
        if (auto* sdk = scene().FindSystem<sdk::Sdk>())
            sdk->UnsubscribeRewardedVideoLoaded(*m_videoLoadedToken);
}

}  // namespace game
