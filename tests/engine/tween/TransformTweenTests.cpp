/*
 * Plays move, rotate and scale tweens on scene objects and checks world and local values at chosen
 * frames. Parents with their own position, scale or rotation make the two spaces differ, so a
 * tween that wrote the wrong one would miss its numbers. Linear easing is set wherever a value is
 * checked midway, which keeps half time equal to half way. Rotations are compared by the angle
 * between them.
 */
#include <gtest/gtest.h>

#include "TweenTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"

using namespace engine;
using tweentest::TweenScene;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The same rotation: the angle between them is (about) zero.
void ExpectSameRotation(Quaternion actual, Quaternion expected) {
    // One rotation can be written as several Euler triples, so comparing components could fail for
    // equal rotations. They are printed only to help read a failure.
    EXPECT_LT(Quaternion::Angle(actual, expected), 0.05f)
        << "euler " << actual.eulerAngles().x << ", " << actual.eulerAngles().y << ", "
        << actual.eulerAngles().z;
}

}  // namespace

TEST(TransformTweens, MovesInWorldOrLocalSpaceAndAxisTweensCombine) {
    TweenScene s;
    auto& parent = s.scene.CreateGameObject("parent").transform();
    parent.SetPosition({10, 0, 0});
    parent.SetLocalScale({2, 2, 2});
    auto& world = s.scene.CreateGameObject("world", &parent).transform();
    auto& local = s.scene.CreateGameObject("local", &parent).transform();
    auto& axes = s.scene.CreateGameObject("axes").transform();
    // Neither axis tween names z, so the 7 must survive to the end.
    axes.SetPosition({0, 0, 7});

    // The parent shrinks meanwhile; tweens play in creation order, so the world move, created
    // after, writes its world position last in each frame.
    tween::DOScale(parent, 1.0f, 1.0f).SetEase(Ease::Linear);
    tween::DOMove(world, {4, 4, 0}, 1.0f).SetEase(Ease::Linear);
    tween::DOLocalMove(local, {1, 1, 0}, 1.0f).SetEase(Ease::Linear);
    tween::DOMoveX(axes, 3.0f, 1.0f).SetEase(Ease::Linear);
    tween::DOMoveY(axes, -2.0f, 0.5f).SetEase(Ease::Linear);

    s.scene.StepFrames(2, 0.25f);
    // Half time: x is half way to 3, while the y tween lasts only 0.5 s and is already done.
    ExpectNear(axes.position(), {1.5f, -2.0f, 7.0f});
    s.scene.StepFrames(2, 0.25f);
    ExpectNear(world.position(), {4, 4, 0});  // world target, whatever the parent does
    ExpectNear(local.localPosition(), {1, 1, 0});
    // The parent's scale has reached 1 by now, so the world position is 10 + 1 * 1 = 11 in x and 1
    // in y. With the first scale of 2 it would have been 12 and 2.
    ExpectNear(local.position(), {11, 1, 0});
    ExpectNear(axes.position(), {3, -2, 7});
    ExpectNear(parent.localScale(), {1, 1, 1});
}

TEST(TransformTweens, RotationsTakeTheShortWayOrTheLiteralOne) {
    struct Case {
        const char* name;
        RotateMode mode;
        float fromZ, toZ;
        float halfZ;   // euler z at half time, in [0, 360)
        float turned;  // signed degrees turned overall
    };
    // Fast takes the signed shortest difference: 90 to -80 is -170, half way at 5. FastBeyond360
    // takes the plain difference: 10 to 350 is +340, half way at 180.
    const Case cases[] = {
        {"short way through 0", RotateMode::Fast, 10, 350, 0, -20},
        {"literal way", RotateMode::FastBeyond360, 10, 350, 180, 340},
        {"two turns", RotateMode::FastBeyond360, 0, 720, 0, 720},
        {"720 is no turn the short way", RotateMode::Fast, 0, 720, 0, 0},
        {"backwards the short way", RotateMode::Fast, 90, -80, 5, -170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenScene s;
        auto& t = s.scene.CreateGameObject("pivot").transform();
        t.SetEulerAngles({0, 0, c.fromZ});
        tween::DORotate(t, {0, 0, c.toZ}, 1.0f, c.mode).SetEase(Ease::Linear);
        float turned = 0.0f, last = t.eulerAngles().z;
        // DeltaAngle gives the signed short way between two angles, so summing it recovers full
        // turns only while each frame turns less than 180 degrees. The largest case, 720 degrees
        // in 60 frames, moves 12 per frame.
        for (int frame = 1; frame <= 60; ++frame) {
            s.scene.Step(1.0f / 60.0f);
            const float z = t.eulerAngles().z;
            turned += Mathf::DeltaAngle(last, z);
            last = z;
            if (frame == 30) {
                // Through DeltaAngle because a z just below 360 is as good as 0 here.
                EXPECT_NEAR(Mathf::DeltaAngle(c.halfZ, z), 0.0f, 0.05f);
            }
        }
        // The final rotation alone cannot tell -20 from +340; the summed turn does.
        EXPECT_NEAR(turned, c.turned, 0.05f);
        ExpectSameRotation(t.rotation(), Quaternion::Euler(0, 0, c.toZ));
    }
}

TEST(TransformTweens, AddModesTurnAboutWorldOrOwnAxes) {
    const Quaternion start = Quaternion::Euler(0, 90, 0);
    const Quaternion by = Quaternion::Euler(90, 0, 0);
    struct Case {
        RotateMode mode;
        Quaternion expected;
    };
    // The order of the product decides the axes: `start * by` turns about the object's own axes,
    // `by * start` about the world's.
    for (Case c :
         {Case{RotateMode::LocalAxisAdd, start * by}, Case{RotateMode::WorldAxisAdd, by * start}}) {
        SCOPED_TRACE(c.mode == RotateMode::LocalAxisAdd ? "own axes" : "world axes");
        TweenScene s;
        auto& t = s.scene.CreateGameObject("t").transform();
        t.SetRotation(start);
        tween::DORotate(t, {90, 0, 0}, 0.5f, c.mode);
        s.scene.StepFrames(2, 0.25f);
        ExpectSameRotation(t.rotation(), c.expected);
    }
    // They lie 120 degrees apart, so neither mode could pass with the other's result.
    EXPECT_GT(Quaternion::Angle(start * by, by * start), 90.0f);  // the two really differ

    // A full turn about the object's own z under a rotated parent: halfway it is upside down
    // about that axis, and it ends where it began.
    TweenScene s;
    auto& parent = s.scene.CreateGameObject("parent").transform();
    parent.SetRotation(Quaternion::Euler(0, 0, 30));
    auto& t = s.scene.CreateGameObject("t", &parent).transform();
    t.SetLocalRotation(start);
    // The end rotation equals the start, so blending straight between the two would not move at
    // all. The check at half time proves that the turn really happens.
    tween::DOLocalRotate(t, {0, 0, 360}, 1.0f, RotateMode::LocalAxisAdd).SetEase(Ease::Linear);
    s.scene.StepFrames(2, 0.25f);
    // The parent's 30 degrees do not enter, as both the tween and the check are local.
    ExpectSameRotation(t.localRotation(), start * Quaternion::Euler(0, 0, 180));
    s.scene.StepFrames(2, 0.25f);
    ExpectSameRotation(t.localRotation(), start);
}

TEST(TransformTweens, LocalRotationAndScaleLoopAndStopWithTheirObject) {
    TweenScene s;
    auto& parent = s.scene.CreateGameObject("parent").transform();
    parent.SetRotation(Quaternion::Euler(0, 0, 45));
    GameObject& child = s.scene.CreateGameObject("label", &parent);
    auto& t = child.transform();
    tween::DOLocalRotate(t, {0, 0, 30}, 0.5f).SetEase(Ease::Linear);
    // The pulse of a chosen label: endless, back and forth.
    tween::DOScale(t, Vector3(1.2f, 1.2f, 1.0f), 0.5f)
        .SetLoops(-1, LoopType::Yoyo)
        .SetEase(Ease::Linear)
        .SetId("MultiplierScale");
    s.scene.StepFrames(2, 0.25f);
    ExpectSameRotation(t.localRotation(), Quaternion::Euler(0, 0, 30));
    // The parent's 45 plus the local 30, both about z.
    ExpectSameRotation(t.rotation(), Quaternion::Euler(0, 0, 75));
    ExpectNear(t.localScale(), {1.2f, 1.2f, 1.0f});
    s.scene.Step(0.25f);
    // 0.25 s into the way back, half of the 0.2 pulse is undone: 1.2 - 0.1 = 1.1. z starts and
    // ends at 1, so it stays.
    ExpectNear(t.localScale(), {1.1f, 1.1f, 1.0f});
    EXPECT_TRUE(s.tweens.IsTweening(t));

    s.scene.Destroy(&child);  // at the end of the next frame
    s.scene.StepFrames(3, 0.25f);
    EXPECT_FALSE(s.tweens.IsTweening("MultiplierScale"));
    // The rotation had finished by itself; the endless pulse can only have gone because its object
    // did.
    EXPECT_EQ(s.tweens.activeCount(), 0);
}
