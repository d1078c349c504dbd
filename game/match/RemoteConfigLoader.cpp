/*
 * Fills the class-wide settings once the SDK is ready and then tells listeners through
 * OnInitFinishedEvent. Awake starts a race between the SDK's answer and EmergencyDelay, and
 * whichever comes first disarms the other: the answer stops the timer, the timer removes the
 * subscription.
 */
#include "game/match/RemoteConfigLoader.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/serial/JsonFields.h"
#include "sdk/Sdk.h"

namespace game {

namespace {

// The SDK's item for a record, or the record's defaults when it has none.
template <class Record>
Record RemoteItem(const sdk::Sdk& sdk) {
    // Starting from a new record means that no value of an earlier configuration survives.
    Record record;
    if (const nlohmann::json* item = sdk.GetRemoteItem(Record::kRecordName)) {
        engine::JsonReader reader(*item, Record::kRecordName);
        record.Read(reader);
    }
    return record;
}

template <class Record>
void TakeDebug(const std::optional<Record>& debug, Record& field) {
    // An unset override leaves the field at its current value; the SDK's item is not consulted for
    // it.
    if (debug) field = *debug;
}

}  // namespace

void RemoteConfigLoader::Awake() {
    auto& sdk = sdk::Sdk::Get(scene());
    m_initToken = sdk.initFinished.Add([this] { OnInitFinished(); });
    StartSequence(EmergencyDelay(kEmergencyDelaySeconds));
    if (!gameObject().transform().parent()) scene().DontDestroyOnLoad(gameObject());
    // Created after the SDK already answered: nothing is coming, take its values now.
    if (sdk.initialized()) OnInitFinished();
}

void RemoteConfigLoader::OnDestroy() {
    Unsubscribe();
}

void RemoteConfigLoader::Unsubscribe() {
    // The token marks a live subscription, so OnDestroy after an expired delay does nothing here.
    if (!m_initToken) return;
    if (auto* sdk = scene().FindSystem<sdk::Sdk>()) sdk->initFinished.Remove(*m_initToken);
    m_initToken.reset();
}

void RemoteConfigLoader::OnInitFinished() {
    // Cancels EmergencyDelay, which would otherwise raise the event a second time.
    StopAllSequences();
    // The values must be in place before the event, since listeners may read them at once.
    InitABTestValues();
    OnInitFinishedEvent().Invoke();
}

void RemoteConfigLoader::InitABTestValues() {
    if (useDebug) {
        TakeDebug(_scriptableRemoteConfigSettings, RemoteSettings());
        TakeDebug(_scriptableRemoteConfigBalancing, RemoteBalancing());
        TakeDebug(_scriptableRemoteConfigBonusLevel, RemoteBonusLevel());
        TakeDebug(_scriptableRemoteConfigFTUE, remoteFTUE());
        return;
    }
    const auto& sdk = sdk::Sdk::Get(scene());
    RemoteSettings() = RemoteItem<RemoteConfigSettings>(sdk);
    RemoteBalancing() = RemoteItem<RemoteConfigBalancing>(sdk);
    RemoteBonusLevel() = RemoteItem<RemoteSettingBonusLevel>(sdk);
    remoteFTUE() = RemoteItem<RemoteSettingFTUE>(sdk);
}

engine::Sequence RemoteConfigLoader::EmergencyDelay(float seconds) {
    co_await engine::WaitRealtime(seconds);
    Unsubscribe();  // a late answer changes nothing
    OnInitFinishedEvent().Invoke();
}

}  // namespace game
