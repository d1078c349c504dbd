#pragma once
// The game's tuning table, shared assets and colour tables. Editor values are set by the scene
// assembly from assets/tuning; Initialisation() applies the remote economy and gate weights,
// builds the per-colour materials and sizes the ball pool from the quality rank.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Gradient.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/render/Material.h"
#include "game/common/GameContext.h"
#include "game/common/TuningData.h"
#include "game/match/Identity.h"
#include "game/quality/GameplayDeviceParameterData.h"

namespace engine {
class GameObject;
}

namespace game {

class Player;
class Ball;

class PrefAndConst : public engine::Behaviour {
public:
    // The ball shader's base-colour property.
    static constexpr const char* kBallColorProperty = "Color_A14C977B";
    static constexpr int kOpponentNameCount = 199;

    PrefAndConst();

    engine::Prefab ballPrefab;
    // The ball pool is filled up front (no building mid-volley in a window); headless matches
    // build balls as the volleys need them, most of the pool is never used.
    bool prewarmBallPool = true;
    engine::Prefab bubbleRVPrefab;
    engine::Prefab elementFlagPrefab;
    engine::Prefab bubbleExplosionFx;
    engine::Prefab mysteryRevelationFx;
    engine::Prefab coinFx;
    uint32_t wallLayer = 0;
    uint32_t multiLayer = 0;
    std::vector<MultiplicatorPalier> mutiplicatorsData;
    std::shared_ptr<engine::Material> skinMaterial;
    std::vector<ColorOrganizer> colorOrganizer;
    std::map<ColorName, ColorData> colorDictionary;
    float anglePerBall = 0;
    float addedSpeedToBall = 0;
    float TimeAddedSpeed = 0;
    float ballDecal = 0;
    float securityTime = 0;
    float defaulFixedDeltaTime = 0.02f;
    std::shared_ptr<engine::Material> bonusLevelMaterial;
    int priceBall = 10;
    int winGains = 10;
    int baseBalls = 3;
    int maxBallsPerPlayer = 0;
    int maxBallsIA = 0;
    int addBallEveryLevelIA = 1;
    int directionCheckNumber = 1;
    std::vector<std::string> allPlayerNames;
    int flagCount = 251;                 // entries of the flag table (engine/render FlagTable)
    std::vector<std::string> flagNames;  // the countries' names, in table order

    // Class-wide members, one set per scene (GameContext).
    struct Statics {
        std::vector<GameplayDeviceParameterData> s_GameplayDeviceParameterDatas;
    };
    static Statics& statics() { return ClassWide<Statics>(); }
    static std::vector<GameplayDeviceParameterData>& s_GameplayDeviceParameterDatas() {
        return statics().s_GameplayDeviceParameterDatas;
    }

    void Initialisation();
    void CreateColorDatas();
    void OnQualityChanged(int _QualityRank);
    void RefreshGameplayParameters(const GameplayDeviceParameterData& _Data);
    void RestartForGame() {}
    bool IsPointerOverUIObject() const;
    engine::Vector3 GoOnlyForward(const Player& target, engine::Vector3 dir) const;
    Identity GetRandomIdentity();
    void ChangeBallColor(Ball& target, ColorName color);
    void ChangeFxBallColor(engine::GameObject& fx, ColorName color);
    const ColorData* FindColor(ColorName color) const;

    void OnDestroy() override;

private:
    engine::ScopedHandler<int> m_qualityHandler;
};

}  // namespace game
