#pragma once
// Keeps a UI panel designed for the portrait canvas whole on any window shape: when its rect does
// not fit the parent's (less the paddings), it is scaled down uniformly and centred in what is
// left; when it fits, it stays at its designed place and size.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class FitToParent : public engine::Behaviour {
public:
    float padTop = 0;     // canvas units kept clear above (a counter, a notch)
    float padBottom = 0;  // and below (a banner)
    float padSides = 0;
    // From this canvas width / height on, the menus move the counters beside the field (see
    // engine::ui::AspectLayout), so the top padding shrinks to padTopWide.
    float wideAspect = 0.9f;
    float padTopWide = 20;

    void Start() override;
    void LateUpdate() override;

private:
    void Fit();
    engine::Vector2 m_designedPosition;
    bool m_started = false;
};

}  // namespace game
