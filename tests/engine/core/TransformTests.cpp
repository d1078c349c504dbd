#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "support/TransformTurns.h"

using namespace engine;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, WorldPoseThroughParents) {
    Scene scene;
    Transform& parent = scene.CreateGameObject("p").transform();
    Transform& child = scene.CreateGameObject("c", &parent).transform();
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 0, 90});
    parent.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({1, 0, 0});
    ExpectNear(child.position(), {10, 2, 0});
    ExpectNear(child.up(), {-1, 0, 0});
    ExpectNear(child.right(), {0, 1, 0});
    ExpectNear(child.lossyScale(), {2, 2, 2});

    child.SetPosition({10, -4, 0});
    ExpectNear(child.localPosition(), {-2, 0, 0});

    // Re-parenting keeps the world pose unless asked otherwise.
    child.SetParent(nullptr);
    ExpectNear(child.position(), {10, -4, 0});
    EXPECT_NEAR(child.eulerAngles().z, 90.0f, 1e-3f);
    child.SetParent(&parent, false);
    ExpectNear(child.localPosition(), {10, -4, 0});
}

TEST(Transform, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 set, expect;
    };
    const Case cases[] = {
        {{0, 0, -90}, {0, 0, 270}},   {{0, 0, 450}, {0, 0, 90}},  {{-30, 0, 0}, {330, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}}, {{0, 180, 0}, {0, 180, 0}},
    };
    Scene scene;
    Transform& t = scene.CreateGameObject("t").transform();
    for (const Case& c : cases) {
        t.SetEulerAngles(c.set);
        ExpectNear(t.eulerAngles(), c.expect, 2e-3f);
    }
    // Z, then X, then Y: a Z turn of the up axis is seen through the X turn.
    t.SetEulerAngles({90, 0, 90});
    ExpectNear(t.up(), {-1, 0, 0});
    ExpectNear(Quaternion::Euler(90, 0, 90) * Vector3::right(), {0, 0, 1});
}

TEST(Transform, WorldVersionFollowsAncestorMoves) {
    Scene scene;
    Transform& parent = scene.CreateGameObject("p").transform();
    Transform& child = scene.CreateGameObject("c", &parent).transform();
    uint32_t v = child.worldVersion();
    parent.SetPosition({1, 1, 0});
    EXPECT_NE(child.worldVersion(), v);
    ExpectNear(child.position(), {1, 1, 0});
}

TEST(Transform, RotationVersionFollowsEveryTurnOfTheWorldRotation) {
    for (const cctest::TransformTurn& c : cctest::kTransformTurns) {
        Scene scene;
        Transform& turned = scene.CreateGameObject("turned").transform();
        turned.SetEulerAngles({0, 0, 30});
        Transform& parent = scene.CreateGameObject("p").transform();
        Transform& t = scene.CreateGameObject("t", &parent).transform();
        const uint32_t v = t.rotationVersion();
        const Quaternion before = t.rotation();
        c.turn(t, parent, turned, 30);
        EXPECT_NE(t.rotation(), before) << c.name;
        EXPECT_NE(t.rotationVersion(), v) << c.name;
    }
}

TEST(Transform, ChildrenAddedOrRemovedLaterFollowOrLeaveTheParent) {
    Scene scene;
    Transform& parent = scene.CreateGameObject("p").transform();
    Transform& child = scene.CreateGameObject("c").transform();
    child.SetParent(&parent, false);
    parent.SetPosition({1, 0, 0});
    ExpectNear(child.position(), {1, 0, 0});

    child.SetParent(nullptr);
    const uint32_t v = child.worldVersion();
    parent.SetPosition({5, 0, 0});
    EXPECT_EQ(child.worldVersion(), v) << "a former child is not marked";
    ExpectNear(child.position(), {1, 0, 0});

    Transform& second = scene.CreateGameObject("s", &parent).transform();
    parent.SetPosition({6, 0, 0});
    ExpectNear(second.position(), {6, 0, 0});
}
