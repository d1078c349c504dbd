#pragma once
// Base of everything the cameras draw in the world: shapes, trails, particles, text labels.
// A drawable has a material list and a sorting order. Cameras draw farther objects first
// (by CameraProjection::SortDepth), then lower sorting order first among equal depths, then
// in the order they were enabled.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/InterpolatedPose.h"
#include "engine/render/Material.h"

namespace engine {

class RenderSystem;
namespace render_detail {
class DrawContext;
}

class Drawable : public Behaviour {
public:
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }

    // Shared materials: changing one changes every renderer that uses it.
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return m_materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // Slot 0; null when the list is empty.
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of slot 0, made on first call (a white Unlit one when the list
    // is empty). Later sharedMaterial() calls return that copy too.
    Material& material();
    // Own copies of every slot.
    std::vector<Material*> materials();
    bool ownsMaterial(size_t slot) const { return slot < m_owned.size() && m_owned[slot]; }

    // Called by the render system once per camera that sees this object's layer.
    virtual void Draw(render_detail::DrawContext& context) = 0;
    // True when Draw may run on a worker thread beside other drawables' Draw: it reads only this
    // object, its materials, the scene clock and the context's camera, pose and paths (no fonts,
    // sprites, particle budget, transforms or scene lookups) and writes only this object.
    virtual bool drawsOffThread() const { return false; }
    // Asks for what Draw will read beyond this object to be loaded: the render system calls it
    // a few drawables ahead, so drawing a thousand objects scattered over memory does not wait
    // on each in turn.
    virtual void PrefetchForDraw() const {}
    // How much of a drawable the render system prefetches itself, from its start.
    static constexpr size_t kPrefetchedBytes = 256;
    // World point the camera sorts by (the pose position by default).
    virtual Vector3 SortPoint(const RenderPose& pose) const { return pose.position; }

    // The pose to draw at this frame: the transform, or the interpolated one (see
    // InterpolatedPose) when this object or a parent has it.
    RenderPose renderPose();
    // Looks up the InterpolatedPose on this object or a parent again (done on enable, and
    // by an InterpolatedPose when it is enabled).
    void RefreshInterpolator();

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The material in `slot`, shared or own; a default white Unlit when the slot is empty.
    const Material& MaterialAt(size_t slot) const {
        return slot == 0 && m_first ? *m_first : SlotMaterial(slot);
    }
    // The scene's render system, from the last enable on (scenes keep their systems).
    RenderSystem* renderSystem() const { return m_renderSystem; }

private:
    const Material& SlotMaterial(size_t slot) const;
    void NoteFirstMaterial() { m_first = m_materials.empty() ? nullptr : m_materials[0].get(); }

    std::vector<std::shared_ptr<Material>> m_materials;
    // Slot 0 without going through the list: every draw reads it.
    const Material* m_first = nullptr;
    RenderSystem* m_renderSystem = nullptr;
    std::vector<bool> m_owned;
    int m_sortingOrder = 0;
    Ref<InterpolatedPose> m_interpolator;
};

}  // namespace engine
