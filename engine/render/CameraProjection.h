#pragma once
// The projection of one camera onto a target of a given pixel size, as a value: what the
// renderer uses per frame and what Camera's conversions are built on.
//
// World: left-handed, y up; an unrotated camera looks along +z with +x to its right.
// Pixel points (`WorldToPixel`) have their origin top-left with y down, like the UI's draw
// list; Camera's screen points are the same pixels with the origin bottom-left, y up.
#include <cmath>
#include <optional>

#include "engine/core/Math.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
    // Distance along the ray to the plane z = `planeZ`; nullopt when parallel or behind.
    std::optional<float> IntersectPlaneZ(float planeZ) const;
};

struct CameraProjection {
    Vector3 position;
    Quaternion rotation;
    bool orthographic = false;
    float fieldOfView = 60;      // vertical, degrees
    float orthographicSize = 5;  // half the view height in world units
    float nearClip = 0.3f;
    float farClip = 1000;
    float width = 1080;  // pixels
    float height = 1920;

    // Call after changing the fields above.
    void Update();

    // Camera-space point: x right, y up, z along the view (depth).
    Vector3 ToView(Vector3 world) const;
    Vector3 FromView(Vector3 view) const;
    // Pixel position (top-left origin) and depth; depth <= 0 means behind the camera.
    Vector3 WorldToPixel(Vector3 world) const;
    Vector2 ViewToPixel(Vector3 view) const;
    // The world point at the pixel (top-left origin) and depth in front of the camera.
    Vector3 PixelToWorld(Vector2 pixel, float depth) const;
    Ray PixelRay(Vector2 pixel) const;
    // Pixels per world unit for something at `depth`.
    float PixelsPerUnit(float depth) const;
    // Draw-order key: the distance from the camera to the plane of constant z through `world`,
    // measured along the view, so everything on one such plane ties (the game's layers are
    // planes of constant z). Falls back to plain view depth for a camera looking sideways.
    float SortDepth(Vector3 world) const;

    // Every field alike, the derived ones too: what was projected with one holds for the other.
    bool operator==(const CameraProjection&) const = default;

    Vector3 right() const { return m_right; }
    Vector3 up() const { return m_up; }
    Vector3 forward() const { return m_forward; }

private:
    Vector3 m_right{1, 0, 0}, m_up{0, 1, 0}, m_forward{0, 0, 1};
    float m_focal = 1.732f;  // 1 / tan(fov / 2)
    float m_aspect = 0.5625f;
};

// Inline: the renderer projects tens of thousands of points a frame.
inline Vector3 CameraProjection::ToView(Vector3 world) const {
    Vector3 d = world - position;
    return {Vector3::Dot(d, m_right), Vector3::Dot(d, m_up), Vector3::Dot(d, m_forward)};
}

inline Vector2 CameraProjection::ViewToPixel(Vector3 view) const {
    float nx, ny;
    if (orthographic) {
        nx = view.x / (orthographicSize * m_aspect);
        ny = view.y / orthographicSize;
    } else {
        float z = view.z;
        if (std::fabs(z) < 1e-6f) z = z < 0 ? -1e-6f : 1e-6f;
        nx = view.x * m_focal / (m_aspect * z);
        ny = view.y * m_focal / z;
    }
    return {(nx + 1.0f) * 0.5f * width, (1.0f - ny) * 0.5f * height};
}

inline float CameraProjection::PixelsPerUnit(float depth) const {
    if (orthographic) return height / (2.0f * orthographicSize);
    if (!(depth > 1e-6f)) depth = 1e-6f;
    return height * m_focal / (2.0f * depth);
}

}  // namespace engine
