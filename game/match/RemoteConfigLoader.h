#pragma once
// Holds the remote settings for the whole run. They start at their built-in defaults; when the
// SDK reports its initialisation finished, each record is replaced by the SDK's item (or a
// default record when it has none). If the SDK has not answered after 5 real seconds, the
// defaults stay for the rest of the run and a later answer is ignored.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Sequence.h"
#include "game/common/GameContext.h"
#include "game/common/RemoteConfig.h"

namespace game {

class RemoteConfigLoader : public engine::Behaviour {
public:
    // Class-wide members, one set per scene (GameContext).
    struct Statics {
        RemoteConfigSettings RemoteSettings;
        RemoteConfigBalancing RemoteBalancing;
        RemoteSettingBonusLevel RemoteBonusLevel;
        RemoteSettingFTUE remoteFTUE;
        engine::Event<> OnInitFinishedEvent;
    };
    static Statics& statics() { return ClassWide<Statics>(); }
    static RemoteConfigSettings& RemoteSettings() { return statics().RemoteSettings; }
    static RemoteConfigBalancing& RemoteBalancing() { return statics().RemoteBalancing; }
    static RemoteSettingBonusLevel& RemoteBonusLevel() { return statics().RemoteBonusLevel; }
    static RemoteSettingFTUE& remoteFTUE() { return statics().remoteFTUE; }
    // Raised once the settings are final for this run (remote values in, or the delay expired).
    static engine::Event<>& OnInitFinishedEvent() { return statics().OnInitFinishedEvent; }

    static constexpr float kEmergencyDelaySeconds = 5;

    // Developer override: with useDebug, each record that is set here replaces its class-wide
    // field instead of the SDK's item.
    bool useDebug = false;
    std::optional<RemoteConfigSettings> _scriptableRemoteConfigSettings;
    std::optional<RemoteConfigBalancing> _scriptableRemoteConfigBalancing;
    std::optional<RemoteSettingBonusLevel> _scriptableRemoteConfigBonusLevel;
    std::optional<RemoteSettingFTUE> _scriptableRemoteConfigFTUE;

    void Awake() override;
    void OnDestroy() override;

    // The SDK's initialisation-finished handler.
    void OnInitFinished();
    // Waits `seconds` of real time, then gives up on the SDK.
    engine::Sequence EmergencyDelay(float seconds);

private:
    void InitABTestValues();
    void Unsubscribe();

    std::optional<engine::Event<>::Token> m_initToken;
};

}  // namespace game
