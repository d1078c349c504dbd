#pragma once
// What a drawable gets while one camera draws: the camera's projection, the pose it is drawn
// at, the path builder onto the backend, and the font and sprite libraries.
#include <cstdint>
#include <vector>

#include "engine/render/CameraProjection.h"
#include "engine/render/InterpolatedPose.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/detail/Geometry.h"
#include "engine/render/detail/PathBuilder.h"

namespace engine {
class FontLibrary;
class SpriteLibrary;
}  // namespace engine

namespace engine::render_detail {

class DrawContext {
public:
    DrawContext(PathBuilder& paths, FontLibrary& fonts, SpriteLibrary& sprites,
                const CameraProjection& camera, const RenderQuality& quality = {},
                int* particlesLeft = nullptr)
        : m_paths(paths),
          m_fonts(fonts),
          m_sprites(sprites),
          m_camera(camera),
          m_quality(quality),
          m_particlesLeft(particlesLeft) {}

    // The quality switches of this frame.
    const RenderQuality& quality() const { return m_quality; }
    // Takes up to `wanted` particles from the frame's particle budget; returns how many may be
    // drawn.
    int TakeParticles(int wanted) {
        if (!m_particlesLeft) return wanted;
        const int granted = wanted < *m_particlesLeft ? wanted : *m_particlesLeft;
        *m_particlesLeft -= granted;
        return granted;
    }

    const CameraProjection& camera() const { return m_camera; }
    // Names the camera's projection: equal ids, equal projections (0: not named). Lets a
    // drawable keep what it projected for as long as the projection stays the same.
    uint64_t projectionId() const { return m_projectionId; }
    void SetProjectionId(uint64_t id) { m_projectionId = id; }
    PathBuilder& paths() { return m_paths; }
    FontLibrary& fonts() { return m_fonts; }
    SpriteLibrary& sprites() { return m_sprites; }
    bool perPixelCoverage() { return m_paths.backend().perPixelCoverage(); }

    const RenderPose& pose() const { return m_pose; }
    void SetPose(const RenderPose& pose) { m_pose = pose; }
    Vector3 LocalToWorld(Vector2 local) const {
        return m_pose.TransformPoint(Vector3{local.x, local.y, 0});
    }
    // Pixels per world unit at the pose's position.
    float PixelsPerWorldUnit() const {
        return m_camera.PixelsPerUnit(m_camera.ToView(m_pose.position).z);
    }
    // Pixels per world unit at the pose's position, times the pose's largest scale.
    float PixelsPerLocalUnit() const;

    // Projects a loop in the drawable's local xy plane to pixels, clipped at the near plane.
    // False when nothing of it is in front of the camera or on screen. `localOut` receives the
    // local points matching the pixel points (they differ once clipped).
    bool ProjectLoop(const Loop& local, Loop& pixels, Loop* localOut = nullptr);
    // No clipping: false when any point is behind the near plane (paired loops stay paired).
    bool ProjectLoopStrict(const Loop& local, Loop& pixels);
    // False when `world` is behind the near plane.
    bool ProjectWorld(Vector3 world, Vector2& pixel, float& depth) const;
    // True when the loop's bounds touch the target.
    bool OnScreen(const Loop& pixels) const;

private:
    PathBuilder& m_paths;
    FontLibrary& m_fonts;
    SpriteLibrary& m_sprites;
    const CameraProjection& m_camera;
    RenderQuality m_quality;
    int* m_particlesLeft;
    RenderPose m_pose;
    uint64_t m_projectionId = 0;
    std::vector<Vector3> m_view;
    Loop m_clippedLocal;
};

}  // namespace engine::render_detail
