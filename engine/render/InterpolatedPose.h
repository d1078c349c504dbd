#pragma once
// Smooth drawing of objects moved by fixed steps (physics): renderers on this object and its
// children draw it between its last two fixed-step poses, one step behind, by the clock's
// fixedStepFraction(), so 50 Hz physics looks smooth at 60 fps. Without this component an
// object draws at its current transform.
//
// It needs nothing from the physics module: it samples the transform when the frame is drawn
// and notices when fixed time has advanced. Moving the object outside fixed steps snaps it;
// moving it by hand inside a step (a teleport) should be followed by Teleport().
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Where something is drawn: world position, rotation and scale.
struct RenderPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
    Vector3 TransformPoint(Vector3 local) const {
        return position + rotation * Vector3::Scale(scale, local);
    }
};

class InterpolatedPose final : public Behaviour {
public:
    // The next drawn pose is the current transform, without gliding from the old one.
    void Teleport() { m_valid = false; }

    // The pose to draw this frame; samples the transform once per frame (further calls in the
    // same frame give the same answer).
    RenderPose Sample();

    void OnEnable() override;

private:
    struct Keyed {
        Vector3 position;
        Quaternion rotation;
        double fixedTime = 0;
    };
    Keyed m_from, m_to;
    bool m_valid = false;
    int m_sampledFrame = -1;
    RenderPose m_sampled;
};

}  // namespace engine
