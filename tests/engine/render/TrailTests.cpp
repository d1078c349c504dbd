// Trails: points are recorded as the object moves, expire after the trail's time, stop being
// recorded while not emitting, and draw a fading strip behind the object.
#include "RenderFixture.h"
#include "engine/render/TrailRenderer.h"

using namespace engine;
using rendertest::RenderScene;

namespace {
// Moves its object along +x at a fixed speed.
struct Mover : Behaviour {
    float speed = 5;
    void Update() override { transform().Translate({speed * scene().time().deltaTime(), 0, 0}); }
};
}  // namespace

TEST(Trail, PointsExpireAfterTheTrailTime) {
    Scene scene;
    auto& go = scene.CreateGameObject("Ball");
    auto& trail = go.AddComponent<TrailRenderer>();
    trail.SetTime(0.5f);
    trail.SetMinVertexDistance(0.05f);
    go.AddComponent<Mover>();
    scene.StepFrames(20, 0.02f);  // 0.4 s: nothing old enough to go
    EXPECT_EQ(trail.positionCount(), 20);
    scene.StepFrames(30, 0.02f);  // 1.0 s: only the last half second is left
    EXPECT_NEAR(trail.positionCount(), 25, 1);
    EXPECT_GT(trail.GetPosition(0).x, go.transform().position().x - 2.6f);

    // Not emitting: no new points, the old ones fade out.
    trail.SetEmitting(false);
    scene.StepFrames(10, 0.02f);
    EXPECT_LT(trail.positionCount(), 20);
    scene.StepFrames(20, 0.02f);
    EXPECT_EQ(trail.positionCount(), 0);
}

TEST(Trail, MinimumVertexDistanceAndReenableClear) {
    Scene scene;
    auto& go = scene.CreateGameObject("Ball");
    auto& trail = go.AddComponent<TrailRenderer>();
    trail.SetTime(10);
    trail.SetMinVertexDistance(0.3f);
    go.AddComponent<Mover>().speed = 5;  // 0.1 per frame: one point every third frame
    scene.StepFrames(30, 0.02f);
    EXPECT_NEAR(trail.positionCount(), 10, 1);
    // A pooled ball comes back somewhere else: no streak from where it was.
    go.SetActive(false);
    go.transform().SetPosition({50, 0, 0});
    go.SetActive(true);
    scene.Step(0.02f);
    EXPECT_EQ(trail.positionCount(), 1);
}

TEST(Trail, DrawsAFadingStripBehindTheObject) {
    RenderScene s;
    auto& go = s.scene.CreateGameObject("Ball");
    go.transform().SetPosition({-4, 0, 0});
    auto& trail = go.AddComponent<TrailRenderer>();
    trail.SetTime(1.0f);
    trail.SetWidth(0.8f, 0.8f);
    trail.SetSharedMaterial(Material::Create("Unlit", Color::yellow()));
    go.AddComponent<Mover>().speed = 6;
    FrameCapture f;
    for (int i = 0; i < 40; ++i) f = s.Frame();  // about 4 units travelled
    auto px = [&](Vector3 w) {
        Vector3 p = s.camera->projection().WorldToPixel(w);
        return f.At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    const float head = go.transform().position().x;
    Color nearHead = px({head - 0.3f, 0, 0}), older = px({head - 3.0f, 0, 0});
    EXPECT_COLOR(nearHead, Color::yellow());
    // Older parts blend towards the background.
    EXPECT_GT(older.b, nearHead.b + 0.1f);
    EXPECT_COLOR(px({head + 0.5f, 0, 0}), RenderScene::background);
    EXPECT_COLOR(px({head - 2.0f, 1.0f, 0}), RenderScene::background);
}

TEST(Trail, FollowsACameraThatMovesAfterItWasDrawn) {
    // Two like scenes, one filmed from elsewhere until the last frame: that frame must match
    // the one filmed from the final spot all along.
    auto build = [](RenderScene& s) {
        auto& go = s.scene.CreateGameObject("Ball");
        go.transform().SetPosition({-3, -1, 0});
        auto& trail = go.AddComponent<TrailRenderer>();
        trail.SetTime(1.0f);
        trail.SetWidth(0.6f, 0.1f);
        trail.SetMinVertexDistance(0.05f);
        go.AddComponent<Mover>().speed = 4;
    };
    RenderScene moved, still;
    build(moved);
    build(still);
    const Vector3 end{1, 0.5f, -8};
    moved.camera->transform().SetPosition({-1, 0, -12});
    still.camera->transform().SetPosition(end);
    for (int i = 0; i < 30; ++i) {
        moved.Frame();
        still.Frame();
    }
    moved.camera->transform().SetPosition(end);
    const FrameCapture a = moved.Frame(), b = still.Frame();
    const Vector3 mid = still.camera->projection().WorldToPixel({-1.6f, -1, 0});
    EXPECT_NE(b.At(static_cast<int>(mid.x), static_cast<int>(mid.y)), RenderScene::background);
    EXPECT_TRUE(a.rgba == b.rgba);
}
