// Circles as the camera sees them: turned away and off to the side, the ellipse drawn for one
// covers what a finely faceted polygon of the same circle covers, under a perspective or an
// orthographic camera, plain or outlined.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/ShapeRenderer.h"

using namespace engine;
using rendertest::RenderScene;

namespace {

struct Circle {
    Vector3 at;
    Vector3 turn;  // degrees
    float radius;
};

// One circle, drawn as such, or as 256-sided polygons: an outline is one of its colour under
// one of the fill, `outline` less in radius (what the circle draws).
FrameCapture Draw(const Circle& c, bool polygon, bool orthographic, float outline,
                  RendererOptions options = {}) {
    RenderScene s(200, 200, options);
    s.camera->SetOrthographic(orthographic);
    s.camera->SetOrthographicSize(6);
    auto add = [&](float radius, Color color, int order) -> ShapeRenderer& {
        auto& go = s.scene.CreateGameObject("Ball");
        go.transform().SetPosition(c.at);
        go.transform().SetEulerAngles(c.turn);
        auto& shape = go.AddComponent<ShapeRenderer>();
        shape.SetSharedMaterial(Material::Create("Unlit", color));
        shape.SetSortingOrder(order);
        if (!polygon) {
            shape.SetCircle(radius);
            return shape;
        }
        std::vector<Vector2> points;
        for (int i = 0; i < 256; ++i) {
            const float t = 2 * Mathf::PI * static_cast<float>(i) / 256;
            points.push_back({radius * std::cos(t), radius * std::sin(t)});
        }
        shape.SetPolygon(points);
        return shape;
    };
    const Color fill{1, 0.8f, 0.1f, 1};
    if (!polygon) {
        if (outline > 0)
            add(c.radius, fill, 0).SetOutline(outline, Color::white());
        else
            add(c.radius, fill, 0);
    } else if (outline > 0) {
        add(c.radius, Color::white(), 0);
        add(c.radius - outline, fill, 1);
    } else {
        add(c.radius, fill, 0);
    }
    return s.Frame();
}

}  // namespace

TEST(ShapeRenderer, CirclesSeenAtASlantCoverTheirTrueOutline) {
    // From a ball a few pixels across to one near the size where circles go the polygon way,
    // turned far enough for the projection's own skew to show.
    const Circle circles[] = {
        {{2.5f, -3.0f, 0}, {35, 0, 0}, 0.4f},
        {{-3.0f, 2.0f, 0}, {30, 20, 0}, 1.2f},
        {{1.0f, 3.2f, 0}, {-40, 0, 10}, 2.4f},
        {{-1.5f, -1.0f, -4}, {45, -25, 0}, 1.5f},
    };
    for (const Circle& c : circles)
        for (bool orthographic : {false, true})
            for (float outline : {0.0f, 0.15f}) {
                const FrameCapture ellipse = Draw(c, false, orthographic, outline);
                const FrameCapture polygon = Draw(c, true, orthographic, outline);
                ASSERT_EQ(ellipse.rgba.size(), polygon.rgba.size());
                int worst = 0;
                for (size_t i = 0; i < ellipse.rgba.size(); ++i)
                    worst = std::max(worst, std::abs(ellipse.rgba[i] - polygon.rgba[i]));
                // Both smooth their rim over a pixel: a step or two apart at most.
                EXPECT_LE(worst, 3)
                    << c.radius << (orthographic ? " orthographic" : "") << " outline " << outline;
            }
    // SDL's renderer draws an ellipse as a polygon with a fading ring, as it does a disc: the
    // same amount of colour but for the few facets of a small one, its edge pixels rounded its
    // own way.
    RendererOptions sdl;
    sdl.backend = RendererOptions::Backend::SdlGeometry;
    for (const Circle& c : circles) {
        const FrameCapture ellipse = Draw(c, false, false, 0, sdl);
        const FrameCapture polygon = Draw(c, true, false, 0, sdl);
        ASSERT_EQ(ellipse.rgba.size(), polygon.rgba.size());
        long e = 0, p = 0;
        for (size_t i = 0; i < ellipse.rgba.size(); i += 4) {
            e += ellipse.rgba[i] - 26;  // red over the background's
            p += polygon.rgba[i] - 26;
        }
        EXPECT_NEAR(static_cast<double>(e), static_cast<double>(p), 0.05 * static_cast<double>(p))
            << c.radius << " on SDL";
    }
}
