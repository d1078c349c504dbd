#include "engine/render/InterpolatedPose.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Drawable.h"

namespace engine {

namespace {
// The tree's renderers, inactive ones too, in hierarchy order (refreshing moves nothing).
void RefreshRenderers(const Transform& t) {
    for (const auto& c : t.gameObject().components())
        if (Drawable* d = GameObject::As<Drawable>(c.get())) d->RefreshInterpolator();
    for (const Transform* child : t.children()) RefreshRenderers(*child);
}
}  // namespace

void InterpolatedPose::OnEnable() {
    m_valid = false;
    // Renderers enabled before this component was added have not seen it yet.
    RefreshRenderers(transform());
}

RenderPose InterpolatedPose::Sample() {
    const Time& t = scene().time();
    if (m_sampledFrame == t.frameCount() && m_valid) return m_sampled;
    m_sampledFrame = t.frameCount();

    const Transform& tr = transform();
    const Vector3 pos = tr.position();
    const Quaternion rot = tr.rotation();
    const double now = t.fixedTime();
    const double step = t.fixedDeltaTime();

    if (!m_valid) {
        m_from = m_to = {pos, rot, now};
        m_valid = true;
    } else if (now != m_to.fixedTime) {
        m_from = m_to;
        m_to = {pos, rot, now};
        // A long gap (the object was not drawn for a while) would glide from a stale pose.
        if (m_to.fixedTime - m_from.fixedTime > 3.0 * step + 1e-9) m_from = m_to;
    } else if (pos != m_to.position || !(rot == m_to.rotation)) {
        // Moved outside the fixed steps: show it where it is.
        m_from = m_to = {pos, rot, now};
    }

    RenderPose pose;
    pose.scale = tr.lossyScale();
    const double span = m_to.fixedTime - m_from.fixedTime;
    if (span <= 0) {
        pose.position = m_to.position;
        pose.rotation = m_to.rotation;
    } else {
        // Drawn one step behind: at fixed time minus (1 - fraction) steps.
        double display = now - (1.0 - static_cast<double>(t.fixedStepFraction())) * step;
        float k = static_cast<float>(std::clamp((display - m_from.fixedTime) / span, 0.0, 1.0));
        pose.position = Vector3::Lerp(m_from.position, m_to.position, k);
        pose.rotation = Quaternion::Slerp(m_from.rotation, m_to.rotation, k);
    }
    m_sampled = pose;
    return pose;
}

}  // namespace engine
