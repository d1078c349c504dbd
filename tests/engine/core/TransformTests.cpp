/*
 * Checks how a Transform turns local values into world ones and back, and how its version counters
 * tell that a world pose has changed. Most tests pose a parent and child in a fresh Scene, change
 * one of them and read the other, so they cover the values passed down the hierarchy. Expected
 * poses are compared within a tolerance, except in the last test, which compares bits. The version
 * tests take the counter before the change and look only at whether it differs afterwards, not by
 * how much.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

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
    // Scale, then turn, then move: (1,0,0) doubles to (2,0,0), a quarter turn makes it (0,2,0),
    // and the parent's position adds 10 to x.
    ExpectNear(child.position(), {10, 2, 0});
    ExpectNear(child.up(), {-1, 0, 0});
    ExpectNear(child.right(), {0, 1, 0});
    ExpectNear(child.lossyScale(), {2, 2, 2});

    child.SetPosition({10, -4, 0});
    // The way back: (10,-4,0) less the parent's position is (0,-4,0), turned by -90 it is
    // (-4,0,0), and halved (-2,0,0).
    ExpectNear(child.localPosition(), {-2, 0, 0});

    // Re-parenting keeps the world pose unless asked otherwise.
    child.SetParent(nullptr);
    ExpectNear(child.position(), {10, -4, 0});
    EXPECT_NEAR(child.eulerAngles().z, 90.0f, 1e-3f);
    child.SetParent(&parent, false);
    // Without a parent the local position was the world one, (10,-4,0). Passing false keeps those
    // local numbers, so now the world pose is what changes.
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
        // Looser than the default, because the angles are in degrees and go through a quaternion
        // and back.
        ExpectNear(t.eulerAngles(), c.expect, 2e-3f);
    }
    // Z, then X, then Y: a Z turn of the up axis is seen through the X turn.
    t.SetEulerAngles({90, 0, 90});
    // The Z turn takes up to (-1,0,0), which lies on the X axis and so is untouched by the X turn.
    // Right goes to (0,1,0) first and the X turn then lifts it to (0,0,1).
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
        // A new scene for each way of turning, so no pose or version carries over from the one
        // before.
        Scene scene;
        Transform& turned = scene.CreateGameObject("turned").transform();
        turned.SetEulerAngles({0, 0, 30});
        Transform& parent = scene.CreateGameObject("p").transform();
        Transform& t = scene.CreateGameObject("t", &parent).transform();
        const uint32_t v = t.rotationVersion();
        const Quaternion before = t.rotation();
        c.turn(t, parent, turned, 30);
        // Shows that the turn really changed the rotation; without it the version check would
        // prove nothing.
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
    // Read after the detach, so whatever that did to the version does not count, only the parent's
    // next move.
    const uint32_t v = child.worldVersion();
    parent.SetPosition({5, 0, 0});
    EXPECT_EQ(child.worldVersion(), v) << "a former child is not marked";
    ExpectNear(child.position(), {1, 0, 0});

    // Linking must still work after a child has left: the newcomer starts at the parent's 5 and
    // follows it to 6.
    Transform& second = scene.CreateGameObject("s", &parent).transform();
    parent.SetPosition({6, 0, 0});
    ExpectNear(second.position(), {6, 0, 0});
}

namespace {
// Compares bytes because == would call -0 equal to 0 and NaN different from itself, and the test
// below needs the opposite of both.
bool SameBits(Vector3 a, Vector3 b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool SameBits(Quaternion a, Quaternion b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

// An unturned, unscaled parent skips the arithmetic; the bits must be the general formula's,
// the one TransformPoint and InverseTransformPoint keep, even for -0, huge and non-finite values.
TEST(Transform, UnturnedParentGivesTheGeneralFormulasBits) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = std::numeric_limits<float>::max();
    const float tiny = std::numeric_limits<float>::denorm_min();
    struct Parent {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    // The first five parents are unturned and unscaled, with signed zeros, overflow and non-finite
    // positions among them. The last two have a scale and a 45 degree turn, so the shortcut must
    // not be taken for them.
    const Parent parents[] = {
        {{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}},
        {{-0.0f, 0, -0.0f}, {-0.0f, 0, -0.0f, 1}, {1, 1, 1}},
        {{1.5f, -2.25f, 3}, {0, 0, 0, 1}, {1, 1, 1}},
        {{huge, -huge, 0}, {0, 0, 0, 1}, {1, 1, 1}},
        {{nan, 0, inf}, {0, 0, 0, 1}, {1, 1, 1}},
        {{1, 2, 0}, {0, 0, 0, 1}, {1, -0.0f, 2}},
        {{1, 2, 0}, {0, 0, 0.3826834f, 0.9238795f}, {1, 1, 1}},
    };
    // Chosen to meet the parents' values: {1.5, -2.25, 3} less the third parent's position is
    // exactly zero, and huge added to huge overflows to infinity.
    const Vector3 points[] = {
        {0, 0, 0},        {-0.0f, -0.0f, -0.0f}, {2.5f, -1, 0}, {tiny, -tiny, 0},
        {huge, -huge, 1}, {inf, 0, -inf},        {nan, 1, 0},   {1.5f, -2.25f, 3},
    };
    const Quaternion turns[] = {
        {0, 0, 0, 1},   {0, 0, -0.0f, 1}, {0, 0, 0.7071068f, 0.7071068f},
        {0, 0, nan, 1}, {tiny, 0, 0, 1},
    };
    Scene scene;
    Transform& parent = scene.CreateGameObject("p").transform();
    Transform& child = scene.CreateGameObject("c", &parent).transform();
    for (const Parent& pc : parents) {
        parent.SetPosition(pc.position);
        parent.SetRotation(pc.rotation);
        parent.SetLocalScale(pc.scale);
        for (const Vector3& p : points) {
            // Both directions are checked with the same point: a world position stored as local,
            // then a local position read as world. Each setter replaces what the last one left, so
            // the order of the points does not matter.
            child.SetPosition(p);
            EXPECT_TRUE(SameBits(child.localPosition(), parent.InverseTransformPoint(p)))
                << p.x << " " << p.y << " " << p.z;
            child.SetLocalPosition(p);
            EXPECT_TRUE(SameBits(child.position(), parent.TransformPoint(p)))
                << p.x << " " << p.y << " " << p.z;
        }
        for (const Quaternion& q : turns) {
            child.SetLocalRotation(q);
            // Multiplies by the rotation read back rather than by q, so the check holds whatever
            // form the setter stores.
            EXPECT_TRUE(SameBits(child.rotation(), parent.rotation() * child.localRotation()))
                << q.x << " " << q.y << " " << q.z << " " << q.w;
        }
    }
}
