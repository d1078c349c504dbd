#pragma once
// Physics layers and tags of the game scene.
#include <cstdint>

#include "engine/core/TagId.h"

namespace game {

inline constexpr int kLayerDefault = 0;
inline constexpr int kLayerWall = 8;        // side walls, central bar, end walls
inline constexpr int kLayerMulti = 9;       // gate triggers
inline constexpr int kLayerBall = 10;       // balls never collide with balls
inline constexpr int kLayerTrigger = 11;    // "PlayerWall", coins, grass
inline constexpr int kLayerObstacle = 12;   // destructible blocks, destructors
inline constexpr int kLayerShopStage = 20;  // the skin shop's previews: its own camera only

inline constexpr uint32_t LayerBit(int layer) {
    return 1u << static_cast<uint32_t>(layer);
}

namespace Tags {
inline constexpr const char* Ball = "Ball";
inline constexpr const char* Central = "Central";
inline constexpr const char* Wall = "Wall";
inline constexpr const char* EndWall = "EndWall";
inline constexpr const char* Destructor = "Destructor";
inline constexpr const char* PlayerWall = "PlayerWall";
}  // namespace Tags

// The same tags as ids, for the contact paths that run every physics step.
namespace TagIds {
inline constexpr uint64_t Central = engine::TagId(Tags::Central);
inline constexpr uint64_t Wall = engine::TagId(Tags::Wall);
inline constexpr uint64_t EndWall = engine::TagId(Tags::EndWall);
inline constexpr uint64_t Destructor = engine::TagId(Tags::Destructor);
inline constexpr uint64_t PlayerWall = engine::TagId(Tags::PlayerWall);
}  // namespace TagIds

}  // namespace game
