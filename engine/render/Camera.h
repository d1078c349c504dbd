#pragma once
// A camera with a 3D pose (its transform), a vertical field of view or an orthographic size,
// clip planes and a background colour. Every enabled camera draws, lowest depth first.
//
// Screen points are pixels with the origin at the bottom-left corner, y up, and z the depth in
// front of the camera (world units along its view). An unrotated camera at (0, 0, -10) sees the
// z = 0 plane with +y up on screen.
#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/CameraProjection.h"

namespace engine {

class Scene;

class Camera final : public Behaviour {
public:
    enum class ClearFlags { SolidColor, Nothing };

    float fieldOfView() const { return m_fov; }
    void SetFieldOfView(float degrees);
    float nearClipPlane() const { return m_near; }
    float farClipPlane() const { return m_far; }
    void SetClipPlanes(float nearPlane, float farPlane);
    bool orthographic() const { return m_orthographic; }
    void SetOrthographic(bool on) { m_orthographic = on; }
    float orthographicSize() const { return m_orthoSize; }
    void SetOrthographicSize(float halfHeight);
    Color backgroundColor() const { return m_background; }
    void SetBackgroundColor(Color c) { m_background = c; }
    ClearFlags clearFlags() const { return m_clear; }
    void SetClearFlags(ClearFlags flags) { m_clear = flags; }
    // Cameras draw in ascending depth.
    float depth() const { return m_depth; }
    void SetDepth(float depth) { m_depth = depth; }
    // Bit n set: objects on layer n are drawn.
    uint32_t cullingMask() const { return m_cullingMask; }
    void SetCullingMask(uint32_t mask) { m_cullingMask = mask; }

    // The render target's size; the render system sets it every frame it draws. Headless runs
    // keep the last size set (1080x1920 by default).
    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }
    void SetTargetSize(int width, int height);
    float aspect() const {
        return static_cast<float>(m_pixelWidth) / static_cast<float>(m_pixelHeight);
    }

    // The projection for the camera's current pose and target size.
    CameraProjection projection() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;  // 0..1 from bottom-left, z = depth
    Vector3 ScreenToWorldPoint(Vector3 screen) const;   // screen.z = depth in front
    Ray ScreenPointToRay(Vector2 screen) const;
    Ray ScreenPointToRay(Vector3 screen) const { return ScreenPointToRay(screen.xy()); }
    // Where the tap at `screen` meets the plane z = `planeZ` (0: the field); nullopt when the
    // ray misses it.
    std::optional<Vector3> ScreenToPlanePoint(Vector2 screen, float planeZ = 0.0f) const;

    // The scene's main camera: the first enabled camera tagged "MainCamera", else the first
    // enabled camera by depth; null when there is none.
    static Camera* main(Scene& scene);

    void OnEnable() override;
    void OnDisable() override;

private:
    float m_fov = 60.0f;
    float m_near = 0.3f;
    float m_far = 1000.0f;
    bool m_orthographic = false;
    float m_orthoSize = 5.0f;
    Color m_background = Color::FromBytes(0x5B, 0xC8, 0xF5);
    ClearFlags m_clear = ClearFlags::SolidColor;
    float m_depth = 0;
    uint32_t m_cullingMask = 0xFFFFFFFFu;
    int m_pixelWidth = 1080;
    int m_pixelHeight = 1920;
};

}  // namespace engine
