// Contacts through a real scene: enters, exits and stays, both ball paths, the layer matrix, and
// callbacks that tear objects down while the contacts are being delivered.
#include "PhysicsFixture.h"

using namespace phystest;

// ---------------------------------------------------------------- collisions

TEST_P(BallPathTest, TeleportedIntoWallEntersOnceExitsAndReenters) {
    // The wall spans x from -0.5 to 0.5, and Box gives it no rigidbody, so it is static. At x = -2
    // a ball of radius 0.1 is well clear of it, which makes zero the baseline count.
    GameObject& wall = Box("Wall", {0, 0}, {1, 4});
    GameObject& ball = Ball({-2, 0}, overlapOnly());
    StepFixed(3);
    EXPECT_EQ(Rec(ball).collisionEnters, 0);

    // MoveTo only changes the Teleporter's target. The ball itself moves in the FixedUpdate of the
    // next step, so nothing can be checked before StepFixed.
    MoveTo(ball, {-0.45f, 0.0f});  // its centre 0.05 inside the wall
    // Ten steps in a row with the ball put back inside the wall each time must still count as one
    // lasting contact, not as ten enters.
    StepFixed(10);
    EXPECT_EQ(Rec(ball).collisionEnters, 1);
    EXPECT_EQ(Rec(wall).collisionEnters, 1);
    EXPECT_EQ(Rec(ball).collisionExits, 0);

    MoveTo(ball, {-2.0f, 0.0f});
    StepFixed(2);
    EXPECT_EQ(Rec(ball).collisionExits, 1);
    EXPECT_EQ(Rec(wall).collisionExits, 1);

    // The centre now lies exactly on the left face and higher up the wall. The earlier exit must
    // have cleared the pair, or this touch would not count as a second enter.
    MoveTo(ball, {-0.5f, 1.0f});
    StepFixed(3);
    EXPECT_EQ(Rec(ball).collisionEnters, 2);
    EXPECT_EQ(Rec(wall).collisionEnters, 2);
}

// Checks one contact from both ends. In each callback, collider, rigidbody and gameObject describe
// the other party, while otherCollider and otherRigidbody belong to the receiver.
TEST_P(BallPathTest, CollisionCarriesOtherColliderTagNormalAndPoint) {
    GameObject& wall = Box("Wall", {0, 0}, {1, 4});
    GameObject& ball = Ball({-0.55f, 0.5f}, overlapOnly());  // touching the left face
    StepFixed();
    // Stops here on failure, because lastEnter is only filled in by an enter callback and the
    // checks below would read a default value.
    ASSERT_EQ(Rec(ball).collisionEnters, 1);

    const Collision2D& c = Rec(ball).lastEnter;
    EXPECT_EQ(c.collider, wall.GetComponent<Collider2D>());
    EXPECT_EQ(c.otherCollider, ball.GetComponent<Collider2D>());
    EXPECT_EQ(c.otherRigidbody, ball.GetComponent<Rigidbody2D>());
    // Null because Box adds a collider but no Rigidbody2D to the wall.
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.gameObject, &wall);
    EXPECT_EQ(Rec(ball).lastEnterTag, "Wall");
    // Guards the contacts[0] reads that follow.
    ASSERT_GE(c.contactCount, 1);
    // From the other collider toward the receiver: the wall's face normal for the ball...
    EXPECT_NEAR(c.contacts[0].normal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(c.contacts[0].normal.y, 0.0f, 1e-4f);
    // The ball reaches from -0.65 to -0.45 and so overlaps the face at -0.5 by 0.05. The tolerance
    // of 0.06 accepts a point at either end of that overlap, since the two paths need not pick the
    // same one.
    EXPECT_NEAR(c.contacts[0].point.x, -0.5f, 0.06f);
    EXPECT_NEAR(c.contacts[0].point.y, 0.5f, 1e-3f);
    // ...and the opposite for the wall, which sees the ball's tag.
    const Collision2D& w = Rec(wall).lastEnter;
    EXPECT_EQ(Rec(wall).lastEnterTag, "Ball");
    EXPECT_NEAR(w.contacts[0].normal.x, 1.0f, 1e-4f);
    EXPECT_EQ(w.rigidbody, ball.GetComponent<Rigidbody2D>());
}

// Six balls of radius 0.1 stand 0.05 apart, so they all overlap one another, and only the layer
// matrix keeps them from reporting it.
TEST_P(BallPathTest, BallsNeverCollideWithBallsWhenTheirLayerIgnoresItself) {
    physics.IgnoreLayerCollision(kBallLayer, kBallLayer);
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(kBallLayer, kBallLayer));
    std::vector<GameObject*> balls;
    for (int i = 0; i < 6; ++i)
        balls.push_back(&Ball({0.05f * static_cast<float>(i), 0}, overlapOnly()));
    GameObject& gate = Box("Gate", {0, 0}, {2, 2}, true);
    StepFixed(5);
    // Shows that the parameter really selects the path: overlap-only balls are counted here as
    // overlap circles, while ordinary bodies leave the count at zero.
    EXPECT_EQ(physics.overlapCircleCount(), overlapOnly() ? 6 : 0);
    for (GameObject* b : balls) {
        EXPECT_EQ(Rec(*b).collisionEnters, 0);
        EXPECT_EQ(Rec(*b).triggerEnters, 1) << "other layers still reach the balls";
    }
    EXPECT_EQ(Rec(gate).triggerEnters, 6);
}

TEST_P(BallPathTest, BallLayersThatCollideDoReportEachOther) {
    constexpr int kOther = 10;
    // Ignoring the ball layer against itself must not affect the pair below, because b is moved to
    // layer 10 before the first step.
    physics.IgnoreLayerCollision(kBallLayer, kBallLayer);
    GameObject& a = Ball({0, 0}, overlapOnly());
    // The centres are 0.15 apart and the radii add up to 0.2, so the balls overlap. Their
    // Teleporters put them back every step, so the overlap lasts through all the layer changes
    // below.
    GameObject& b = Ball({0.15f, 0}, overlapOnly());
    b.SetLayer(kOther);
    StepFixed(3);
    EXPECT_EQ(Rec(a).collisionEnters, 1);
    EXPECT_EQ(Rec(b).collisionEnters, 1);

    physics.IgnoreLayerCollision(kBallLayer, kOther);  // matrix change ends the pair
    StepFixed(2);
    EXPECT_EQ(Rec(a).collisionExits, 1);
    // The exit must not be followed by a new enter, although the balls still overlap.
    EXPECT_EQ(Rec(a).collisionEnters, 1);

    // Layer 11 was never set to be ignored against the ball layer, so the same overlap counts
    // again.
    b.SetLayer(kOther + 1);  // a layer change alone, nothing moving, counts at the next step
    StepFixed(2);
    EXPECT_EQ(Rec(a).collisionEnters, 2);
}

// Three child circles share the rigidbody of their parent. Deactivating and reactivating them in a
// different order checks that the body's list of circles stays right when an entry leaves from the
// middle or the front.
TEST_F(PhysicsTest, BodyOfSeveralCirclesKeepsTheOthersWhileOneIsAway) {
    GameObject& body = scene.CreateGameObject("Body");
    auto& rb = body.AddComponent<Rigidbody2D>();
    rb.SetBodyType(RigidbodyType2D::Kinematic);
    rb.SetOverlapOnly(true);
    GameObject* parts[3];
    for (int i = 0; i < 3; ++i) {
        const auto x = static_cast<float>(i - 1);
        // Each wall is 0.5 wide and sits straight above one part, at x = -1, 0 or 1, so a part can
        // only ever touch its own wall.
        Box("Wall", {x, 1}, {0.5f, 0.5f});
        parts[i] = &scene.CreateGameObject("Part", &body.transform());
        parts[i]->transform().SetLocalPosition({x, 0, 0});
        parts[i]->AddComponent<CircleCollider2D>().SetRadius(0.25f);
        parts[i]->AddComponent<Recorder>();
    }
    // The walls start at y = 0.75. With the body at 0.6 a circle's top is at 0.85 and touches.
    // Back at 0 it is at 0.25 and clear, so each bump gives every active part exactly one enter.
    auto bump = [&] {  // up into the walls and back
        body.transform().SetPosition({0, 0.6f});
        StepFixed();
        body.transform().SetPosition({0, 0});
        StepFixed();
    };
    StepFixed();
    bump();
    for (GameObject* p : parts) EXPECT_EQ(Rec(*p).collisionEnters, 1);

    parts[1]->SetActive(false);  // the middle one leaves: the first and last stay on the body
    bump();
    EXPECT_EQ(Rec(*parts[0]).collisionEnters, 2);
    EXPECT_EQ(Rec(*parts[1]).collisionEnters, 1);
    EXPECT_EQ(Rec(*parts[2]).collisionEnters, 2);
    // Now only the last part is left on the body, and it must still be found after both of the
    // parts created before it have gone.
    parts[0]->SetActive(false);
    bump();
    EXPECT_EQ(Rec(*parts[2]).collisionEnters, 3);

    parts[0]->SetActive(true);
    parts[1]->SetActive(true);
    bump();
    // Part 0 took part in three bumps, part 1 in two and part 2 in all four. The expression gives
    // 3 - 0 = 3, 3 - 1 = 2 and 4.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Rec(*parts[i]).collisionEnters, i == 2 ? 4 : 3 - i % 2) << i;
    // A part that was inactive for a while must be attached to its parent's body again, not left
    // on its own as a static collider.
    EXPECT_EQ(parts[1]->GetComponent<Collider2D>()->attachedRigidbody(), &rb);
}

// Bool() runs every BallPathTest with false and with true. That includes the one defined further
// down, because gtest joins tests and instantiations only when it registers them at run time.
INSTANTIATE_TEST_SUITE_P(Paths, BallPathTest, ::testing::Bool(), PathName);

// ---------------------------------------------------------------- triggers

class TriggerStayTest : public PhysicsTest, public ::testing::WithParamInterface<int> {};

// 0: overlap-only ball, 1: Box2D ball left alone (it falls asleep after half a second),
// 2: Box2D ball teleported every step.
TEST_P(TriggerStayTest, RestingBallGetsOneEnterAndAStayEveryStep) {
    GameObject& zone = Box("Zone", {0, 0}, {2, 2}, true);
    // Parameter 0 gives an overlap-only ball with a Teleporter, 1 a Box2D ball without one, and 2
    // a Box2D ball with one. Without a Teleporter nothing touches the body, so it can fall asleep.
    GameObject& ball = Ball({0.2f, 0.1f}, GetParam() == 0, 0.1f, GetParam() != 1);
    // At 0.02 s a step this is 1.2 s, well past the half second after which the untouched ball
    // sleeps.
    constexpr int kSteps = 60;
    StepFixed(kSteps);
    EXPECT_EQ(Rec(ball).triggerEnters, 1);
    // As many stays as steps means that the step which delivers the enter delivers a stay as well,
    // and that sleeping does not interrupt the stays.
    EXPECT_EQ(Rec(ball).triggerStays, kSteps);
    EXPECT_EQ(Rec(zone).triggerStays, kSteps);
    // The object is named Zone, but Box tags each trigger "Gate".
    EXPECT_EQ(Rec(ball).lastTriggerTag, "Gate");
    EXPECT_EQ(Rec(ball).triggerExits, 0);
    EXPECT_EQ(Rec(ball).collisionEnters, 0) << "a trigger never collides";
}

INSTANTIATE_TEST_SUITE_P(Bodies, TriggerStayTest, ::testing::Values(0, 1, 2));

TEST_F(PhysicsTest, SleepingBodyNoticesStaticTriggerMovingAwayAndBack) {
    GameObject& zone = Box("Zone", {0, 0}, {2, 2}, true);
    // Made without a Teleporter, since setting position and velocity every step would keep the
    // body from falling asleep.
    GameObject& ball = Ball({0, 0}, false, 0.1f, false);
    StepFixed(60);
    ASSERT_TRUE(ball.GetComponent<Rigidbody2D>()->IsSleeping());
    zone.transform().SetPosition({10, 0});
    StepFixed();
    EXPECT_EQ(Rec(ball).triggerExits, 1);
    const int stays = Rec(ball).triggerStays;
    // Another 1.2 s gives a body woken by the move time to sleep again before the trigger returns.
    StepFixed(60);
    EXPECT_EQ(Rec(ball).triggerStays, stays);
    // The zone now covers y from -0.5 to 1.5, so it holds the ball again without being centred on
    // it.
    zone.transform().SetPosition({0, 0.5f});
    StepFixed();
    EXPECT_EQ(Rec(ball).triggerEnters, 2);
    // A new trigger appearing over it is noticed too.
    StepFixed(60);
    GameObject& coin = Box("Coin", {0, 0}, {0.5f, 0.5f}, true);
    StepFixed();
    EXPECT_EQ(Rec(coin).triggerEnters, 1);
}

TEST_F(PhysicsTest, KinematicTriggerSweepsOverStaticBallsOfTheOverlapPath) {
    // A moving gate (kinematic trigger) and resting overlap-only balls: enters as it passes.
    GameObject& gate = Box("Gate", {-3, 0}, {0.5f, 4}, true);
    auto& rb = gate.AddComponent<Rigidbody2D>();
    rb.SetBodyType(RigidbodyType2D::Kinematic);
    // The gate moves 0.2 per step and overlaps a ball while their centres are less than 0.25 + 0.1
    // = 0.35 apart in x. That stretch of 0.7 takes several steps, so no ball can be jumped over.
    rb.SetVelocity({10.0f, 0.0f});
    GameObject& b1 = Ball({-1, 0}, true);
    GameObject& b2 = Ball({1, 1}, true);
    StepFixed(40);  // 8 units
    EXPECT_EQ(Rec(b1).triggerEnters, 1);
    EXPECT_EQ(Rec(b1).triggerExits, 1);
    EXPECT_EQ(Rec(b2).triggerEnters, 1);
    // One enter for each ball. The second ball sits at y = 1, still inside the gate's height of -2
    // to 2.
    EXPECT_EQ(Rec(gate).triggerEnters, 2);
    EXPECT_NEAR(gate.transform().position().x, 5.0f, 1e-3f) << "kinematic body written back";
}

class MovingBodiesTest : public PhysicsTest, public ::testing::WithParamInterface<int> {};

// Overlap-only balls list a few moving bodies and ask the broadphase when there are many.
TEST_P(MovingBodiesTest, OverlapOnlyBallsMeetDynamicAndKinematicBodies) {
    std::vector<GameObject*> movers;
    for (int i = 0; i < GetParam(); ++i) {
        // The movers are 1 wide and 2 apart, and each ball stands at the same x as one mover, so
        // mover i can only meet ball i.
        GameObject& box = Box("Mover", {static_cast<float>(i) * 2.0f, 5}, {1, 1}, i % 2 == 1);
        auto& rb = box.AddComponent<Rigidbody2D>();
        // Every third body is dynamic and every second one is a trigger. Indices 0 to 3 already
        // give all four mixes: dynamic solid, kinematic trigger, kinematic solid and dynamic
        // trigger.
        rb.SetBodyType(i % 3 == 0 ? RigidbodyType2D::Dynamic : RigidbodyType2D::Kinematic);
        rb.SetGravityScale(0);
        rb.SetVelocity({0, -5});  // reaches y = 0 after a second
        movers.push_back(&box);
    }
    std::vector<GameObject*> balls;
    for (int i = 0; i < GetParam(); ++i)
        balls.push_back(&Ball({static_cast<float>(i) * 2.0f, 0}, true));
    // A mover's lower edge starts at 4.5 and meets the ball's top at 0.1 after 0.88 s. The 1.2 s
    // simulated here cover that with room to spare.
    StepFixed(60);
    for (int i = 0; i < GetParam(); ++i) {
        const bool trigger = i % 2 == 1;
        EXPECT_EQ(trigger ? Rec(*balls[i]).triggerEnters : Rec(*balls[i]).collisionEnters, 1) << i;
        EXPECT_EQ(trigger ? Rec(*movers[i]).triggerEnters : Rec(*movers[i]).collisionEnters, 1)
            << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, MovingBodiesTest, ::testing::Values(4, 40));

// ---------------------------------------------------------------- disabled and inactive

struct Removal {
    const char* name;
    // Plain function pointers are enough, because the lambdas in the table capture nothing. What
    // they act on comes in as the argument.
    void (*apply)(GameObject&);
    void (*restore)(GameObject&);
    bool ownerStillActive;  // its object keeps receiving callbacks
};

class RemovalTest : public PhysicsTest,
                    public ::testing::WithParamInterface<std::tuple<Removal, bool>> {};

const Removal kRemovals[] = {
    {"DisabledCollider", [](GameObject& g) { g.GetComponent<Collider2D>()->SetEnabled(false); },
     [](GameObject& g) { g.GetComponent<Collider2D>()->SetEnabled(true); }, true},
    {"InactiveObject", [](GameObject& g) { g.SetActive(false); },
     [](GameObject& g) { g.SetActive(true); }, false},
};

// Removal and return of the static side while a ball rests on it. The Teleporter holds the ball in
// place, so only the wall's state can end or renew the contact.
TEST_P(RemovalTest, RemovedWallGetsNoContactsSendsExitAndComesBack) {
    const auto& [removal, overlapOnly] = GetParam();
    GameObject& wall = Box("Wall", {0, 0}, {1, 4});
    GameObject& ball = Ball({-0.5f, 0}, overlapOnly);
    StepFixed();
    ASSERT_EQ(Rec(ball).collisionEnters, 1);

    removal.apply(wall);
    StepFixed(3);
    EXPECT_EQ(Rec(ball).collisionExits, 1) << "the toucher hears that the wall left";
    EXPECT_EQ(Rec(ball).collisionEnters, 1);
    EXPECT_EQ(Rec(wall).collisionExits, removal.ownerStillActive ? 1 : 0)
        << "an inactive object hears nothing";

    removal.restore(wall);
    StepFixed();
    EXPECT_EQ(Rec(ball).collisionEnters, 2);
}

// The ball is removed before the first step, so this also covers a collider that was switched off
// before the simulation had ever run with it.
TEST_P(RemovalTest, RemovedBallGetsNoContacts) {
    const auto& [removal, overlapOnly] = GetParam();
    GameObject& gate = Box("Gate", {0, 0}, {1, 1}, true);
    GameObject& ball = Ball({-3, 0}, overlapOnly);
    removal.apply(ball);
    // MoveTo only sets the target that Teleporter applies in FixedUpdate, so the transform is set
    // as well. The ball then lies on the gate whether or not its behaviours run while it is
    // removed.
    MoveTo(ball, {0, 0});
    ball.transform().SetPosition({0, 0});
    StepFixed(3);
    EXPECT_EQ(Rec(gate).triggerEnters, 0);
    EXPECT_EQ(Rec(gate).triggerStays, 0);
    removal.restore(ball);
    StepFixed();
    EXPECT_EQ(Rec(gate).triggerEnters, 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, RemovalTest,
                         ::testing::Combine(::testing::ValuesIn(kRemovals), ::testing::Bool()),
                         [](const auto& p) {
                             // Builds names such as DisabledColliderOverlapOnly. gtest wants them
                             // unique and free of spaces, which is why the table's names are
                             // single words.
                             return std::string(std::get<0>(p.param).name) +
                                    (std::get<1>(p.param) ? "OverlapOnly" : "Box2DBody");
                         });

// ---------------------------------------------------------------- teardown inside callbacks

struct Teardown {
    const char* name;
    void (*run)(Scene&, GameObject& ball, Transform& poolHolder);
};

class TeardownTest : public PhysicsTest,
                     public ::testing::WithParamInterface<std::tuple<Teardown, bool>> {};

const Teardown kTeardowns[] = {
    {"DestroyImmediate", [](Scene& s, GameObject& b, Transform&) { s.DestroyImmediate(&b); }},
    {"Destroy", [](Scene& s, GameObject& b, Transform&) { s.Destroy(&b); }},
    {"Deactivate", [](Scene&, GameObject& b, Transform&) { b.SetActive(false); }},
    {"FreeToPool",
     [](Scene&, GameObject& b, Transform& holder) {
         // Deactivated first, so the change of parent happens to an object that is already
         // inactive.
         b.SetActive(false);
         b.transform().SetParent(&holder, false);
     }},
};

TEST_P(TeardownTest, BallTornDownByItsFirstCallbackIsSafe) {
    // Named, not a structured binding: clang before 16 cannot capture those in a lambda.
    const Teardown& teardown = std::get<0>(GetParam());
    const bool overlapOnly = std::get<1>(GetParam());
    // The balls are 0.1 apart with a radius of 0.1, so neighbours overlap. Without this line their
    // contacts with each other would add callbacks to the count.
    physics.IgnoreLayerCollision(kBallLayer, kBallLayer);
    Transform& holder = scene.CreateGameObject("Pool").transform();
    // Each ball overlaps two gates and a wall at once; the first callback it gets tears it down.
    GameObject& g1 = Box("Gate1", {0, 0}, {1, 1}, true);
    // Gate1 covers x from -0.5 to 0.5, this gate from 0 to 1, and the wall from 0.15 to 0.35. A
    // ball at x = 0.25 is inside all three.
    Box("Gate2", {0.5f, 0}, {1, 1}, true);
    Box("Wall", {0.25f, 0}, {0.2f, 3});
    std::vector<Ref<GameObject>> balls;
    int callbacks = 0;
    for (int i = 0; i < 8; ++i) {
        GameObject& b = Ball({0.25f, -0.4f + 0.1f * static_cast<float>(i)}, overlapOnly);
        // The ball is captured as a pointer by value because b ends with each loop pass. The rest
        // is captured by reference and outlives the steps that run the lambda.
        auto tear = [&, go = &b] {
            // Counted before the teardown. DestroyImmediate may free the Recorder along with the
            // function now running, so nothing captured may be used after run returns.
            ++callbacks;
            teardown.run(scene, *go, holder);
        };
        Recorder& r = Rec(b);
        r.onCollisionEnter = [tear](const Collision2D&) { tear(); };
        r.onTriggerEnter = [tear](Collider2D&) { tear(); };
        r.onTriggerStay = [tear](Collider2D&) { tear(); };
        balls.emplace_back(&b);
    }
    StepFixed();
    EXPECT_EQ(callbacks, 8) << "one callback per ball, none after it was torn down";
    const int gateStays = Rec(g1).triggerStays;
    // Only an upper bound, because whether the gate hears a stay for a ball depends on whether
    // that ball was torn down before the stay was due.
    EXPECT_LE(gateStays, 8);
    StepFixed(3);
    EXPECT_EQ(callbacks, 8);
    EXPECT_EQ(Rec(g1).triggerStays, gateStays) << "no stays once the balls are gone";
    for (auto& b : balls) {
        // Destroyed balls leave an empty Ref. Deactivated and pooled ones still exist and must be
        // inactive.
        if (b) {
            EXPECT_FALSE(b->activeInHierarchy());
        }
    }

    // The world is still sound: a new ball gets the usual callbacks.
    GameObject& fresh = Ball({0.25f, 0.0f}, overlapOnly);
    StepFixed();
    // Two gates and one wall again, this time with no teardown hooked up, so every contact is
    // delivered.
    EXPECT_EQ(Rec(fresh).triggerEnters, 2);
    EXPECT_EQ(Rec(fresh).collisionEnters, 1);
}

TEST_F(PhysicsTest, GateDestroyingItselfAndTheBallInsideItsCallback) {
    GameObject& gate = Box("Gate", {0, 0}, {1, 1}, true);
    GameObject& ball = Ball({0, 0}, true);
    // After the step both references dangle, so the outcome can only be checked through these
    // Refs, which turn false when their object is destroyed.
    Ref<GameObject> ballRef(&ball), gateRef(&gate);
    // The ball goes first, while other is still valid. Destroying the gate also destroys the
    // Recorder that owns this lambda, so it has to be the last statement.
    Rec(gate).onTriggerEnter = [&](Collider2D& other) {
        scene.DestroyImmediate(&other.gameObject());
        scene.DestroyImmediate(&gate);
    };
    StepFixed(3);
    EXPECT_FALSE(ballRef);
    EXPECT_FALSE(gateRef);
}

// Its exits wait for the next step's delivery, which must neither reach it nor read what it left.
TEST_P(BallPathTest, BallDestroyedBetweenStepsWhileTouching) {
    GameObject& gate = Box("Gate", {0, 0}, {1, 1}, true);
    GameObject& wall = Box("Wall", {0.55f, 0}, {0.2f, 2});
    // The ball covers x from 0.3 to 0.5, inside the gate's edge at 0.5 and past the wall's face at
    // 0.45, so it has a trigger pair and a collision pair open when it is destroyed.
    GameObject& ball = Ball({0.4f, 0}, overlapOnly());
    StepFixed();
    ASSERT_EQ(Rec(gate).triggerEnters, 1);
    ASSERT_EQ(Rec(wall).collisionEnters, 1);
    scene.DestroyImmediate(&ball);
    StepFixed(2);
    EXPECT_EQ(Rec(gate).triggerExits, 0) << "the other side is gone: nothing is delivered";
    EXPECT_EQ(Rec(wall).collisionExits, 0);
    // Placed exactly where the destroyed ball was. Both contacts must count as new and not as a
    // continuation of the old pairs.
    GameObject& fresh = Ball({0.4f, 0}, overlapOnly());
    StepFixed();
    EXPECT_EQ(Rec(fresh).triggerEnters, 1);
    EXPECT_EQ(Rec(fresh).collisionEnters, 1);
}

TEST_F(PhysicsTest, CallbackCreatingCollidersDuringDispatch) {
    GameObject& gate = Box("Gate", {0, 0}, {1, 1}, true);
    Ball({0, 0}, true);
    int spawned = 0;
    Rec(gate).onTriggerEnter = [&](Collider2D&) {
        // The test uses the old value and the position the new one, so the balls appear at x =
        // 0.1, 0.2 and 0.3, all inside the gate. The fourth enter sees 3 and creates nothing.
        if (spawned++ < 3) Ball({0.1f * static_cast<float>(spawned), 0}, true);
    };
    // One enter per step: the first ball and then the three spawned ones, each created by the
    // enter before it.
    StepFixed(4);
    EXPECT_EQ(Rec(gate).triggerEnters, 4) << "each new ball enters on the next step";
}

INSTANTIATE_TEST_SUITE_P(Ways, TeardownTest,
                         ::testing::Combine(::testing::ValuesIn(kTeardowns), ::testing::Bool()),
                         [](const auto& p) {
                             return std::string(std::get<0>(p.param).name) +
                                    (std::get<1>(p.param) ? "OverlapOnly" : "Box2DBody");
                         });

// ---------------------------------------------------------------- hierarchy

TEST_F(PhysicsTest, MovingAParentMovesChildStaticColliderBeforeTheNextStep) {
    GameObject& group = scene.CreateGameObject("Group");
    GameObject& child = scene.CreateGameObject("Wall", &group.transform());
    child.transform().SetLocalPosition({1, 0, 0});
    child.AddComponent<BoxCollider2D>().SetSize({0.5f, 0.5f});
    GameObject& ball = Ball({4, 0}, true);
    StepFixed();
    EXPECT_EQ(Rec(ball).collisionEnters, 0);

    // Only the parent moves. The static child must pick up its new place from the hierarchy at the
    // next step.
    group.transform().SetPosition({3, 0, 0});  // the child is now at x = 4, on the ball
    EXPECT_NEAR(physics.Raycast({0, 0}, {1, 0}).point.x, 0.75f, 1e-4f)
        << "queries see the last step until the next one (auto sync off)";
    StepFixed();
    EXPECT_EQ(Rec(ball).collisionEnters, 1);
    // The wall's left face is at 4 - 0.25 = 3.75.
    EXPECT_NEAR(physics.Raycast({0, 0}, {1, 0}, 10, ~(1u << kBallLayer)).point.x, 3.75f, 1e-4f);

    physics.SetAutoSyncTransforms(true);
    group.transform().SetLocalScale({2, 2, 1});  // child at x = 3 + 2, box 1 wide
    // No step runs before this query, so the new scale can only be seen through auto sync. The
    // mask matters here: the ball's surface at 3.9 would otherwise be hit before the wall at 4.5.
    EXPECT_NEAR(physics.Raycast({0, 0}, {1, 0}, 10, ~(1u << kBallLayer)).point.x, 4.5f, 1e-4f);
}

// The body has a rigidbody and a Recorder but no collider, and the part has a collider and a
// Recorder but no rigidbody. One contact must reach both objects.
TEST_F(PhysicsTest, ChildColliderOfRigidbodyReportsToBothObjects) {
    GameObject& wall = Box("Wall", {0, 0}, {1, 4});
    GameObject& body = scene.CreateGameObject("Body");
    body.transform().SetPosition({-3, 0});
    auto& rb = body.AddComponent<Rigidbody2D>();
    rb.SetBodyType(RigidbodyType2D::Kinematic);
    rb.SetOverlapOnly(true);
    body.AddComponent<Recorder>();
    GameObject& part = scene.CreateGameObject("Part", &body.transform());
    part.transform().SetLocalPosition({0.5f, 0, 0});
    part.AddComponent<CircleCollider2D>().SetRadius(0.25f);
    part.AddComponent<Recorder>();
    StepFixed();
    EXPECT_EQ(part.GetComponent<Collider2D>()->attachedRigidbody(), &rb);

    body.transform().SetPosition({-1.2f, 0});  // part centre at -0.7, touching x = -0.5
    StepFixed();
    EXPECT_EQ(Rec(part).collisionEnters, 1);
    EXPECT_EQ(Rec(body).collisionEnters, 1);
    // The wall hears of the contact once, although two objects on the other side were told.
    EXPECT_EQ(Rec(wall).collisionEnters, 1);
    EXPECT_EQ(Rec(wall).lastEnter.rigidbody, &rb);
}
