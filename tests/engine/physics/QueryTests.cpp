// Ray casts, circle casts and overlaps: values, ordering, masks, and what they must not see.
#include "engine/core/Log.h"

#include "PhysicsFixture.h"

using namespace phystest;

namespace {
void ExpectVec(Vector2 a, Vector2 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}
// Bit n of a query mask selects layer n.
constexpr uint32_t kBallMask = 1u << kBallLayer;
}  // namespace

TEST_F(PhysicsTest, RaycastNearestAllAndLayerMasks) {
    GameObject& near = Box("Near", {1, 0}, {1, 1}, false, 0);
    GameObject& mid = Box("Mid", {3, 0}, {1, 1}, false, kWallLayer);
    GameObject& ball = Ball({4.2f, 0}, true, 0.2f);
    GameObject& far = Box("Far", {6, 0}, {1, 1}, false, 0);
    GameObject& gate = Box("Gate", {5, 0}, {0.2f, 1}, true, 0);
    // With auto sync off, queries see the state of the last step, so one has to run before the
    // first cast.
    StepFixed();

    // The length of 2 must not scale the result. The distance stays 0.5 in world units, and the
    // fraction is 0.5 / 10 = 0.05 of the maximum distance.
    RaycastHit2D hit = physics.Raycast({0, 0}, {2, 0}, 10.0f);  // direction need not be unit
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, near.GetComponent<Collider2D>());
    ExpectVec(hit.point, {0.5f, 0});
    ExpectVec(hit.normal, {-1, 0});
    EXPECT_NEAR(hit.distance, 0.5f, 1e-4f);
    EXPECT_NEAR(hit.fraction, 0.05f, 1e-5f);
    // A ray has no radius, so its centre at the hit is the hit point itself.
    ExpectVec(hit.centroid, hit.point);

    std::vector<RaycastHit2D> all = physics.RaycastAll({0, 0}, {1, 0}, 10.0f);
    std::vector<GameObject*> order;
    for (auto& h : all) order.push_back(&h.collider->gameObject());
    EXPECT_EQ(order, (std::vector<GameObject*>{&near, &mid, &ball, &gate, &far}));
    ASSERT_EQ(all.size(), 5u);
    EXPECT_NEAR(all[2].distance, 4.0f, 1e-4f) << "the ball's surface";
    EXPECT_EQ(all[2].rigidbody, ball.GetComponent<Rigidbody2D>());

    struct Case {
        uint32_t mask;
        float distance;
        GameObject* expect;
    } cases[] = {
        {~1u, 10.0f, &mid},                 // layer 0 masked out
        {kBallMask, 10.0f, &ball},          // only the ball layer: the overlap-only circles
        {1u << kWallLayer, 2.0f, nullptr},  // too short to reach Mid
        {0u, 10.0f, nullptr},
    };
    // Without layer 0, the objects Near, Gate and Far drop out and Mid is the nearest. The third
    // case stops at 2.0, short of Mid's face at 2.5, and an empty mask matches nothing.
    for (const Case& c : cases) {
        RaycastHit2D h = physics.Raycast({0, 0}, {1, 0}, c.distance, c.mask);
        EXPECT_EQ(h ? &h.collider->gameObject() : nullptr, c.expect) << "mask " << c.mask;
    }

    physics.SetQueriesHitTriggers(false);
    EXPECT_EQ(physics.RaycastAll({0, 0}, {1, 0}, 10.0f).size(), 4u) << "the gate is a trigger";
}

TEST_F(PhysicsTest, CastsStartingInsideAColliderFollowTheSetting) {
    GameObject& box = Box("Box", {0, 0}, {2, 2});
    GameObject& ball = Ball({3, 0}, true, 0.5f);
    StepFixed();
    // The ray starts at the centre of the box. It reports distance 0, the origin as its point, and
    // a normal that points back against the direction.
    RaycastHit2D h = physics.Raycast({0, 0}, {1, 0});
    ASSERT_TRUE(h);
    EXPECT_EQ(&h.collider->gameObject(), &box);
    EXPECT_EQ(h.distance, 0.0f);
    ExpectVec(h.point, {0, 0});
    ExpectVec(h.normal, {-1, 0});
    // The small circle starts inside the ball, which reaches from x = 2.5 to 3.5, and is cast left
    // towards the box.
    RaycastHit2D c = physics.CircleCast({3.1f, 0}, 0.1f, {-1, 0});
    ASSERT_TRUE(c);
    EXPECT_EQ(&c.collider->gameObject(), &ball);
    EXPECT_EQ(c.distance, 0.0f);

    physics.SetQueriesStartInColliders(false);
    h = physics.Raycast({0, 0}, {1, 0});
    ASSERT_TRUE(h);
    EXPECT_EQ(&h.collider->gameObject(), &ball) << "the box it starts in is skipped";
    EXPECT_NEAR(h.distance, 2.5f, 1e-4f);
    c = physics.CircleCast({3.1f, 0}, 0.1f, {-1, 0});
    ASSERT_TRUE(c);
    EXPECT_EQ(&c.collider->gameObject(), &box);
    // With the ball skipped, the circle stops when its centre is one radius from the box's right
    // face: 1 + 0.1 = 1.1.
    EXPECT_NEAR(c.centroid.x, 1.1f, 1e-4f);
}

// The circle cast's centre at contact, contact point and normal against every kind of shape.
struct CircleCastCase {
    const char* name;
    Vector2 origin, direction;
    float radius;
    // Expected results: where the circle's centre is at contact, where it touches the shape, and
    // the surface normal there, facing the circle.
    Vector2 centroid, point, normal;
};

class CircleCastTest : public PhysicsTest, public ::testing::WithParamInterface<CircleCastCase> {};

TEST_P(CircleCastTest, CentroidPointAndNormal) {
    const CircleCastCase& c = GetParam();
    // A box [-0.5, 0.5] x [-2, 2], a static circle r 0.5 at (0, 5), a vertical edge x = 0 for
    // y in [8, 10], and an overlap-only ball r 0.5 at (0, -5).
    Box("Box", {0, 0}, {1, 4});
    GameObject& disc = scene.CreateGameObject("Disc");
    disc.transform().SetPosition({0, 5});
    disc.AddComponent<CircleCollider2D>().SetRadius(0.5f);
    GameObject& edge = scene.CreateGameObject("Edge");
    edge.AddComponent<EdgeCollider2D>().SetPoints({{0, 8}, {0, 10}});
    Ball({0, -5}, true, 0.5f);
    StepFixed();

    // The shapes are stacked along y with gaps between them, so each case hits only the one it is
    // aimed at.
    RaycastHit2D hit =
        physics.CircleCast(c.origin, c.radius, c.direction, 20.0f, Physics2D::kAllLayers);
    ASSERT_TRUE(hit);
    ExpectVec(hit.centroid, c.centroid);
    ExpectVec(hit.point, c.point);
    ExpectVec(hit.normal, c.normal);
    // The distance is how far the circle's centre travels, not how far away the contact point is.
    // For BoxFace that is 2.25, from -3 to -0.75, while the face itself is 2.5 away.
    EXPECT_NEAR(hit.distance, Vector2::Distance(c.origin, c.centroid), 1e-4f);
    EXPECT_NEAR(hit.fraction, hit.distance / 20.0f, 1e-6f);
}

// The circle passes 0.1 above the box's corner, so at contact its centre is sqrt(0.0625 - 0.01),
// about 0.229, to the left of it. Divided by the radius, the offsets give the normal, about
// (-0.917, 0.4).
const float kCornerDx = std::sqrt(0.25f * 0.25f - 0.1f * 0.1f);

// The edge is approached from both sides and at its end, and its normal must face the circle each
// time. With radius zero, centroid and point coincide as they do for a ray.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CircleCastTest,
    ::testing::Values(
        CircleCastCase{"BoxFace", {-3, 0}, {1, 0}, 0.25f, {-0.75f, 0}, {-0.5f, 0}, {-1, 0}},
        CircleCastCase{
            "BoxTopFromAbove", {0.2f, 3}, {0, -1}, 0.25f, {0.2f, 2.25f}, {0.2f, 2}, {0, 1}},
        CircleCastCase{"BoxCorner",
                       {-3, 2.1f},
                       {1, 0},
                       0.25f,
                       {-0.5f - kCornerDx, 2.1f},
                       {-0.5f, 2},
                       {-kCornerDx / 0.25f, 0.4f}},
        CircleCastCase{"Circle", {-3, 5}, {1, 0}, 0.25f, {-0.75f, 5}, {-0.5f, 5}, {-1, 0}},
        CircleCastCase{"EdgeLeftSide", {-3, 9}, {1, 0}, 0.25f, {-0.25f, 9}, {0, 9}, {-1, 0}},
        CircleCastCase{"EdgeRightSide", {3, 9}, {-1, 0}, 0.25f, {0.25f, 9}, {0, 9}, {1, 0}},
        CircleCastCase{"EdgeEnd", {0, 12}, {0, -1}, 0.25f, {0, 10.25f}, {0, 10}, {0, 1}},
        CircleCastCase{"Ball", {-3, -5}, {1, 0}, 0.25f, {-0.75f, -5}, {-0.5f, -5}, {-1, 0}},
        CircleCastCase{"RayAsZeroRadius", {-3, 1}, {1, 0}, 0.0f, {-0.5f, 1}, {-0.5f, 1}, {-1, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

// Disabled colliders and inactive objects are invisible to every query, on both ball paths.
class InvisibleTest : public PhysicsTest,
                      public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(InvisibleTest, DisabledOrInactiveColliderIsNotHit) {
    const auto& [deactivateObject, overlapOnly] = GetParam();
    GameObject& front = Ball({1, 0}, overlapOnly, 0.25f);
    GameObject& back = Box("Back", {3, 0}, {1, 1});
    StepFixed();
    auto hide = [&](GameObject& g) {
        if (deactivateObject)
            g.SetActive(false);
        else
            g.GetComponent<Collider2D>()->SetEnabled(false);
    };
    // Makes sure the front ball is the one being hit before it is hidden. Otherwise the checks for
    // Back could pass for the wrong reason.
    ASSERT_EQ(&physics.Raycast({0, 0}, {1, 0}).collider->gameObject(), &front);
    hide(front);
    // Moved transforms wait for the next step, but hiding must take effect at once, so the first
    // pass queries before any step has run.
    for (int pass = 0; pass < 2; ++pass) {  // before and after a step
        RaycastHit2D ray = physics.Raycast({0, 0}, {1, 0});
        ASSERT_TRUE(ray);
        EXPECT_EQ(&ray.collider->gameObject(), &back);
        RaycastHit2D circle = physics.CircleCast({0, 0}, 0.2f, {1, 0});
        ASSERT_TRUE(circle);
        EXPECT_EQ(&circle.collider->gameObject(), &back);
        EXPECT_EQ(physics.RaycastAll({0, 0}, {1, 0}).size(), 1u);
        EXPECT_TRUE(physics.OverlapCircle({1, 0}, 0.1f, Physics2D::kAllLayers).empty());
        EXPECT_TRUE(physics.OverlapPoint({1, 0}, Physics2D::kAllLayers).empty());
        StepFixed();
    }
    hide(back);
    EXPECT_FALSE(physics.Raycast({0, 0}, {1, 0}));
    EXPECT_FALSE(physics.CircleCast({0, 0}, 0.2f, {1, 0}));
}

INSTANTIATE_TEST_SUITE_P(Ways, InvisibleTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto& p) {
                             return std::string(std::get<0>(p.param) ? "InactiveObject"
                                                                     : "DisabledCollider") +
                                    (std::get<1>(p.param) ? "OverlapOnly" : "Box2DBody");
                         });

// Here the object stays active and the collider enabled, and only the body is taken out of the
// simulation. Unlike after a destroy, the gate does get its exit.
TEST_F(PhysicsTest, NotSimulatedBodyIsOutOfQueriesAndContacts) {
    GameObject& ball = Ball({1, 0}, true, 0.25f);
    GameObject& gate = Box("Gate", {1, 0}, {1, 1}, true);
    StepFixed();
    ASSERT_EQ(Rec(gate).triggerEnters, 1);
    ball.GetComponent<Rigidbody2D>()->SetSimulated(false);
    StepFixed();
    EXPECT_EQ(Rec(gate).triggerExits, 1);
    // The mask leaves out the gate, which covers the same point and would otherwise be found.
    EXPECT_EQ(physics.OverlapCircle({1, 0}, 0.1f, kBallMask).size(), 0u);
    ball.GetComponent<Rigidbody2D>()->SetSimulated(true);
    StepFixed();
    EXPECT_EQ(Rec(gate).triggerEnters, 2);
    EXPECT_EQ(physics.OverlapCircle({1, 0}, 0.1f, kBallMask).size(), 1u);
}

TEST_F(PhysicsTest, OverlapBoxFindsRotatedAndTouchingShapes) {
    GameObject& a = Box("A", {0, 0}, {1, 1});
    GameObject& b = Ball({2, 0}, true, 0.5f);
    GameObject& tri = scene.CreateGameObject("Tri");
    tri.transform().SetPosition({0, 3});
    tri.AddComponent<PolygonCollider2D>().SetPoints({{-1, 0}, {1, 0}, {0, 1}});
    StepFixed();
    // Reduces the result to names. Comparing them as vectors also checks the order in which the
    // colliders are returned.
    auto names = [](const std::vector<Collider2D*>& found) {
        std::vector<std::string> out;
        for (Collider2D* c : found) out.push_back(c->name());
        return out;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(physics.OverlapBox({1, 0}, {1, 1}, 0, Physics2D::kAllLayers)),
              (Names{"A", "Ball"}))
        << "touching both at x = 0.5 and 1.5";
    EXPECT_EQ(names(physics.OverlapBox({1, 1.2f}, {0.2f, 0.2f}, 0, Physics2D::kAllLayers)),
              Names{});
    // A thin box along the diagonal reaches A's corner only when turned.
    EXPECT_EQ(names(physics.OverlapBox({0.9f, 0.9f}, {0.1f, 1.2f}, -45, Physics2D::kAllLayers)),
              Names{"A"});
    // Unturned, the box starts at x = 0.85 and misses A, which ends at 0.5. Turned by -45 degrees,
    // its half length of 0.6 reaches A's corner, about 0.566 from its centre.
    EXPECT_EQ(names(physics.OverlapBox({0.9f, 0.9f}, {0.1f, 1.2f}, 0, Physics2D::kAllLayers)),
              Names{});
    EXPECT_EQ(names(physics.OverlapBox({0, 3.5f}, {0.2f, 0.2f}, 0, ~kBallMask)), Names{"Tri"});
    // The right slope runs from (1, 3) to (0, 4), so at x = 0.9 the triangle is only 0.1 high and
    // ends at y = 3.1.
    EXPECT_EQ(names(physics.OverlapPoint({0.9f, 3.5f})), Names{}) << "outside the triangle's slope";
    // The point is exactly A's corner, so the border counts as inside.
    EXPECT_TRUE(a.GetComponent<Collider2D>()->OverlapPoint({0.5f, 0.5f}));
    EXPECT_TRUE(b.GetComponent<Collider2D>()->OverlapPoint({2.4f, 0}));
}

TEST_F(PhysicsTest, BadQueryArgumentsLogAndFindNothing) {
    Box("Box", {0, 0}, {1, 1});
    // Has to exist before the bad calls, because the log messages they write are part of what is
    // checked.
    LogCapture capture;
    EXPECT_FALSE(physics.Raycast({-3, 0}, {0, 0}));
    EXPECT_TRUE(
        capture.Contains(LogLevel::Warning, "Physics2D.Raycast: direction is zero; no hit"));
    EXPECT_FALSE(physics.CircleCast({-3, 0}, -1.0f, {1, 0}));
    EXPECT_TRUE(capture.Contains("Physics2D.CircleCast: negative distance or radius; no hit"));
    // NaN is neither zero nor negative, so neither of the two checks above would catch it. It must
    // give no hit as well.
    EXPECT_FALSE(physics.Raycast({NAN, 0}, {1, 0}));
    EXPECT_TRUE(physics.OverlapBox({0, 0}, {-1, 1}, 0).empty());
    // A layer mask has 32 bits, so 40 has no bit in it. The call must leave the matrix unchanged
    // and say so.
    physics.IgnoreLayerCollision(40, 1);
    EXPECT_TRUE(
        capture.Contains("Physics2D.IgnoreLayerCollision: layer 40 is outside 0..31; ignored"));
    EXPECT_TRUE(physics.Raycast({-3, 0}, {1, 0})) << "good queries still work";
}
