#pragma once
// Lays copies of a template object out on a jittered grid (the coins of the bonus levels).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"

namespace game {

class ObjectGenerator : public engine::Behaviour {
public:
    engine::Prefab objectPrefab;
    engine::Vector3 random;  // largest random offset per axis
    float spaceBetweenX = 1;
    float spaceBetweenY = 1;
    float xSize = 0;
    float ySize = 0;
    engine::Vector3 rotation;  // largest random rotation per axis, degrees
    engine::Ref<engine::Transform> container;

    void GenerateObjects();
    void DestroyObjects();
};

}  // namespace game
