#pragma once
// The fixed part of the game scene's field: walls, end walls, the two "PlayerWall" triggers,
// both cannons, the central bar with its two looks, and the templates of the ball and of the
// pooled effects. Levels add their own gates and obstacles on top.
#include <memory>

#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Scene;
class BoxCollider2D;
}  // namespace engine

namespace game {

struct Tuning;
class Player;
class PlayerSkinData;

// The database's labels of the two skin categories.
inline constexpr int kCannonSkinLabel = 3;
inline constexpr int kBallSkinLabel = 4;

struct FieldRefs {
    engine::Ref<Player> player;
    engine::Ref<Player> ia;
    engine::Ref<engine::BoxCollider2D> bar;
    engine::Ref<engine::GameObject> barFlat;
    engine::Ref<engine::GameObject> cylinder;
    engine::Ref<engine::GameObject> freezeFx;
    engine::Ref<engine::GameObject> winFx;
};

namespace field {
inline constexpr float kWallX = 3.4f;     // inner face of the side walls
inline constexpr float kEndWallY = 8.6f;  // inner face of the end walls
inline constexpr float kSpawnY = 7.0f;    // cannons' spawn points at ±this
inline constexpr float kNetY = 5.5f;      // nets at ±this
inline constexpr float kBarHalfWidth = 2.6f;
inline constexpr float kBarHeight = 0.36f;
}  // namespace field

// `sides` dresses both cannons' skins and every ball.
FieldRefs BuildField(engine::Scene& scene, const Tuning& tuning,
                     const std::shared_ptr<PlayerSkinData>& sides);
engine::Prefab MakeBallPrefab(const Tuning& tuning, std::shared_ptr<PlayerSkinData> sides);
// The two sides' colours (cannon and ball materials, ball trails).
std::shared_ptr<PlayerSkinData> MakeSideLooks();
engine::Prefab MakeExplosionFxPrefab();
engine::Prefab MakeMultiFxPrefab();
engine::Prefab MakeCoinPrefab(const Tuning& tuning);
engine::Prefab MakeCoinFxPrefab();
engine::Prefab MakeBubblePrefab();
engine::Prefab MakeBubbleBurstPrefab();

}  // namespace game
