// The ball pattern: N small circles teleported every fixed step inside a 6 x 16 walled field with
// 20 triggers and 3 obstacles, bouncing off walls with one ray cast per collision enter. Run three
// ways side by side:
//   engine - GameObjects with Rigidbody2D (overlap-only) + CircleCollider2D + a mover script,
//            stepped by Scene::Step;
//   box2d  - raw Box2D 2.4.1 dynamic bodies (teleported, velocity zeroed, sleeping off, ball-ball
//            filtered by category bits), contacts from a listener, bounces by b2World::RayCast;
//   floor  - a plain loop over arrays testing every ball against every shape.
// Prints nanoseconds per ball per step for each (medians over interleaved rounds) and their
// ratios; the last line sums them up. The host's speed drifts from one second to the next, so a
// ratio is the median of ratios of runs made back to back (engine and floor in turns, first one
// then the other), not a ratio of medians taken seconds apart. `physics_bench engine|box2d|floor N`
// runs one variant alone, for a profiler.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

using namespace engine;

// At the start speeds of 3 to 6 units per second a ball moves 0.06 to 0.12 per step, less than its
// 0.16 diameter and well under the 0.25 depth of a gate or the 0.5 of a wall. A larger step or
// higher speeds could let a ball jump over a shape without an overlap being seen.
constexpr float kDt = 0.02f;
constexpr float kBallRadius = 0.08f;
constexpr int kBallLayer = 8;
constexpr int kSolidLayer = 9;
constexpr int kGateLayer = 10;
constexpr int kRounds = 5;         // box2d runs, each with its engine and floor pairs
constexpr int kPairsPerRound = 3;  // engine and floor back to back

// ---------------------------------------------------------------- the field, as data

struct FieldShape {
    // Selects which of the fields below are read: Box uses size, Circle uses radius and Polygon
    // uses points. The initializers in MakeField fill the members by position, so the declaration
    // order matters.
    enum class Kind { Box, Circle, Polygon } kind;
    Vector2 center;
    Vector2 size;  // box
    float angleDeg = 0;
    float radius = 0;             // circle
    std::vector<Vector2> points;  // polygon, around center
    bool trigger = false;
};

// Builds 27 shapes: 4 walls, 3 obstacles and 20 gates. The floor variant keeps one bit per shape
// in a 32-bit word, so the field cannot grow past 32 shapes without widening that set.
std::vector<FieldShape> MakeField() {
    using K = FieldShape::Kind;
    std::vector<FieldShape> f;
    // Walls around x in [-3, 3], y in [-8, 8].
    f.push_back({K::Box, {-3.25f, 0}, {0.5f, 17}, 0, 0, {}, false});
    // The inner face lies at 3.25 - 0.25 = 3, half the wall's thickness in from its centre. The
    // walls run past the corners, 17 high and 7 wide, so they overlap there and leave no gap.
    f.push_back({K::Box, {3.25f, 0}, {0.5f, 17}, 0, 0, {}, false});
    f.push_back({K::Box, {0, -8.25f}, {7, 0.5f}, 0, 0, {}, false});
    f.push_back({K::Box, {0, 8.25f}, {7, 0.5f}, 0, 0, {}, false});
    // Obstacles: a turned bar, a post, a wedge.
    f.push_back({K::Box, {-1.2f, 2}, {1.2f, 0.3f}, 30, 0, {}, false});
    f.push_back({K::Circle, {1.2f, -2}, {}, 0, 0.5f, {}, false});
    f.push_back({K::Polygon, {0, 5}, {}, 0, 0, {{-0.6f, -0.4f}, {0.6f, -0.4f}, {0, 0.5f}}, false});
    // Gates: 4 rows of 5 triggers.
    const float rows[4] = {-6.0f, -4.0f, 0.5f, 3.5f};
    // Each row has centres at x = -2.4, -1.2, 0, 1.2 and 2.4. With a width of 0.9 that leaves 0.3
    // between neighbours, so a ball 0.16 wide can also pass between two gates.
    for (float y : rows)
        for (int i = 0; i < 5; ++i)
            f.push_back(
                {K::Box, {-2.4f + 1.2f * static_cast<float>(i), y}, {0.9f, 0.25f}, 0, 0, {}, true});
    return f;
}

struct BallStart {
    Vector2 pos, vel;
};

// Deterministic starts (a small LCG; this is a benchmark, not game logic).
std::vector<BallStart> MakeBalls(int n) {
    uint32_t s = 12345u;
    auto next = [&s] {
        // Unsigned arithmetic wraps modulo 2^32, which is the modulus the generator relies on. The
        // top 24 bits are kept because a float holds them exactly, and dividing by 2^24 gives a
        // value in [0, 1).
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.0f;
    };
    std::vector<BallStart> balls(static_cast<size_t>(n));
    for (auto& b : balls) {
        // Centres start in x from -2.8 to 2.8 and y from -7.8 to 7.8, so a ball of radius 0.08
        // begins clear of the walls. Braced initializers are evaluated left to right, so x draws
        // before y and the sequence is the same on each run.
        b.pos = {-2.8f + 5.6f * next(), -7.8f + 15.6f * next()};
        const float a = 6.2831853f * next();
        const float speed = 3.0f + 3.0f * next();
        b.vel = {speed * std::cos(a), speed * std::sin(a)};
    }
    return balls;
}

// The bounce all three share: reflect off the surface found by a ray from the previous centre,
// or off the contact normal when the ray finds nothing.
Vector2 Bounce(Vector2 vel, Vector2 hitNormal, bool hit, Vector2 contactNormal) {
    const Vector2 n = hit ? hitNormal : contactNormal;
    // Reflects only when the velocity points into the surface. With normal (0, 1), (3, -4) becomes
    // (3, 4), while (3, 4) is left alone, so a second enter on the same surface does not turn the
    // ball back into it.
    return Vector2::Dot(vel, n) < 0.0f ? Vector2::Reflect(vel, n) : vel;
}

// Totals over all balls, not per ball. Each run function clears them in place after its warm-up,
// so the movers, the listener and the floor can keep their pointer or reference to the same
// object.
struct Counts {
    int64_t collisions = 0, triggers = 0;
};

// ---------------------------------------------------------------- 1. the engine

class BenchBall final : public Behaviour {
public:
    Vector2 pos, vel;
    // Non-owning pointers, set by RunEngine before the first step. The callbacks use them
    // unchecked.
    Physics2D* physics = nullptr;
    Rigidbody2D* body = nullptr;
    Counts* counts = nullptr;

    void FixedUpdate() override {
        // The script's own pos decides where the ball is, and the transform is overwritten from it
        // each fixed step. Clearing the body's velocity leaves the teleport as the only movement
        // asked for.
        pos += vel * kDt;
        transform().SetPosition(pos);
        body->SetVelocity({});
    }
    void OnCollisionEnter2D(const Collision2D& c) override {
        ++counts->collisions;
        const float speed = vel.magnitude();
        const Vector2 dir = vel / speed;
        // The ray starts at the centre before this step's move and reaches one step plus a ball
        // diameter: at speed 5 that is 0.1 + 0.16 = 0.26. The start point is right while vel is
        // still the velocity that made the move; an earlier enter in the same step may already
        // have changed it. The mask keeps gates and other balls out of the result.
        RaycastHit2D hit = physics->Raycast(pos - vel * kDt, dir, speed * kDt + 2 * kBallRadius,
                                            1u << kSolidLayer);
        vel = Bounce(vel, hit.normal, static_cast<bool>(hit), c.GetContact(0).normal);
    }
    void OnTriggerEnter2D(Collider2D&) override { ++counts->triggers; }
};

// Turns one field entry into a GameObject. The layer chosen here is what the bounce ray's mask
// tests, so solids and gates must stay on different layers.
void AddEngineShape(Scene& scene, const FieldShape& s) {
    GameObject& go = scene.CreateGameObject(s.trigger ? "Gate" : "Wall");
    go.SetLayer(s.trigger ? kGateLayer : kSolidLayer);
    go.transform().SetPosition(s.center);
    go.transform().SetEulerAngles({0, 0, s.angleDeg});
    Collider2D* c = nullptr;
    switch (s.kind) {
        case FieldShape::Kind::Box: {
            auto& box = go.AddComponent<BoxCollider2D>();
            box.SetSize(s.size);
            c = &box;
            break;
        }
        case FieldShape::Kind::Circle: {
            auto& circle = go.AddComponent<CircleCollider2D>();
            circle.SetRadius(s.radius);
            c = &circle;
            break;
        }
        case FieldShape::Kind::Polygon: {
            auto& poly = go.AddComponent<PolygonCollider2D>();
            poly.SetPoints(s.points);
            c = &poly;
            break;
        }
    }
    // The pointer is used unchecked, so every Kind needs a case above that sets it.
    c->SetIsTrigger(s.trigger);
}

double RunEngine(const std::vector<FieldShape>& field, const std::vector<BallStart>& starts,
                 int warmup, int steps, Counts& counts) {
    Scene scene;
    scene.time().SetFixedDeltaTime(kDt);
    Physics2D& physics = scene.GetSystem<Physics2D>();
    physics.SetGravity({0, 0});
    // Box2D's shape ray casts report no hit on a shape that contains the start point. This asks
    // the engine for the same rule, so the variants treat a ray that begins inside a wall alike.
    physics.SetQueriesStartInColliders(false);
    // Balls do not interact with each other, which matches the category filter in the Box2D run
    // and the floor's lack of any ball-to-ball test.
    physics.IgnoreLayerCollision(kBallLayer, kBallLayer);
    for (const FieldShape& s : field) AddEngineShape(scene, s);
    for (const BallStart& b : starts) {
        GameObject& go = scene.CreateGameObject("Ball");
        go.SetLayer(kBallLayer);
        go.transform().SetPosition(b.pos);
        auto& rb = go.AddComponent<Rigidbody2D>();
        rb.SetGravityScale(0);
        rb.SetOverlapOnly(true);
        go.AddComponent<CircleCollider2D>().SetRadius(kBallRadius);
        auto& mover = go.AddComponent<BenchBall>();
        mover.pos = b.pos;
        mover.vel = b.vel;
        mover.physics = &physics;
        // A raw pointer taken before later components are added and kept for the whole run, so it
        // relies on components keeping their address.
        mover.body = &rb;
        mover.counts = &counts;
    }
    for (int i = 0; i < warmup; ++i) scene.Step(kDt);
    // Discards the enters of the warm-up, including those of balls that start on a gate or
    // obstacle, so the totals cover only the timed steps.
    counts = {};
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) scene.Step(kDt);
    const auto t1 = std::chrono::steady_clock::now();
    // A compiler barrier: pending memory writes count as observed, so the stepping work cannot be
    // dropped as unused. It comes after t1 and adds nothing to the measured time.
    benchmark::ClobberMemory();
    return std::chrono::duration<double, std::nano>(t1 - t0).count();
}

// ---------------------------------------------------------------- 2. raw Box2D

constexpr uint16 kSolidBits = 0x1, kGateBits = 0x4, kBallBits = 0x2;

// The body stays static, which is the default type, and its user data stays 0. The listener
// depends on that 0 to tell field shapes from balls.
void AddB2Shape(b2World& world, const FieldShape& s) {
    b2BodyDef bd;
    bd.position.Set(s.center.x, s.center.y);
    bd.angle = s.angleDeg * Mathf::Deg2Rad;
    b2Body* body = world.CreateBody(&bd);
    b2FixtureDef fd;
    fd.isSensor = s.trigger;
    fd.filter.categoryBits = s.trigger ? kGateBits : kSolidBits;
    b2PolygonShape poly;
    b2CircleShape circle;
    switch (s.kind) {
        case FieldShape::Kind::Box:
            // SetAsBox takes half extents, hence the 0.5: a wall of 0.5 x 17 is passed as 0.25 x
            // 8.5.
            poly.SetAsBox(0.5f * s.size.x, 0.5f * s.size.y);
            fd.shape = &poly;
            break;
        case FieldShape::Kind::Circle:
            circle.m_radius = s.radius;
            fd.shape = &circle;
            break;
        case FieldShape::Kind::Polygon: {
            std::vector<b2Vec2> pts;
            for (Vector2 p : s.points) pts.push_back({p.x, p.y});
            poly.Set(pts.data(), static_cast<int32>(pts.size()));
            fd.shape = &poly;
            break;
        }
    }
    // CreateFixture clones the shape, so poly and circle can live on this stack frame.
    body->CreateFixture(&fd);
}

struct RawBall {
    Vector2 pos, vel;
    b2Body* body;
};

class RawListener final : public b2ContactListener {
public:
    struct Enter {
        uintptr_t ball;  // index + 1
        Vector2 normal;  // toward the ball
    };
    std::vector<Enter> enters;
    Counts* counts = nullptr;

    void BeginContact(b2Contact* c) override {
        b2Fixture* a = c->GetFixtureA();
        b2Fixture* b = c->GetFixtureB();
        const uintptr_t ia = a->GetBody()->GetUserData().pointer;
        const uintptr_t ib = b->GetBody()->GetUserData().pointer;
        // Balls store index + 1 and field bodies store 0, so the non-zero side is the ball.
        // Without the offset, ball 0 would look like a wall.
        const uintptr_t ball = ia ? ia : ib;
        if (!ball) return;
        // Sensor contacts carry no manifold points, so they are counted and left before the
        // manifold is read.
        if (a->IsSensor() || b->IsSensor()) {
            ++counts->triggers;
            return;
        }
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        const float toBall = ia ? -1.0f : 1.0f;  // the normal points from A to B
        // Only recorded here, because this callback runs inside world.Step. The step lambda
        // handles the list once the world has finished stepping.
        enters.push_back({ball, {wm.normal.x * toBall, wm.normal.y * toBall}});
    }
};

// Finds the nearest solid along a ray. Box2D reports fixtures in no set order; returning -1 skips
// one and goes on, while returning the fraction clips the ray there. Later reports can then only
// be closer, so the last normal stored is that of the nearest hit.
class SolidRay final : public b2RayCastCallback {
public:
    bool hit = false;
    b2Vec2 normal{0, 0};
    float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2& n, float fraction) override {
        if (f->GetFilterData().categoryBits != kSolidBits) return -1.0f;
        hit = true;
        normal = n;
        return fraction;
    }
};

double RunBox2D(const std::vector<FieldShape>& field, const std::vector<BallStart>& starts,
                int warmup, int steps, Counts& counts) {
    b2World world(b2Vec2(0, 0));
    RawListener listener;
    listener.counts = &counts;
    world.SetContactListener(&listener);
    for (const FieldShape& s : field) AddB2Shape(world, s);
    std::vector<RawBall> balls;
    balls.reserve(starts.size());
    for (const BallStart& b : starts) {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position.Set(b.pos.x, b.pos.y);
        bd.allowSleep = false;
        bd.gravityScale = 0;
        // Read before the push_back below, so size() is still this ball's index; the first ball
        // gets 1.
        bd.userData.pointer = balls.size() + 1;
        b2Body* body = world.CreateBody(&bd);
        b2CircleShape circle;
        circle.m_radius = kBallRadius;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.density = 1;
        fd.filter.categoryBits = kBallBits;
        // The mask is 0xfffd. Two balls give 0xfffd & 0x2 = 0 and make no contact, while solids
        // (0x1) and gates (0x4) still pass.
        fd.filter.maskBits = static_cast<uint16>(0xffff & ~kBallBits);
        body->CreateFixture(&fd);
        balls.push_back({b.pos, b.vel, body});
    }
    auto step = [&] {
        for (RawBall& b : balls) {
            b.pos += b.vel * kDt;
            // The solver may push a body out of a wall during world.Step, but b.pos is kept apart
            // from the body, so the next teleport overrides that shift.
            b.body->SetTransform({b.pos.x, b.pos.y}, 0);
            b.body->SetLinearVelocity({0, 0});
        }
        // Must come before world.Step, which fills the list again; otherwise old enters would
        // bounce their balls a second time.
        listener.enters.clear();
        world.Step(kDt, 8, 3);
        for (const RawListener::Enter& e : listener.enters) {
            RawBall& b = balls[e.ball - 1];
            ++counts.collisions;
            const float speed = b.vel.magnitude();
            const Vector2 from = b.pos - b.vel * kDt;
            // Same reach as the engine's ray, one step plus a diameter, given as an end point
            // because b2World::RayCast takes two points.
            const Vector2 to = from + b.vel / speed * (speed * kDt + 2 * kBallRadius);
            SolidRay ray;
            world.RayCast(&ray, {from.x, from.y}, {to.x, to.y});
            b.vel = Bounce(b.vel, {ray.normal.x, ray.normal.y}, ray.hit, e.normal);
        }
    };
    for (int i = 0; i < warmup; ++i) step();
    counts = {};
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) step();
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::ClobberMemory();
    return std::chrono::duration<double, std::nano>(t1 - t0).count();
}

// ---------------------------------------------------------------- 3. the floor

struct FloorShape {
    b2PolygonShape poly;
    b2CircleShape circle;
    const b2Shape* shape = nullptr;
    b2Transform xf;
    b2AABB box;
    bool trigger = false;
};

std::vector<FloorShape> MakeFloorShapes(const std::vector<FieldShape>& field) {
    std::vector<FloorShape> out(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        const FieldShape& s = field[i];
        FloorShape& f = out[i];
        f.trigger = s.trigger;
        f.xf.Set({s.center.x, s.center.y}, s.angleDeg * Mathf::Deg2Rad);
        if (s.kind == FieldShape::Kind::Circle) {
            f.circle.m_radius = s.radius;
        } else if (s.kind == FieldShape::Kind::Box) {
            f.poly.SetAsBox(0.5f * s.size.x, 0.5f * s.size.y);
        } else {
            std::vector<b2Vec2> pts;
            for (Vector2 p : s.points) pts.push_back({p.x, p.y});
            f.poly.Set(pts.data(), static_cast<int32>(pts.size()));
        }
    }
    for (FloorShape& f : out) {  // pointers once the vector is final
        // Only the circle branch above sets a radius, and a default b2CircleShape has 0, so this
        // test picks the right member. A circle in the field must therefore have a radius above 0.
        f.shape = f.circle.m_radius > 0 ? static_cast<const b2Shape*>(&f.circle) : &f.poly;
        f.shape->ComputeAABB(&f.box, f.xf, 0);
    }
    return out;
}

// Every ball against every shape, with bit sets for what each ball touched last step.
class Floor {
public:
    Floor(const std::vector<FieldShape>& field, const std::vector<BallStart>& starts,
          Counts& counts)
        : m_shapes(MakeFloorShapes(field)), m_touching(starts.size(), 0), m_counts(counts) {
        for (const BallStart& b : starts) {
            m_pos.push_back(b.pos);
            m_vel.push_back(b.vel);
        }
        m_ball.m_radius = kBallRadius;
    }

    void Step() {
        for (size_t i = 0; i < m_pos.size(); ++i) {
            m_pos[i] += m_vel[i] * kDt;
            const b2Vec2 c{m_pos[i].x, m_pos[i].y};
            b2Transform xf;
            xf.Set(c, 0);
            uint32_t now = 0;
            for (size_t k = 0; k < m_shapes.size(); ++k) {
                const FloorShape& s = m_shapes[k];
                // A cheap box test first: a ball at x = 0 skips the wall whose box begins at x = 3
                // without calling the exact collision code.
                if (c.x + kBallRadius < s.box.lowerBound.x ||
                    c.x - kBallRadius > s.box.upperBound.x ||
                    c.y + kBallRadius < s.box.lowerBound.y ||
                    c.y - kBallRadius > s.box.upperBound.y)
                    continue;
                b2Manifold m;
                if (s.shape == &s.circle)
                    b2CollideCircles(&m, &s.circle, s.xf, &m_ball, xf);
                else
                    b2CollidePolygonAndCircle(&m, &s.poly, s.xf, &m_ball, xf);
                if (m.pointCount == 0) continue;
                const uint32_t bit = 1u << k;
                // Set before the check for an old touch, so a lasting contact stays marked for the
                // next step. Bits of shapes the ball has left are missing from now, and a later
                // return counts as a new enter.
                now |= bit;
                if (m_touching[i] & bit) continue;
                if (s.trigger) {
                    ++m_counts.triggers;
                    continue;
                }
                b2WorldManifold wm;
                // The field shape is passed as A and the ball as B, so the normal already points
                // toward the ball and needs no sign change.
                wm.Initialize(&m, s.xf, s.shape->m_radius, xf, kBallRadius);
                BounceBall(i, {wm.normal.x, wm.normal.y});
            }
            m_touching[i] = now;
        }
    }

    // Gives RunFloor a pointer to hand to the optimiser barrier, so the position updates count as
    // used.
    const Vector2* data() const { return m_pos.data(); }

private:
    void BounceBall(size_t i, Vector2 contactNormal) {
        ++m_counts.collisions;
        const Vector2 vel = m_vel[i];
        const float speed = vel.magnitude();
        const Vector2 from = m_pos[i] - vel * kDt;
        const Vector2 to = from + vel / speed * (speed * kDt + 2 * kBallRadius);
        b2RayCastInput in{{from.x, from.y}, {to.x, to.y}, 1.0f};
        bool hit = false;
        b2Vec2 normal{0, 0};
        for (const FloorShape& s : m_shapes) {
            b2RayCastOutput out;
            // Solids are tested with a limit that shrinks to each hit. After a hit at fraction
            // 0.6, a shape at 0.8 is rejected, so the normal left at the end belongs to the
            // nearest surface.
            if (!s.trigger && s.shape->RayCast(&out, in, s.xf, 0)) {
                hit = true;
                normal = out.normal;
                in.maxFraction = out.fraction;
            }
        }
        m_vel[i] = Bounce(vel, {normal.x, normal.y}, hit, contactNormal);
    }

    const std::vector<FloorShape> m_shapes;
    // Parallel arrays: index i is the same ball in both of these and in m_touching.
    std::vector<Vector2> m_pos, m_vel;
    std::vector<uint32_t> m_touching;  // one bit per shape
    b2CircleShape m_ball;
    Counts& m_counts;
};

double RunFloor(const std::vector<FieldShape>& field, const std::vector<BallStart>& starts,
                int warmup, int steps, Counts& counts) {
    Floor floor(field, starts, counts);
    for (int i = 0; i < warmup; ++i) floor.Step();
    counts = {};
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) floor.Step();
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(floor.data());
    benchmark::ClobberMemory();
    return std::chrono::duration<double, std::nano>(t1 - t0).count();
}

// Takes a copy, so the caller's order survives the sort. The list must not be empty. An even count
// averages the middle two: {1, 2, 4, 9} gives 3.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : 0.5 * (v[h - 1] + v[h]);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<FieldShape> field = MakeField();
    if (argc == 3) {
        const int n = std::atoi(argv[2]);
        const std::vector<BallStart> starts = MakeBalls(n);
        // Keeps the ball-steps near 5 million, but at least 500 steps: 1,000 balls run 5,000
        // steps. The inner max avoids dividing by zero when the argument parses as 0.
        const int steps = std::max(500, 5000000 / std::max(n, 1));
        Counts c;
        const std::string which = argv[1];
        // Any name other than box2d or floor runs the engine.
        const double ns = which == "box2d"   ? RunBox2D(field, starts, 20, steps, c)
                          : which == "floor" ? RunFloor(field, starts, 20, steps, c)
                                             : RunEngine(field, starts, 20, steps, c);
        std::printf("%s N=%d: %.1f ns per ball per step\n", which.c_str(), n,
                    ns / (double(n) * steps));
        return 0;
    }
    const int sizes[] = {100, 500, 1000, 2000, 5000};
    std::printf(
        "physics_bench: balls teleported in a 6 x 16 field, 20 triggers, 3 obstacles, "
        "dt %.2f s; ns per ball per step (lower is better)\n",
        static_cast<double>(kDt));
    std::printf("%6s %10s %10s %10s %13s %13s   %s\n", "N", "engine", "box2d", "floor",
                "engine/box2d", "engine/floor",
                "enters per step (collision/trigger: engine, box2d, floor)");
    double ratioB1000 = 0, ratioB2000 = 0, ratioF1000 = 0, ratioF2000 = 0;
    for (int n : sizes) {
        const std::vector<BallStart> starts = MakeBalls(n);
        // About 200,000 ball-steps a run: 2,000 steps for 100 balls and 200 for 1,000. For 5,000
        // balls the quotient is 40, so the minimum of 100 applies.
        const int steps = std::max(100, 200000 / n);
        const int warmup = 20;
        // Each run resets its counter, so the table shows the enters of the last run. The starts
        // are the same in each round.
        Counts ce, cb, cf;
        const double perBall = static_cast<double>(n) * steps;
        std::vector<double> e, b, f, ef, eb;
        for (int round = 0; round < kRounds; ++round) {
            const double box2d = RunBox2D(field, starts, warmup, steps, cb) / perBall;
            b.push_back(box2d);
            std::vector<double> roundEngine;
            for (int pair = 0; pair < kPairsPerRound; ++pair) {
                // The order flips from pair to pair and carries on across rounds, since three
                // pairs is odd: round 0 goes engine, floor, engine and round 1 floor, engine,
                // floor. Of the 15 pairs, 8 start with the engine.
                const bool engineFirst = (round * kPairsPerRound + pair) % 2 == 0;
                double engine = 0, floor = 0;
                if (!engineFirst) floor = RunFloor(field, starts, warmup, steps, cf) / perBall;
                engine = RunEngine(field, starts, warmup, steps, ce) / perBall;
                if (engineFirst) floor = RunFloor(field, starts, warmup, steps, cf) / perBall;
                e.push_back(engine);
                f.push_back(floor);
                ef.push_back(engine / floor);
                roundEngine.push_back(engine);
            }
            // Box2D runs once a round, so it is compared with the median of the three engine runs
            // that follow it, giving one ratio per round.
            eb.push_back(Median(roundEngine) / box2d);
        }
        const double engine = Median(e), box2d = Median(b), floor = Median(f);
        const double engineBox2d = Median(eb), engineFloor = Median(ef);
        // Enters per step summed over all balls, unlike the timings, which are per ball.
        auto rate = [steps](int64_t v) { return static_cast<double>(v) / steps; };
        std::printf("%6d %10.1f %10.1f %10.1f %13.2f %13.2f   %.1f/%.1f, %.1f/%.1f, %.1f/%.1f\n", n,
                    engine, box2d, floor, engineBox2d, engineFloor, rate(ce.collisions),
                    rate(ce.triggers), rate(cb.collisions), rate(cb.triggers), rate(cf.collisions),
                    rate(cf.triggers));
        std::fflush(stdout);
        // The last line reads these saved ratios, so 1000 and 2000 must stay in sizes; without
        // them it would print 0.
        if (n == 1000) {
            ratioB1000 = engineBox2d;
            ratioF1000 = engineFloor;
        }
        if (n == 2000) {
            ratioB2000 = engineBox2d;
            ratioF2000 = engineFloor;
        }
    }
    std::printf(
        "ratios: engine/box2d@1000=%.2f engine/box2d@2000=%.2f engine/floor@1000=%.2f "
        "engine/floor@2000=%.2f\n",
        ratioB1000, ratioB2000, ratioF1000, ratioF2000);
    return 0;
}
