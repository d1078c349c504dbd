#pragma once
// Hides its object in the build made for the Chinese market (decided on its first frame).
#include "engine/core/Component.h"

namespace game {

class ChinaAppHideObject : public engine::Behaviour {
public:
    void Start() override;
};

}  // namespace game
