#pragma once
// A ribbon left behind a moving object: it records the object's position as it moves (in game
// time) and draws a strip through the recorded points, widest and most opaque at the object.
// Points older than `time` seconds are dropped. With emitting off it records nothing new and
// what is there fades out; quality settings switch it with SetEmitting or SetEnabled.
#include <stdexcept>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Gradient.h"
#include "engine/render/Drawable.h"

namespace engine {

class TrailRenderer : public Drawable {
public:
    TrailRenderer();

    // Seconds a point lives.
    float time() const { return m_time; }
    void SetTime(float seconds);
    float startWidth() const { return m_startWidth; }
    float endWidth() const { return m_endWidth; }
    void SetWidth(float start, float end);
    // Optional width over the trail (0 at the object, 1 at the tail), times startWidth; an
    // empty curve blends startWidth to endWidth.
    void SetWidthCurve(AnimationCurve curve) { m_widthCurve = std::move(curve); }
    // Colour over the trail (0 at the object, 1 at the tail), times material slot 0's colour.
    const Gradient& colorGradient() const { return m_gradient; }
    void SetColorGradient(Gradient gradient) { m_gradient = std::move(gradient); }
    // A new point is recorded once the object has moved this far (world units).
    float minVertexDistance() const { return m_minVertexDistance; }
    void SetMinVertexDistance(float distance) { m_minVertexDistance = distance > 0 ? distance : 0; }
    bool emitting() const { return m_emitting; }
    void SetEmitting(bool on) { m_emitting = on; }

    void Clear() {
        m_points.clear();
        m_projected = 0;
    }
    // Recorded points, oldest first (the live head at the object is not counted).
    int positionCount() const { return static_cast<int>(m_points.size()); }
    Vector3 GetPosition(int index) const {
        if (index < 0 || static_cast<size_t>(index) >= m_points.size())
            throw std::out_of_range("TrailRenderer::GetPosition");
        return m_points[static_cast<size_t>(index)].position;
    }

    void OnEnable() override;
    void LateUpdate() override;
    void Draw(render_detail::DrawContext& ctx) override;
    bool drawsOffThread() const override { return true; }
    bool DrawsAt(const RenderQuality& quality) const override {
        return m_time > 0 && !m_points.empty() && quality.trails;
    }
    void PrefetchForDraw() const override;

private:
    struct Point {
        double bornAt;
        Vector3 position;
        // Where the camera of the last draw put it (see m_projected), and pixels per unit
        // there; kBehind when behind the camera.
        Vector2 px;
        float pixelsPerUnit = 0;
    };
    static constexpr float kBehind = -1.0f;
    // Points oldest first in one block that wraps around: a thousand trails a frame walked
    // through deques spent their time waiting on scattered chunks.
    class Ring {
    public:
        bool empty() const { return m_count == 0; }
        size_t size() const { return m_count; }
        void clear() { m_first = m_count = 0; }
        const Point& operator[](size_t i) const { return m_slots[Wrap(m_first + i)]; }
        Point& operator[](size_t i) { return m_slots[Wrap(m_first + i)]; }
        const Point& front() const { return m_slots[m_first]; }
        const Point& back() const { return (*this)[m_count - 1]; }
        void pop_front() {
            m_first = Wrap(m_first + 1);
            --m_count;
        }
        void push_back(const Point& p);
        const Point* slots() const { return m_slots.data(); }
        size_t first() const { return m_first; }
        size_t capacity() const { return m_slots.size(); }

    private:
        size_t Wrap(size_t i) const { return i >= m_slots.size() ? i - m_slots.size() : i; }
        std::vector<Point> m_slots;
        size_t m_first = 0, m_count = 0;
    };
    void Expire(double now);
    float WidthAt(float t) const;
    static void Project(Point& p, const render_detail::DrawContext& ctx);

    float m_time = 0.5f;
    float m_startWidth = 0.2f, m_endWidth = 0.0f;
    AnimationCurve m_widthCurve;
    Gradient m_gradient;
    float m_minVertexDistance = 0.1f;
    bool m_emitting = true;
    Ring m_points;
    Vector3 m_head;
    bool m_hasHead = false;
    // A point does not move once recorded: the oldest m_projected points keep their pixels
    // while the camera's projection stays the one named m_projectionId.
    uint64_t m_projectionId = 0;
    size_t m_projected = 0;
};

}  // namespace engine
