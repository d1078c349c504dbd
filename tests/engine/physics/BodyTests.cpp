// Bodies and shapes: motion and write-back, the body API, scale, polygon and edge shapes, and
// what bad values do.
#include "engine/core/Log.h"

#include "PhysicsFixture.h"
#include "support/TransformTurns.h"

using namespace phystest;

// The fall in one second is half of 10, so 5; the tolerance leaves room for the error of stepping
// in fiftieths of a second.
TEST_F(PhysicsTest, DynamicBodyFallsAndWritesItsTransformBack) {
    physics.SetGravity({0, -10});
    GameObject& go = scene.CreateGameObject("Crate");
    go.transform().SetPosition({0, 0, 5});
    auto& rb = go.AddComponent<Rigidbody2D>();
    go.AddComponent<BoxCollider2D>();
    StepFixed(50);  // one second
    EXPECT_NEAR(go.transform().position().y, -5.0f, 0.15f);
    EXPECT_EQ(go.transform().position().z, 5.0f) << "depth is left alone";
    EXPECT_NEAR(rb.velocity().y, -10.0f, 1e-3f);
    // Body and transform must agree after a step, whichever of them a game reads.
    EXPECT_NEAR(rb.position().y, go.transform().position().y, 1e-5f);
}

TEST_F(PhysicsTest, DynamicBodyLandsOnStaticFloorAndFallsAsleep) {
    physics.SetGravity({0, -10});
    // The floor's top is at -1 + 0.5 = -0.5, so a crate one unit high rests with its centre at 0.
    Box("Floor", {0, -1}, {10, 1});
    GameObject& crate = scene.CreateGameObject("Crate");
    auto& rb = crate.AddComponent<Rigidbody2D>();
    crate.AddComponent<BoxCollider2D>();
    crate.AddComponent<Recorder>();
    StepFixed(150);
    EXPECT_NEAR(crate.transform().position().y, 0.0f, 0.02f);
    // Resting contact over 150 steps must still count as one enter.
    EXPECT_EQ(Rec(crate).collisionEnters, 1);
    EXPECT_TRUE(rb.IsSleeping());
    crate.transform().SetPosition({0, 2});  // moving the transform wakes it
    StepFixed();
    EXPECT_FALSE(rb.IsSleeping());
}

// Runs its tests twice, with the body simulated in full and as overlap-only. Both paths must give
// the same motion, so the expected numbers are shared. The shapes are circles because overlap-only
// bodies take no others.
class MotionTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MotionTest, VelocityMovePositionAndRotationReachTheTransform) {
    GameObject& go = scene.CreateGameObject("Mover");
    auto& rb = go.AddComponent<Rigidbody2D>();
    rb.SetOverlapOnly(GetParam());
    rb.SetBodyType(RigidbodyType2D::Kinematic);
    go.AddComponent<CircleCollider2D>();
    rb.SetVelocity({1, 2});
    rb.SetAngularVelocity(90);
    StepFixed(50);
    EXPECT_NEAR(go.transform().position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(go.transform().position().y, 2.0f, 1e-3f);
    EXPECT_NEAR(go.transform().eulerAngles().z, 90.0f, 0.05f);
    EXPECT_NEAR(rb.rotation(), 90.0f, 0.05f);

    // Stops the earlier motion first, so that the move and the turn alone decide where the body
    // ends up.
    rb.SetVelocity({});
    rb.SetAngularVelocity(0);
    rb.MovePosition({-3, 4});
    rb.MoveRotation(45);
    StepFixed();
    EXPECT_NEAR(go.transform().position().x, -3.0f, 1e-3f);
    EXPECT_NEAR(go.transform().position().y, 4.0f, 1e-3f);
    EXPECT_NEAR(go.transform().eulerAngles().z, 45.0f, 0.05f);
    // Going from x 1 to -3 in one step of 0.02 s means a speed of 200. If that speed stayed on the
    // body, five more steps would carry it another 20 units.
    StepFixed(5);
    EXPECT_NEAR(go.transform().position().x, -3.0f, 1e-3f) << "the move lasts one step";

    rb.SetPosition({7, 7});  // a teleport; the transform follows after the step
    // The body reports its new place at once, before any step has run.
    EXPECT_NEAR(rb.position().x, 7.0f, 1e-6f);
    StepFixed();
    EXPECT_NEAR(go.transform().position().x, 7.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Paths, MotionTest, ::testing::Bool(), PathName);

// A body follows its transform's rotation however it was turned (a move alone is not checked for
// one).
TEST_P(MotionTest, EveryWayOfTurningATransformTurnsItsBody) {
    for (const cctest::TransformTurn& c : cctest::kTransformTurns) {
        Transform& turned = scene.CreateGameObject("Turned").transform();
        turned.SetEulerAngles({0, 0, 90});
        Transform& parent = scene.CreateGameObject("Parent").transform();
        GameObject& go = scene.CreateGameObject("Arm", &parent);
        auto& rb = go.AddComponent<Rigidbody2D>();
        rb.SetOverlapOnly(GetParam());
        rb.SetBodyType(RigidbodyType2D::Kinematic);
        auto& circle = go.AddComponent<CircleCollider2D>();
        circle.SetRadius(0.2f);
        // Off centre on purpose: a circle turning about its own middle would look the same to a
        // raycast.
        circle.SetOffset({1.5f, 0});  // swings to (0, 1.5) on a quarter turn
        StepFixed();
        // Leaves the body settled after a move without a turn, so the turn that follows has to be
        // noticed by itself.
        go.transform().SetPosition({0, 0.01f});  // a move, then a still step
        StepFixed(2);
        // Before the turn the circle is near (1.5, 0) with radius 0.2, well below a ray at height
        // 1.5.
        EXPECT_FALSE(physics.Raycast({-5, 1.5f}, {1, 0})) << c.name;
        c.turn(go.transform(), parent, turned, 90);
        StepFixed();
        const RaycastHit2D hit = physics.Raycast({-5, 1.5f}, {1, 0});
        ASSERT_TRUE(hit) << c.name;
        // The circle's left edge, 0 - 0.2. The tolerance also covers a turn made through the
        // parent, which swings the arm's own 0.01 to the left as well.
        EXPECT_NEAR(hit.point.x, -0.2f, 0.05f) << c.name;
        // Takes the arm away so the next round's first ray finds nothing; the other two objects
        // have no collider to hit.
        scene.DestroyImmediate(&go);
    }
}

// Removing one ball must not mix up the others. Afterwards one survivor is moved and the other
// scaled, and the counts show whether each change reached the right circle.
TEST_F(PhysicsTest, BallsKeepTheirContactsAndScaleWhenAnotherBallGoes) {
    GameObject& gate = Box("Gate", {0, 0}, {1, 1}, true);
    Box("Wall", {10, 0}, {1, 4});
    GameObject& first = Ball({-5, 0}, true);
    GameObject& second = Ball({8.8f, 0}, true);
    GameObject& last = Ball({-5, 3}, true);
    StepFixed();
    scene.DestroyImmediate(&first);  // the last ball's circle takes its place
    MoveTo(last, {0, 0});
    StepFixed();
    EXPECT_EQ(Rec(gate).triggerEnters, 1);
    // At scale 1 the ball's radius is 0.1, so it ends at 8.9, short of the wall. A count here
    // would mean the other ball's move or contact had landed on it.
    EXPECT_EQ(Rec(second).collisionEnters, 0);
    second.transform().SetLocalScale({8, 8, 1});  // radius 0.8 reaches the wall at 9.5
    StepFixed();
    EXPECT_EQ(Rec(second).collisionEnters, 1);
    MoveTo(last, {-5, 3});
    StepFixed();
    // The exit pairs with the enter recorded after the removal, so the contact must have been kept
    // under the right ball.
    EXPECT_EQ(Rec(gate).triggerExits, 1);
}

TEST_F(PhysicsTest, OverlapOnlyDynamicBodyFeelsGravityAndImpulses) {
    physics.SetGravity({0, -10});
    GameObject& go = scene.CreateGameObject("Ball");
    auto& rb = go.AddComponent<Rigidbody2D>();
    rb.SetOverlapOnly(true);
    rb.SetMass(2.0f);
    go.AddComponent<CircleCollider2D>();
    StepFixed(50);
    EXPECT_NEAR(rb.velocity().y, -10.0f, 1e-3f);
    // Speed is updated before position, so step n moves 0.004 * n. Over 50 steps that sums to
    // 0.004 * 1275 = 5.1, not the 5 of the exact formula.
    EXPECT_NEAR(go.transform().position().y, -5.1f, 1e-2f);  // semi-implicit Euler
    rb.AddForce({4, 0}, ForceMode2D::Impulse);
    // Impulse over mass, 4 / 2, applied to the velocity at once and without a step.
    EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-5f);
    rb.Sleep();
    const float y = go.transform().position().y;
    StepFixed(3);
    // Compared exactly: a sleeping body must not drift at all, even with gravity on.
    EXPECT_EQ(go.transform().position().y, y) << "asleep: no motion";
    rb.WakeUp();
    StepFixed();
    EXPECT_LT(go.transform().position().y, y);
}

TEST_F(PhysicsTest, ColliderFollowsLossyScale) {
    GameObject& parent = scene.CreateGameObject("Parent");
    parent.transform().SetLocalScale({2, 3, 1});
    GameObject& disc = scene.CreateGameObject("Disc", &parent.transform());
    disc.transform().SetLocalPosition({1, 0, 0});  // world x = 2
    disc.AddComponent<CircleCollider2D>().SetRadius(0.5f);
    GameObject& box = scene.CreateGameObject("Box", &parent.transform());
    box.transform().SetLocalPosition({0, 2, 0});  // world y = 6
    auto& bc = box.AddComponent<BoxCollider2D>();
    bc.SetSize({1, 1});
    bc.SetOffset({0.5f, 0});
    StepFixed();
    // Radius scales with the larger axis: 0.5 * 3.
    EXPECT_NEAR(physics.Raycast({-5, 0}, {1, 0}).point.x, 2.0f - 1.5f, 1e-4f);
    // Box: 2 x 3 wide, its offset scaled too: x in [0, 2], y in [4.5, 7.5].
    EXPECT_NEAR(physics.Raycast({-5, 6}, {1, 0}).point.x, 0.0f, 1e-4f);
    // The ray runs down the middle of the box, whose centre is at x = 0 + 0.5 * 2 = 1.
    EXPECT_NEAR(physics.Raycast({1, 0 + 10}, {0, -1}).point.y, 7.5f, 1e-4f);

    // Only the parent changes, so the children's shapes must be rebuilt from their world scale.
    // The disc moves to x = 1 and its radius returns to 0.5.
    parent.transform().SetLocalScale({1, 1, 1});
    StepFixed();
    EXPECT_NEAR(physics.Raycast({-5, 0}, {1, 0}).point.x, 1.0f - 0.5f, 1e-4f);
}

TEST_F(PhysicsTest, ConcavePolygonAndEdgeShapes) {
    // An L: the notch at the top right is empty.
    GameObject& l = scene.CreateGameObject("L");
    // The corners go round the outline in order, and the inner one at (1, 1) makes the shape
    // concave. A convex hull would fill the notch and stop the second ray below too early.
    l.AddComponent<PolygonCollider2D>().SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    GameObject& edge = scene.CreateGameObject("Edge");
    edge.AddComponent<EdgeCollider2D>().SetPoints({{5, 0}, {6, 1}, {7, 0}});
    StepFixed();
    struct Ray {
        Vector2 origin, dir;
        const char* expect;
        float distance;
    } rays[] = {
        {{-1, 0.5f}, {1, 0}, "L", 1.0f},
        {{1.5f, 3}, {0, -1}, "L", 2.0f},  // through the notch down to the lower arm
        {{0.5f, 3}, {0, -1}, "L", 1.0f},
        {{6, 3}, {0, -1}, "Edge", 2.0f},
        {{6, -3}, {0, 1}, "Edge", 4.0f},       // edges are two-sided
        {{5.5f, 0.2f}, {1, 0}, "Edge", 1.3f},  // past the first segment
    };
    // The distances follow from the points. In the last row the ray starts under the first segment
    // and meets the second, which falls from (6, 1) to (7, 0), at x = 6.8: 6.8 - 5.5 = 1.3.
    for (const Ray& r : rays) {
        RaycastHit2D h = physics.Raycast(r.origin, r.dir);
        ASSERT_TRUE(h) << r.expect;
        EXPECT_EQ(h.collider->name(), r.expect);
        EXPECT_NEAR(h.distance, r.distance, 1e-4f) << r.origin.x << "," << r.origin.y;
    }
    // At height 0.5 the ray crosses both segments, at x = 5.5 and 6.5, yet the collider is
    // reported once. It starts at x = 4, beyond the L.
    EXPECT_EQ(physics.RaycastAll({4, 0.5f}, {1, 0}).size(), 1u) << "one hit per collider";
}

TEST_F(PhysicsTest, ColliderAddedBeforeItsRigidbodyMovesWithIt) {
    GameObject& go = scene.CreateGameObject("Late");
    auto& c = go.AddComponent<CircleCollider2D>();
    EXPECT_EQ(c.attachedRigidbody(), nullptr);
    auto& rb = go.AddComponent<Rigidbody2D>();
    rb.SetBodyType(RigidbodyType2D::Kinematic);
    rb.SetVelocity({5, 0});
    StepFixed(10);
    EXPECT_EQ(c.attachedRigidbody(), &rb);
    // Ten steps at speed 5 make 5 * 0.2 = 1 unit, and the circle's near side is 0.5 before its
    // centre.
    EXPECT_NEAR(physics.Raycast({-5, 0}, {1, 0}).point.x, 1.0f - 0.5f, 1e-3f);

    scene.DestroyImmediate(&rb);  // the collider becomes static where it is
    StepFixed(10);
    EXPECT_EQ(c.attachedRigidbody(), nullptr);
    // The same reading after ten more steps: had the collider kept its speed, it would be a
    // further unit along.
    EXPECT_NEAR(physics.Raycast({-5, 0}, {1, 0}).point.x, 0.5f, 1e-3f);
}

TEST_F(PhysicsTest, BadShapeAndBodyValuesLogAndKeepWorking) {
    // Has to exist before the first bad value is set, since several messages are written by the
    // setters and not by a step.
    LogCapture capture;
    GameObject& go = scene.CreateGameObject("Odd");
    auto& poly = go.AddComponent<PolygonCollider2D>();
    // Three points on one line, so the outline encloses no area.
    poly.SetPoints({{0, 0}, {1, 1}, {2, 2}});
    EXPECT_TRUE(
        capture.Contains("PolygonCollider2D on 'Odd': 3 points do not make an area; no shape"));
    auto& circle = go.AddComponent<CircleCollider2D>();
    circle.SetRadius(-1);
    EXPECT_TRUE(
        capture.Contains("CircleCollider2D on 'Odd': radius -1 is below 0.0001; using 0.0001"));
    auto& rb = go.AddComponent<Rigidbody2D>();
    rb.SetMass(0);
    EXPECT_TRUE(capture.Contains("Rigidbody2D on 'Odd': mass must be positive (got 0); kept 1"));
    // A refused value leaves the old one in place, so NaN never gets into the simulation, where it
    // would spread from body to body.
    rb.SetVelocity({NAN, 0});
    EXPECT_TRUE(capture.Contains("Rigidbody2D on 'Odd': velocity must be finite; kept"));
    go.SetLayer(77);
    go.transform().SetLocalScale({0, 0, 0});
    StepFixed(2);
    EXPECT_TRUE(capture.Contains("Physics2D: 'Odd' is on layer 77, outside 0..31; treated as 0"));
    // The object has two colliders, a polygon and a circle, and took two steps. Logging at every
    // step would give 4.
    EXPECT_EQ(capture.Count("is on layer 77"), 2) << "once per collider, not every step";
    EXPECT_EQ(capture.Count("degenerate"), 0)
        << "a zero scale is a normal moment (an object tweening in), not a data fault";
    GameObject& flat = scene.CreateGameObject("Flat");
    // Unlike a zero scale, a zero width set on the collider itself is reported.
    flat.AddComponent<BoxCollider2D>().SetSize({0, 1});
    StepFixed();
    EXPECT_EQ(capture.Count("Physics2D: collider on 'Flat' has 1 of 1 shapes degenerate"), 1);

    GameObject& overlap = scene.CreateGameObject("Mixed");
    auto& orb = overlap.AddComponent<Rigidbody2D>();
    orb.SetOverlapOnly(true);
    overlap.AddComponent<BoxCollider2D>();
    StepFixed();
    EXPECT_TRUE(capture.Contains(
        "Physics2D: 'Mixed' is on an overlap-only Rigidbody2D, which takes circle colliders only; "
        "this collider is left out"));
    // All three objects were created at the origin, but the box on Mixed is left out and the
    // others have no usable area, so a query there finds nothing.
    EXPECT_EQ(physics.OverlapPoint({0, 0}, Physics2D::kAllLayers).size(), 0u);
}
