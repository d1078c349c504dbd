#pragma once
// Keeps a screen's content full-screen in a tall window and, in a wide one (landscape, 4:3), a
// centred column of the portrait reference size scaled to the window's height, so a screen
// designed for a phone held upright still fits.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class PortraitColumn : public engine::Behaviour {
public:
    engine::Vector2 referenceSize{1080, 1920};
    float wideAspect = 0.9f;  // canvas width / height from which the column applies

    void OnEnable() override { Refresh(); }
    void LateUpdate() override { Refresh(); }
    bool columnApplied() const { return m_applied == 1; }

private:
    void Refresh();
    int m_applied = -1;
    float m_scale = 1;
};

}  // namespace game
