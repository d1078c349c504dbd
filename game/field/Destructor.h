#pragma once
// A spinning hazard that destroys every ball touching it (tag "Destructor"); the central bar
// wipes it out when it reaches the destructor's row.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"

namespace game {

class Destructor : public engine::Behaviour {
public:
    static constexpr float kBarReach = 0.5f;

    float apparitionTime = 0;  // seconds of scale-in and scale-out
    float baseScale = 1;
    float rotationSpeed = 0;  // degrees per second about the view axis
    engine::Prefab destructorDestroyedFx;

    void ActivateDestru();
    void DeactivateDestru();
    void DestroyDestructor();

    void Update() override;

    std::string TweenId() const;
};

}  // namespace game
