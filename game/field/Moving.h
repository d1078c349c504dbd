#pragma once
// Shuttles its object sideways between the walls, leg after leg, half a unit short of each wall.
// Added at run time to gates and destructors; removes itself when its object is disabled.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/common/Layers.h"

namespace game {

class Moving : public engine::Behaviour {
public:
    float speed = 1;  // units per second; the remote obstacleSpeed on the first frame
    engine::Vector3 start;
    engine::Vector3 end;
    int sens = 1;  // +1 right, -1 left
    int securityCounter = 0;

    void Start() override;
    void OnDisable() override;

    void Initialisation();
    // Plans and starts one leg; also the completion callback of each leg.
    void DetermineDestinationAndTweenTo();
    // Stops the shuttle, puts the object back at the start of its leg and removes this component.
    void Ends();

    std::string TweenId() const;

private:
    bool m_planned = false;  // `start` holds a real leg start
    bool m_ended = false;
    uint32_t m_wallMask = LayerBit(kLayerWall);  // the tuning table's, taken at initialisation
};

}  // namespace game
