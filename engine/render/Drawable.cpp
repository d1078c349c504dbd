/*
 * Manages a drawable's material slots and the pose it is drawn at. Slots start out shared; asking
 * for a writable material swaps in a private copy and marks the slot as owned, so later calls
 * reuse it. m_owned stays the same length as m_materials, and m_first has to be refreshed whenever
 * slot 0 changes. Enabling finds the interpolator before registering with the RenderSystem.
 */
#include "engine/render/Drawable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Drawable::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    m_materials = std::move(materials);
    m_owned.assign(m_materials.size(), false);
    NoteFirstMaterial();
}

std::shared_ptr<Material> Drawable::sharedMaterial() const {
    return m_materials.empty() ? nullptr : m_materials.front();
}

void Drawable::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (m_materials.empty()) {
        m_materials.push_back(std::move(material));
        m_owned.push_back(false);
    } else {
        m_materials[0] = std::move(material);
        m_owned[0] = false;
    }
    NoteFirstMaterial();
}

Material& Drawable::material() {
    if (m_materials.empty() || !m_materials[0]) {
        SetSharedMaterial(Material::Create());
        // Set after SetSharedMaterial, which marks the slot as shared.
        m_owned[0] = true;
        return *m_materials[0];
    }
    if (!m_owned[0]) {
        // Cloning keeps the caller's edits away from other users of the shared material. The old
        // one may be freed here, so the raw pointer m_first must be updated too.
        m_materials[0] = m_materials[0]->Clone();
        m_owned[0] = true;
        NoteFirstMaterial();
    }
    return *m_materials[0];
}

std::vector<Material*> Drawable::materials() {
    std::vector<Material*> out;
    for (size_t i = 0; i < m_materials.size(); ++i) {
        if (!m_materials[i])
            m_materials[i] = Material::Create();
        else if (!m_owned[i])
            m_materials[i] = m_materials[i]->Clone();
        m_owned[i] = true;
        out.push_back(m_materials[i].get());
    }
    NoteFirstMaterial();
    return out;
}

const Material& Drawable::SlotMaterial(size_t slot) const {
    static const Material fallback;  // immutable default, never handed out for writing
    if (slot < m_materials.size() && m_materials[slot]) return *m_materials[slot];
    return fallback;
}

RenderPose Drawable::renderPose() {
    const Transform& tr = transform();
    RenderPose pose{tr.position(), tr.rotation(), tr.lossyScale()};
    InterpolatedPose* ip = m_interpolator.get();
    if (!ip || !ip->isActiveAndEnabled()) return pose;
    RenderPose root = ip->Sample();
    // The interpolator sits on this very object, so its sample replaces position and rotation;
    // scale still comes from the transform.
    if (&ip->transform() == &tr) {
        pose.position = root.position;
        pose.rotation = root.rotation;
        return pose;
    }
    // A child follows its interpolated ancestor rigidly.
    const Transform& anc = ip->transform();
    // Takes the offset from the ancestor's actual pose and reapplies it to the sampled one.
    // Without rotation, a child at x 12 under an ancestor at 10 that samples at 9 is drawn at 11.
    Quaternion ancInv = Quaternion::Inverse(anc.rotation());
    Vector3 local = ancInv * (pose.position - anc.position());
    pose.position = root.position + root.rotation * local;
    pose.rotation = root.rotation * ancInv * pose.rotation;
    return pose;
}

void Drawable::RefreshInterpolator() {
    m_interpolator = GetComponentInParent<InterpolatedPose>();
}

void Drawable::OnEnable() {
    RefreshInterpolator();
    m_renderSystem = &scene().GetSystem<RenderSystem>();
    m_renderSystem->AddDrawable(this);
}

void Drawable::OnDisable() {
    if (auto* system = scene().FindSystem<RenderSystem>()) system->RemoveDrawable(this);
}

}  // namespace engine
