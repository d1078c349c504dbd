#pragma once
// A scene with the physics module, and objects the physics tests build on: static walls and
// triggers, balls (a circle on a rigidbody, optionally overlap-only) and a recorder of callbacks.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace phystest {

using namespace engine;

constexpr int kBallLayer = 8;
constexpr int kWallLayer = 9;

// Records the physics callbacks its object receives.
class Recorder : public Behaviour {
public:
    int collisionEnters = 0, collisionExits = 0;
    int triggerEnters = 0, triggerStays = 0, triggerExits = 0;
    std::vector<std::string> log;  // "enter Wall", "tenter Gate", ...
    Collision2D lastEnter;
    std::string lastEnterTag, lastTriggerTag;
    std::function<void(const Collision2D&)> onCollisionEnter;
    std::function<void(Collider2D&)> onTriggerEnter, onTriggerStay;

    void OnCollisionEnter2D(const Collision2D& c) override {
        ++collisionEnters;
        lastEnter = c;
        lastEnterTag = c.collider->tag();
        log.push_back("enter " + c.collider->name());
        if (onCollisionEnter) onCollisionEnter(c);
    }
    void OnCollisionExit2D(const Collision2D& c) override {
        ++collisionExits;
        log.push_back("exit " + c.collider->name());
    }
    void OnTriggerEnter2D(Collider2D& other) override {
        ++triggerEnters;
        lastTriggerTag = other.tag();
        log.push_back("tenter " + other.name());
        if (onTriggerEnter) onTriggerEnter(other);
    }
    void OnTriggerStay2D(Collider2D& other) override {
        ++triggerStays;
        if (onTriggerStay) onTriggerStay(other);
    }
    void OnTriggerExit2D(Collider2D& other) override {
        ++triggerExits;
        log.push_back("texit " + other.name());
    }
};

// Moves its object to `target` every fixed step with zero velocity, as the game's balls do.
class Teleporter : public Behaviour {
public:
    Vector2 target;
    void FixedUpdate() override {
        transform().SetPosition(target);
        if (auto* rb = GetComponent<Rigidbody2D>()) rb->SetVelocity({});
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    Scene scene;
    Physics2D& physics = scene.GetSystem<Physics2D>();

    PhysicsTest() { physics.SetGravity({0.0f, 0.0f}); }

    // One fixed step per call (the scene's fixed step is 0.02 s).
    void StepFixed(int steps = 1) {
        for (int i = 0; i < steps; ++i) scene.Step(scene.time().fixedDeltaTime());
    }

    GameObject& Box(const std::string& name, Vector2 center, Vector2 size, bool trigger = false,
                    int layer = kWallLayer) {
        GameObject& go = scene.CreateGameObject(name);
        go.SetTag(trigger ? "Gate" : "Wall");
        go.SetLayer(layer);
        go.transform().SetPosition(center);
        auto& box = go.AddComponent<BoxCollider2D>();
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        go.AddComponent<Recorder>();
        return go;
    }

    GameObject& Ball(Vector2 at, bool overlapOnly, float radius = 0.1f, bool teleport = true) {
        GameObject& go = scene.CreateGameObject("Ball");
        go.SetTag("Ball");
        go.SetLayer(kBallLayer);
        go.transform().SetPosition(at);
        auto& rb = go.AddComponent<Rigidbody2D>();
        rb.SetGravityScale(0.0f);
        rb.SetOverlapOnly(overlapOnly);
        go.AddComponent<CircleCollider2D>().SetRadius(radius);
        go.AddComponent<Recorder>();
        if (teleport) go.AddComponent<Teleporter>().target = at;
        return go;
    }

    static Recorder& Rec(GameObject& go) { return *go.GetComponent<Recorder>(); }
    static void MoveTo(GameObject& ball, Vector2 p) { ball.GetComponent<Teleporter>()->target = p; }
};

// Runs a test body once for each ball path.
class BallPathTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {
protected:
    bool overlapOnly() const { return GetParam(); }
};

inline std::string PathName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "OverlapOnly" : "Box2DBody";
}

}  // namespace phystest
