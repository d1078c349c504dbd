// The AI cannon's decisions: when to fire, where to aim, and the path preview behind the
// adaptive aim.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/common/Layers.h"
#include "game/field/Multiplicator.h"
#include "game/field/Player.h"
#include "game/match/GameManager.h"
#include "game/match/MenuManager.h"
#include "game/match/PrefAndConst.h"

namespace game {

namespace {
// Budget for the whole previewed path; PreviewPath subtracts the distance between successive
// points until none is left.
constexpr float kPathLength = 20.0f;
// Upper limit on legs, since bounces between close walls use up very little of the length budget.
constexpr int kPathSteps = 101;
// Used both as the width of the cast and as the distance kept between a wall contact and the path
// point.
constexpr float kCastRadius = 0.15f;
// Each cast starts this far along its direction, so a leg leaving a wall does not begin exactly at
// the last bounce point.
constexpr float kCastStartOffset = 0.1f;
// A cast that finds no wall within this distance makes the rest of the path one straight leg.
constexpr float kCastDistance = 10.0f;

// Unsigned angle in degrees, 0 to 180; the caller works out the side. A vector of almost no length
// gives 0 instead of a division by zero.
float AngleBetween(engine::Vector3 a, engine::Vector3 b) {
    const float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (d < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1 or -1, where acos returns NaN.
    const float c = engine::Mathf::Clamp(engine::Vector3::Dot(a, b) / d, -1.0f, 1.0f);
    return std::acos(c) * engine::Mathf::Rad2Deg;
}
}  // namespace

// Blocks firing while the tutorial hint is on screen. If the manager, the menu script or the hint
// object is absent, that counts as no hint and the wait ends.
engine::Sequence Player::WaitBeforeShoot() {
    canShoot = false;
    co_await engine::WaitUntil([] {
        GameManager* gm = GameManager::instance().get();
        const bool hintShown =
            gm && gm->menuScript && gm->menuScript->tuto && gm->menuScript->tuto->activeSelf();
        return !hintShown;
    });
    canShoot = true;
}

// One AI shot: choose actualPercent, swing the pivot to it over timeToAim, start the volley, then
// pause before canShoot allows the next one.
engine::Sequence Player::ShootSequence() {
    canShoot = false;
    ActivateCanon();
    actualPercent = 0;
    // AimSimple measures its angle from PivotUp, so the pivot has to stand at zero before a target
    // is chosen.
    SetPivotAngle(0);

    // References to destroyed gates can remain in the list, so its size alone does not show
    // whether there is a target.
    const bool anyGate = std::any_of(multiplicatorOnSide.begin(), multiplicatorOnSide.end(),
                                     [](const engine::Ref<Multiplicator>& g) { return g.alive(); });
    const GameManager* gm = GameManager::instance().get();
    if (!anyGate)
        actualPercent = random().Range(-1.0f, 1.0f);
    else if (gm && gm->AdaptiveAI)
        AimAdaptive();
    else
        AimSimple();

    if (pointerContainer) {
        engine::Transform& pivot = pointerContainer->transform();
        // Aiming has moved the pivot to zero or to the last direction tried. Putting back the
        // previous shot's rotation lets the visible swing start where the cannon was left.
        pivot.SetLocalEulerAngles(lastRotation);
        m_aimTween.Kill();
        // actualPercent is a share of angleMax: with angleMax 60, a value of -0.5 turns the pivot
        // to -30 degrees.
        m_aimTween = engine::tween::DOLocalRotate(pivot, {0, 0, angleMax * actualPercent},
                                                  timeToAim, engine::RotateMode::Fast);
    }
    co_await engine::Wait(timeToAim);
    if (pointerContainer) lastRotation = pointerContainer->transform().localEulerAngles();

    // The volley runs as its own sequence, so the random pause counts from its first moment, not
    // from its last ball.
    StartSequence(LaunchBalls());
    co_await engine::Wait(random().Range(minTimeBeforeShooting, maxTimeBeforeShooting));
    canShoot = true;
}

// Tries one random direction in each of n equal slices of the aim range, rates each with PathPower
// and picks at random among the better half. The slices keep the samples spread out while the
// exact angles still vary.
void Player::AimAdaptive() {
    const PrefAndConst* prefs =
        GameManager::instance() ? GameManager::instance()->prefScript.get() : nullptr;
    const int n = prefs ? prefs->directionCheckNumber : 0;
    if (n < 1) {
        engine::Log::Warning("Player: directionCheckNumber is below 1; the AI aims straight ahead");
        actualPercent = 0;
        return;
    }
    std::vector<PercentAndBallPower> candidates;
    candidates.reserve(static_cast<size_t>(n));
    const float slice = 2.0f / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        const float r =
            random().Range(slice * static_cast<float>(i), slice * static_cast<float>(i + 1));
        // r runs over 0 to 2, so p runs from 1 down to -1. With n = 4 the slices are 0.5 wide: the
        // first gives p between 0.5 and 1, the last between -1 and -0.5.
        const float p = 1.0f - r;
        engine::Log::Info(std::to_string(p));
        // PathPower needs a direction, so the pivot is really turned to each candidate;
        // ShootSequence turns it back before the swing.
        SetPivotAngle(angleMax * p);
        candidates.emplace_back(p, PathPower(PivotUp()));
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const PercentAndBallPower& a, const PercentAndBallPower& b) {
                         return a.ballPower < b.ballPower;
                     });
    std::reverse(candidates.begin(), candidates.end());
    // The list is now best first, and u covers only its first half. With n = 5, u lies between 0
    // and 2.5: indexes 0 and 1 are equally likely and index 2 half as likely.
    const float u = random().Range(0.0f, static_cast<float>(n) * 0.5f);
    const int index = std::clamp(static_cast<int>(std::floor(u)), 0, n - 1);
    actualPercent = candidates[static_cast<size_t>(index)].percent;
    engine::Log::Info("Choose possibility " + std::to_string(index) + " with ballpower of " +
                      std::to_string(candidates[static_cast<size_t>(index)].ballPower));
}

// Aims straight at a random live gate, taking no account of walls or of the gate's power.
void Player::AimSimple() {
    std::vector<Multiplicator*> gates;
    for (const auto& g : multiplicatorOnSide)
        if (g) gates.push_back(g.get());
    if (gates.empty()) return;
    Multiplicator* g =
        gates[static_cast<size_t>(random().Range(0, static_cast<int>(gates.size())))];
    const engine::Vector3 v = g->transform().position() - transform().position();
    const engine::Vector3 u = PivotUp();
    const float a = AngleBetween(u, v);
    // The sign of the cross product along z gives the side: positive when the gate lies
    // counter-clockwise from the pivot's up, matching a positive z rotation.
    const float s =
        engine::Vector3::Dot(engine::Vector3::Cross(u, v), engine::Vector3::forward()) >= 0 ? 1.0f
                                                                                            : -1.0f;
    if (angleMax == 0) {
        engine::Log::Warning("Player: angleMax is 0; the AI aims straight ahead");
        actualPercent = 0;
        return;
    }
    // Converts degrees to a share of angleMax, which ShootSequence multiplies back: 30 degrees
    // with angleMax 60 is stored as 0.5.
    actualPercent = s * a / angleMax;
}

int Player::PathPower(engine::Vector3 dir) {
    return GatesPower(PreviewPath(dir));
}

// Follows a circle from the spawn point from wall to wall and returns the start plus the end of
// each leg. The path ends when its length is used up, at the central bar, or at the step limit.
std::vector<engine::Vector3> Player::PreviewPath(engine::Vector3 dir) {
    auto& physics = scene().GetSystem<engine::Physics2D>();
    const PrefAndConst* prefs =
        GameManager::instance() ? GameManager::instance()->prefScript.get() : nullptr;
    const uint32_t wallMask = prefs ? prefs->wallLayer : LayerBit(kLayerWall);
    const engine::Vector3 origin = spawnPoint ? spawnPoint->position() : transform().position();

    std::vector<engine::Vector3> points{origin};
    float remaining = kPathLength;
    int stepsLeft = kPathSteps;
    while (remaining > 0) {
        const engine::Vector3 last = points.back();
        const engine::Vector2 d2 = dir.xy();
        const engine::RaycastHit2D hit = physics.CircleCast(
            last.xy() + d2 * kCastStartOffset, kCastRadius, d2, kCastDistance, wallMask);
        engine::Vector3 next;
        if (hit) {
            // The path follows the circle's centre, not the contact. For a contact at (2, 5) with
            // the centre to its left, the point becomes (1.85, 5).
            const engine::Vector2 toCentre = hit.centroid - hit.point;
            const float m = toCentre.magnitude();
            const engine::Vector2 unit = m > 1e-5f ? toCentre / m : engine::Vector2{};
            next = engine::Vector3(hit.point + unit * kCastRadius);
            // Mirrors the direction at the wall: (1, 1) against the normal (-1, 0) becomes (-1,
            // 1).
            const engine::Vector2 r = engine::Vector2::Reflect(d2, hit.normal);
            const engine::Vector3 mirrored{r.x, r.y, dir.z};
            dir = prefs ? prefs->GoOnlyForward(*this, mirrored) : mirrored;
        } else {
            next = last + dir * remaining;
        }
        // Keeps all points at the origin's depth, so the distance taken from the budget is purely
        // two-dimensional.
        next.z = origin.z;
        points.push_back(next);
        // Tested after the point is stored, so gates on the leg leading to the bar still count.
        if (hit && hit.collider->CompareTag(Tags::Central)) {
            engine::Log::Info("central hit");
            break;
        }
        remaining -= engine::Vector3::Distance(next, last);
        if (--stepsLeft <= 0) {
            engine::Log::Info("PreviewTrajectory exit infinity loop");
            break;
        }
    }
    return points;
}

// Multiplies power + 1 for each gate hit along the legs: powers 1 and 2 give 2 * 3 = 6, and a path
// without gates gives 1. A gate crossed again on a later leg counts again.
int Player::GatesPower(const std::vector<engine::Vector3>& points) {
    auto& physics = scene().GetSystem<engine::Physics2D>();
    const PrefAndConst* prefs =
        GameManager::instance() ? GameManager::instance()->prefScript.get() : nullptr;
    const uint32_t multiMask = prefs ? prefs->multiLayer : LayerBit(kLayerMulti);
    int count = 0;
    int product = 1;
    for (size_t j = 0; j + 1 < points.size(); ++j) {
        const engine::Vector3 seg = points[j + 1] - points[j];
        const float len = seg.magnitude();
        if (len <= 1e-5f) continue;  // a zero ray has no direction to test
        for (const auto& h : physics.RaycastAll(points[j].xy(), (seg / len).xy(), len, multiMask)) {
            // The collider may sit on a child of the gate's object.
            auto* gate = h.collider->GetComponentInParent<Multiplicator>();
            if (!gate || !gate->enabled()) continue;
            count += 1;
            product *= gate->power + 1;
        }
    }
    engine::Log::Info("Found " + std::to_string(count) + " multi for a total power of " +
                      std::to_string(product));
    return product;
}

}  // namespace game
