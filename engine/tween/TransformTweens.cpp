/*
 * Builds transform tweens out of a getter, a setter and an end value. The public functions pick
 * the space, axis or rotation mode; the helpers wrap the transform in lambdas, and Make turns
 * these into a tween core and hands it to the Tweens system of the transform's scene. The lambdas
 * hold a plain pointer to the transform, so they rely on the tween stopping when its target is
 * destroyed.
 */
#include "engine/tween/TransformTweens.h"

#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/detail/ValueTweener.h"

namespace engine::tween {

namespace {

// Without a resolver the end value is used as given.
template <class V>
TweenHandle Make(Transform& t, std::function<V()> get, std::function<void(V)> set, V to,
                 float durationSeconds,
                 typename detail::ValueTweener<V>::EndResolver resolve = {}) {
    auto core = detail::MakeValueTween<V>(std::move(get), std::move(set), to, durationSeconds,
                                          std::move(resolve));
    // Set before the core is moved into Tweens. The target ties the tween to the life of the
    // object its lambdas point at.
    core->SetTarget(&t);
    return t.scene().GetSystem<Tweens>().Add(std::move(core));
}

// One axis of a position: the other two are read when each value is written, so tweens of
// different axes combine.
TweenHandle MoveAxis(Transform& t, int axis, bool local, float to, float durationSeconds) {
    Transform* tr = &t;
    // Returns a reference into the caller's vector, so the same helper serves for reading and for
    // writing an axis.
    auto component = [axis](Vector3& v) -> float& {
        return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
    };
    // The deduced return type is a plain float, so the component is copied out and no reference to
    // the local p escapes.
    auto get = [tr, local, component] {
        Vector3 p = local ? tr->localPosition() : tr->position();
        return component(p);
    };
    auto set = [tr, local, component](float value) {
        Vector3 p = local ? tr->localPosition() : tr->position();
        component(p) = value;
        if (local)
            tr->SetLocalPosition(p);
        else
            tr->SetPosition(p);
    };
    return Make<float>(t, get, set, to, durationSeconds);
}

// Writes all three axes on each update, so unlike MoveAxis it does not combine with another
// position tween on the same transform: the later write wins.
TweenHandle Move(Transform& t, bool local, Vector3 to, float durationSeconds) {
    Transform* tr = &t;
    auto get = [tr, local] { return local ? tr->localPosition() : tr->position(); };
    auto set = [tr, local](Vector3 p) {
        if (local)
            tr->SetLocalPosition(p);
        else
            tr->SetPosition(p);
    };
    return Make<Vector3>(t, get, set, to, durationSeconds);
}

// Re-expresses the end as the start plus the shortest signed turn on each axis. From 350 to 10 the
// difference is 20, so the end becomes 370 and the tween does not swing back through 180.
Vector3 ShortestEnd(const Vector3& start, const Vector3& end) {
    return {start.x + Mathf::DeltaAngle(start.x, end.x),
            start.y + Mathf::DeltaAngle(start.y, end.y),
            start.z + Mathf::DeltaAngle(start.z, end.z)};
}

TweenHandle Rotate(Transform& t, bool local, Vector3 euler, float durationSeconds,
                   RotateMode mode) {
    Transform* tr = &t;
    auto read = [tr, local] { return local ? tr->localRotation() : tr->rotation(); };
    auto write = [tr, local](Quaternion q) {
        if (local)
            tr->SetLocalRotation(q);
        else
            tr->SetRotation(q);
    };
    if (mode == RotateMode::Fast || mode == RotateMode::FastBeyond360) {
        auto get = [read] { return read().eulerAngles(); };
        auto set = [write](Vector3 e) { write(Quaternion::Euler(e)); };
        detail::ValueTweener<Vector3>::EndResolver resolve;
        // FastBeyond360 leaves the resolver empty, so an end of 720 keeps its full turns.
        if (mode == RotateMode::Fast) resolve = ShortestEnd;
        return Make<Vector3>(t, get, set, euler, durationSeconds, std::move(resolve));
    }
    // The tweened value is the angle turned so far; the rotation it starts from is read with it.
    auto base = std::make_shared<Quaternion>();
    const bool ownAxes = mode == RotateMode::LocalAxisAdd;
    auto get = [read, base] {
        *base = read();
        // Starting from zero makes the end value the total turn: with (0, 90, 0), progress 0.5
        // writes a turn of 45 degrees about y.
        return Vector3::zero();
    };
    auto set = [write, base, ownAxes](Vector3 turned) {
        const Quaternion r = Quaternion::Euler(turned);
        // Order decides the axes: the right-hand factor applies first, so base * r turns about the
        // object's own axes and r * base about those of the surrounding space.
        write(ownAxes ? *base * r : r * *base);
    };
    return Make<Vector3>(t, get, set, euler, durationSeconds);
}

}  // namespace

TweenHandle DOMove(Transform& t, Vector3 to, float d) {
    return Move(t, false, to, d);
}
TweenHandle DOMoveX(Transform& t, float to, float d) {
    return MoveAxis(t, 0, false, to, d);
}
TweenHandle DOMoveY(Transform& t, float to, float d) {
    return MoveAxis(t, 1, false, to, d);
}
TweenHandle DOMoveZ(Transform& t, float to, float d) {
    return MoveAxis(t, 2, false, to, d);
}
TweenHandle DOLocalMove(Transform& t, Vector3 to, float d) {
    return Move(t, true, to, d);
}
TweenHandle DOLocalMoveX(Transform& t, float to, float d) {
    return MoveAxis(t, 0, true, to, d);
}
TweenHandle DOLocalMoveY(Transform& t, float to, float d) {
    return MoveAxis(t, 1, true, to, d);
}
TweenHandle DOLocalMoveZ(Transform& t, float to, float d) {
    return MoveAxis(t, 2, true, to, d);
}

// Reads and writes the world rotation, so a moving parent does not shift the values written.
TweenHandle DORotate(Transform& t, Vector3 euler, float d, RotateMode mode) {
    return Rotate(t, false, euler, d, mode);
}

TweenHandle DOLocalRotate(Transform& t, Vector3 euler, float d, RotateMode mode) {
    return Rotate(t, true, euler, d, mode);
}

// Goes through the vector overload, so 2 means (2, 2, 2) and any uneven start scale evens out by
// the end.
TweenHandle DOScale(Transform& t, float to, float d) {
    return DOScale(t, Vector3(to, to, to), d);
}

TweenHandle DOScale(Transform& t, Vector3 to, float d) {
    Transform* tr = &t;
    return Make<Vector3>(
        t, [tr] { return tr->localScale(); }, [tr](Vector3 s) { tr->SetLocalScale(s); }, to, d);
}

}  // namespace engine::tween
