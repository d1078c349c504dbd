#pragma once
// A second pose of a rect for wide windows (landscape, 4:3): while its canvas is at least
// `wideAspect` wide for its height, the rect takes the wide anchors, pivot, position and scale;
// otherwise the pose it had when it started. The portrait layout stays the designed one and a
// wide window moves panels into the free columns beside the field.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

class AspectLayout final : public Behaviour {
public:
    struct Pose {
        Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, position;
        float scale = 1;
    };
    Pose wide;
    float wideAspect = 0.9f;  // canvas width / height from which the wide pose applies

    // Whether the wide pose is the one applied now.
    bool wideApplied() const { return m_applied == 1; }

    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    void Refresh();
    Pose m_tall;
    bool m_known = false;
    int m_applied = -1;  // -1 none yet, 0 tall, 1 wide
};

}  // namespace engine::ui
