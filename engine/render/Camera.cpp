/*
 * Guards the settings a camera accepts and converts points between the world and the screen. A
 * setter given an out-of-range value leaves the stored one alone. Each conversion builds a fresh
 * CameraProjection from the current transform and target size, then flips y, because the
 * projection counts pixels down from the top while screen points count up from the bottom.
 * Enabling a camera registers it with the scene's RenderSystem, which is also where main() gets
 * its answer.
 */
#include "engine/render/Camera.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Camera::SetFieldOfView(float degrees) {
    // The test is negated so that NaN, which fails both comparisons, is rejected as well.
    if (!(degrees > 0.0f && degrees < 180.0f)) {
        Log::Warning(fmt::format("Camera \"{}\": field of view {} is out of (0, 180); keeping {}",
                                 name(), degrees, m_fov));
        return;
    }
    m_fov = degrees;
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    if (!(nearPlane > 0.0f) || !(farPlane > nearPlane)) {
        Log::Warning(fmt::format("Camera \"{}\": clip planes {}..{} are invalid; keeping {}..{}",
                                 name(), nearPlane, farPlane, m_near, m_far));
        return;
    }
    m_near = nearPlane;
    m_far = farPlane;
}

void Camera::SetOrthographicSize(float halfHeight) {
    if (!(halfHeight > 0.0f)) {
        Log::Warning(fmt::format("Camera \"{}\": orthographic size {} must be positive", name(),
                                 halfHeight));
        return;
    }
    m_orthoSize = halfHeight;
}

void Camera::SetTargetSize(int width, int height) {
    // Keeping the last positive size means aspect() and WorldToViewportPoint never divide by zero.
    if (width > 0 && height > 0) {
        m_pixelWidth = width;
        m_pixelHeight = height;
    }
}

CameraProjection Camera::projection() const {
    CameraProjection p;
    p.position = transform().position();
    p.rotation = transform().rotation();
    p.orthographic = m_orthographic;
    p.fieldOfView = m_fov;
    p.orthographicSize = m_orthoSize;
    p.nearClip = m_near;
    p.farClip = m_far;
    p.width = static_cast<float>(m_pixelWidth);
    p.height = static_cast<float>(m_pixelHeight);
    // Must follow the assignments: the view axes, focal length and aspect are derived from them.
    p.Update();
    return p;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 px = projection().WorldToPixel(world);
    // With a height of 1920, pixel y 480 becomes screen y 1440; the depth in z passes through
    // unchanged.
    return {px.x, static_cast<float>(m_pixelHeight) - px.y, px.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 s = WorldToScreenPoint(world);
    return {s.x / static_cast<float>(m_pixelWidth), s.y / static_cast<float>(m_pixelHeight), s.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return projection().PixelToWorld({screen.x, static_cast<float>(m_pixelHeight) - screen.y},
                                     screen.z);
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    return projection().PixelRay({screen.x, static_cast<float>(m_pixelHeight) - screen.y});
}

std::optional<Vector3> Camera::ScreenToPlanePoint(Vector2 screen, float planeZ) const {
    Ray ray = ScreenPointToRay(screen);
    auto t = ray.IntersectPlaneZ(planeZ);
    if (!t) return std::nullopt;
    Vector3 p = ray.GetPoint(*t);
    // Sets z exactly, since GetPoint can leave a rounding error.
    p.z = planeZ;
    return p;
}

Camera* Camera::main(Scene& scene) {
    auto* system = scene.FindSystem<RenderSystem>();
    return system ? system->mainCamera() : nullptr;
}

void Camera::OnEnable() {
    scene().GetSystem<RenderSystem>().AddCamera(this);
}
void Camera::OnDisable() {
    if (auto* system = scene().FindSystem<RenderSystem>()) system->RemoveCamera(this);
}

}  // namespace engine
