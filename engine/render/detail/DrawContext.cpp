/*
 * Takes points from a drawable's local plane through the pose into world space, then through the
 * camera into view space and on to pixels, testing them against the near plane and the target's
 * edges. The pose set last applies to the loops projected after it. ProjectLoop reuses scratch
 * buffers held in the context, so one context cannot serve two threads at once.
 */
#include "engine/render/detail/DrawContext.h"

#include <algorithm>
#include <cmath>

namespace engine::render_detail {

float DrawContext::PixelsPerLocalUnit() const {
    float depth = m_camera.ToView(m_pose.position).z;
    // Mirrored scales count by size, so (-2, 1) gives 2; the floor keeps the result above zero for
    // a pose scaled to nothing.
    float s = std::max({std::fabs(m_pose.scale.x), std::fabs(m_pose.scale.y), 1e-6f});
    return m_camera.PixelsPerUnit(depth) * s;
}

bool DrawContext::ProjectWorld(Vector3 world, Vector2& pixel, float& depth) const {
    Vector3 v = m_camera.ToView(world);
    depth = v.z;
    // `depth` is already written when this fails, `pixel` is not.
    if (!m_camera.orthographic && v.z < m_camera.nearClip) return false;
    pixel = m_camera.ViewToPixel(v);
    return true;
}

bool DrawContext::ProjectLoopStrict(const Loop& local, Loop& pixels) {
    pixels.resize(local.size());
    for (size_t i = 0; i < local.size(); ++i) {
        Vector3 v = m_camera.ToView(LocalToWorld(local[i]));
        if (!m_camera.orthographic && v.z < m_camera.nearClip) return false;
        pixels[i] = m_camera.ViewToPixel(v);
    }
    return OnScreen(pixels);
}

bool DrawContext::ProjectLoop(const Loop& local, Loop& pixels, Loop* localOut) {
    const size_t n = local.size();
    m_view.resize(n);
    bool allFront = true, anyFront = false;
    // An orthographic camera gets a plane so far back that the clipping below leaves its loops
    // whole.
    const float nearZ = m_camera.orthographic ? -1e30f : m_camera.nearClip;
    for (size_t i = 0; i < n; ++i) {
        m_view[i] = m_camera.ToView(LocalToWorld(local[i]));
        bool front = m_view[i].z >= nearZ;
        allFront = allFront && front;
        anyFront = anyFront || front;
    }
    if (!anyFront) return false;
    if (allFront) {
        pixels.resize(n);
        for (size_t i = 0; i < n; ++i) pixels[i] = m_camera.ViewToPixel(m_view[i]);
        if (localOut) *localOut = local;
        return OnScreen(pixels);
    }
    // Keep the part in front of the near plane, carrying local coordinates along.
    pixels.clear();
    m_clippedLocal.clear();
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        const Vector3& a = m_view[i];
        const Vector3& b = m_view[j];
        bool fa = a.z >= nearZ, fb = b.z >= nearZ;
        if (fa) {
            pixels.push_back(m_camera.ViewToPixel(a));
            m_clippedLocal.push_back(local[i]);
        }
        if (fa != fb) {
            // Only one end is in front, so the divisor is not zero. With the plane at 0.1, a.z =
            // 0.5 and b.z = -0.3, t is 0.5.
            float t = (nearZ - a.z) / (b.z - a.z);
            Vector3 v = Vector3::LerpUnclamped(a, b, t);
            v.z = nearZ;
            pixels.push_back(m_camera.ViewToPixel(v));
            m_clippedLocal.push_back(local[i] + (local[j] - local[i]) * t);
        }
    }
    if (pixels.size() < 3) return false;
    if (localOut) *localOut = m_clippedLocal;
    return OnScreen(pixels);
}

bool DrawContext::OnScreen(const Loop& pixels) const {
    if (pixels.empty()) return false;
    float x0 = pixels[0].x, x1 = x0, y0 = pixels[0].y, y1 = y0;
    for (const Vector2& p : pixels) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // This compares bounds only, with a pixel of margin, so a loop that passes may still cover no
    // pixel.
    return x1 >= -1.0f && y1 >= -1.0f && x0 <= m_camera.width + 1.0f &&
           y0 <= m_camera.height + 1.0f;
}

}  // namespace engine::render_detail
