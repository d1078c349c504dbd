#pragma once
// Property tweens of a Transform, created in the Tweens system of the transform's scene. The
// transform is the tween's target: Tweens::Kill(transform) finds them, and they stop silently
// when the object is destroyed; they keep playing while it is inactive. Start values are read
// when the tween starts (after its delay).
#include "engine/core/Math.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Transform;

// How a rotation tween travels. Fast and FastBeyond360 tween to an Euler rotation (degrees):
// Fast turns each axis the short way (at most 180 degrees), FastBeyond360 the literal way from
// the current angles in [0, 360) (0 to 720 turns twice). The Add modes turn by the given angles
// from the current rotation: about the axes of the space tweened (world axes for DORotate,
// the parent's for DOLocalRotate), or about the object's own axes.
enum class RotateMode { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };

namespace tween {

TweenHandle DOMove(Transform& transform, Vector3 to, float durationSeconds);
TweenHandle DOMoveX(Transform& transform, float to, float durationSeconds);
TweenHandle DOMoveY(Transform& transform, float to, float durationSeconds);
TweenHandle DOMoveZ(Transform& transform, float to, float durationSeconds);
TweenHandle DOLocalMove(Transform& transform, Vector3 to, float durationSeconds);
TweenHandle DOLocalMoveX(Transform& transform, float to, float durationSeconds);
TweenHandle DOLocalMoveY(Transform& transform, float to, float durationSeconds);
TweenHandle DOLocalMoveZ(Transform& transform, float to, float durationSeconds);

TweenHandle DORotate(Transform& transform, Vector3 eulerDegrees, float durationSeconds,
                     RotateMode mode = RotateMode::Fast);
TweenHandle DOLocalRotate(Transform& transform, Vector3 eulerDegrees, float durationSeconds,
                          RotateMode mode = RotateMode::Fast);

// Local scale.
TweenHandle DOScale(Transform& transform, float to, float durationSeconds);
TweenHandle DOScale(Transform& transform, Vector3 to, float durationSeconds);

}  // namespace tween
}  // namespace engine
