// Camera projection: screen points and taps map back onto the field plane, +y is up, and the
// draw-order key ties everything on one plane whatever the camera's tilt.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {
struct Pose {
    const char* name;
    Vector3 position;
    Vector3 euler;
    bool ortho;
};

Camera& MakeCamera(Scene& scene, const Pose& p) {
    auto& go = scene.CreateGameObject(p.name);
    go.transform().SetPosition(p.position);
    go.transform().SetEulerAngles(p.euler);
    auto& cam = go.AddComponent<Camera>();
    cam.SetOrthographic(p.ortho);
    cam.SetOrthographicSize(6);
    cam.SetTargetSize(1080, 1920);
    return cam;
}

const Pose kPoses[] = {
    {"straight", {0, 0, -10}, {0, 0, 0}, false},
    {"match pose", {0, -6, -12}, {-25, 0, 0}, false},
    {"turned", {2, 1, -9}, {5, 12, 3}, false},
    {"orthographic", {0, 0, -10}, {0, 0, 0}, true},
};
}  // namespace

TEST(Camera, StraightCameraSeesTheFieldUpright) {
    Scene scene;
    Camera& cam = MakeCamera(scene, kPoses[0]);
    Vector3 centre = cam.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 540, 1e-3);
    EXPECT_NEAR(centre.y, 960, 1e-3);
    EXPECT_NEAR(centre.z, 10, 1e-4);
    // Screen points have y up: a point above the centre has a larger y; right is +x.
    EXPECT_GT(cam.WorldToScreenPoint({0, 1, 0}).y, 960);
    EXPECT_GT(cam.WorldToScreenPoint({1, 0, 0}).x, 540);
    // The top edge of the view at 60 degrees: tan(30) * 10 units above the centre.
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 10 * std::tan(30 * Mathf::Deg2Rad), 0}).y, 1920, 0.05);
    EXPECT_NEAR(cam.WorldToViewportPoint({0, 0, 0}).x, 0.5f, 1e-5);
}

TEST(Camera, WorldToScreenToFieldRoundTrips) {
    Scene scene;
    for (const Pose& p : kPoses) {
        Camera& cam = MakeCamera(scene, p);
        for (Vector3 w :
             {Vector3{0, 0, 0}, Vector3{1.5f, -2, 0}, Vector3{-3, 4, 0}, Vector3{2.25f, 3.5f, 0}}) {
            Vector3 screen = cam.WorldToScreenPoint(w);
            auto back = cam.ScreenToPlanePoint(screen.xy());
            ASSERT_TRUE(back.has_value()) << p.name;
            EXPECT_NEAR(back->x, w.x, 1e-3) << p.name;
            EXPECT_NEAR(back->y, w.y, 1e-3) << p.name;
            EXPECT_EQ(back->z, 0.0f);
            // The screen point with its depth gives the world point directly too.
            Vector3 direct = cam.ScreenToWorldPoint(screen);
            EXPECT_NEAR(Vector3::Distance(direct, w), 0, 1e-3) << p.name;
        }
    }
}

TEST(Camera, RayThatNeverMeetsThePlaneGivesNothing) {
    Scene scene;
    Camera& cam = MakeCamera(scene, {"away", {0, 0, -10}, {0, 180, 0}, false});
    EXPECT_FALSE(cam.ScreenToPlanePoint({540, 960}).has_value());
    Camera& level = MakeCamera(scene, {"level", {0, 5, -10}, {-90, 0, 0}, false});
    // Looking straight up or down: the centre ray runs parallel to the plane.
    EXPECT_FALSE(level.ScreenToPlanePoint({540, 960}).has_value());
}

TEST(Camera, SortDepthTiesOnOnePlaneAtAnyTilt) {
    Scene scene;
    for (const Pose& p : kPoses) {
        CameraProjection proj = MakeCamera(scene, p).projection();
        float a = proj.SortDepth({-3, 4, 0}), b = proj.SortDepth({2, -4, 0});
        EXPECT_FLOAT_EQ(a, b) << p.name;
        EXPECT_GT(proj.SortDepth({0, 0, 2}), a) << p.name;  // a farther plane sorts farther
    }
}

TEST(Camera, MainCameraPrefersTheTagAndBadSettingsAreRefused) {
    Scene scene;
    auto& a = MakeCamera(scene, kPoses[0]);
    auto& b = MakeCamera(scene, kPoses[1]);
    EXPECT_EQ(Camera::main(scene), &a);
    b.gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(scene), &b);
    b.SetEnabled(false);
    EXPECT_EQ(Camera::main(scene), &a);

    LogCapture log;
    a.SetFieldOfView(0);
    a.SetClipPlanes(5, 1);
    EXPECT_FLOAT_EQ(a.fieldOfView(), 60);
    EXPECT_FLOAT_EQ(a.nearClipPlane(), 0.3f);
    EXPECT_EQ(log.entries().size(), 2u);
}

TEST(Camera, HeadlessScreenSizeReachesCameras) {
    Scene scene;
    Camera& cam = MakeCamera(scene, kPoses[0]);
    scene.GetSystem<RenderSystem>().SetScreenSize(540, 960);
    EXPECT_EQ(cam.pixelWidth(), 540);
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 0, 0}).x, 270, 1e-3);
}
