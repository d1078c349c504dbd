/*
 * Turns a camera's pose and lens settings into view axes, focal length and aspect, then uses them
 * to map pixels back to world points and rays. Update must run before the other methods, which
 * read those derived values without checking them.
 */
#include "engine/render/CameraProjection.h"

#include <cmath>

namespace engine {

std::optional<float> Ray::IntersectPlaneZ(float planeZ) const {
    // A ray almost parallel to the plane would divide by nearly zero.
    if (std::fabs(direction.z) < 1e-7f) return std::nullopt;
    float t = (planeZ - origin.z) / direction.z;
    if (t < 0) return std::nullopt;
    return t;
}

void CameraProjection::Update() {
    Quaternion q = rotation.normalized();
    m_right = q * Vector3::right();
    m_up = q * Vector3::up();
    m_forward = q * Vector3::forward();
    float fov = Mathf::Clamp(fieldOfView, 1e-3f, 179.0f);
    m_focal = 1.0f / std::tan(fov * 0.5f * Mathf::Deg2Rad);
    if (!(width > 0)) width = 1;
    if (!(height > 0)) height = 1;
    m_aspect = width / height;
    if (!(orthographicSize > 1e-6f)) orthographicSize = 1e-6f;
}

Vector3 CameraProjection::FromView(Vector3 view) const {
    return position + m_right * view.x + m_up * view.y + m_forward * view.z;
}

Vector3 CameraProjection::WorldToPixel(Vector3 world) const {
    Vector3 v = ToView(world);
    Vector2 p = ViewToPixel(v);
    return {p.x, p.y, v.z};
}

Vector3 CameraProjection::PixelToWorld(Vector2 pixel, float depth) const {
    float nx = pixel.x / width * 2.0f - 1.0f;
    // Pixel y 0 gives +1 and y equal to the height gives -1, undoing the flip in ViewToPixel.
    float ny = 1.0f - pixel.y / height * 2.0f;
    if (orthographic)
        return FromView({nx * orthographicSize * m_aspect, ny * orthographicSize, depth});
    return FromView({nx * m_aspect / m_focal * depth, ny / m_focal * depth, depth});
}

Ray CameraProjection::PixelRay(Vector2 pixel) const {
    if (orthographic) {
        Vector3 origin = PixelToWorld(pixel, nearClip);
        return {origin, m_forward};
    }
    Vector3 nearPoint = PixelToWorld(pixel, nearClip);
    return {nearPoint, (nearPoint - position).normalized()};
}

float CameraProjection::SortDepth(Vector3 world) const {
    // Dividing turns a gap in z into a distance along the view: a gap of 10 with m_forward.z at
    // 0.5 gives 20.
    if (std::fabs(m_forward.z) > 0.2f) return (world.z - position.z) / m_forward.z;
    return Vector3::Dot(world - position, m_forward);
}

}  // namespace engine
