#pragma once
// 2D outline helpers for shapes: closed loops (counter-clockwise in y-up space), clipping,
// offsetting and triangulation.
#include <vector>

#include "engine/core/Math.h"

namespace engine::render_detail {

using Loop = std::vector<Vector2>;

// Segment count that keeps a circle of `radiusPx` on screen smooth without wasting triangles.
int CircleSegments(float radiusPx);

void AppendCircle(Loop& out, Vector2 centre, float radius, int segments);
// Corner arcs with `cornerSegments` steps each; radius is clamped to half the smaller side.
void AppendRoundedRect(Loop& out, Vector2 centre, Vector2 size, float radius, int cornerSegments);
void AppendRect(Loop& out, Vector2 centre, Vector2 size);
// A stadium: the rounded ends are on the longer axis.
void AppendCapsule(Loop& out, Vector2 centre, Vector2 size, int segments);

float SignedArea(const Loop& loop);
bool IsConvex(const Loop& loop);
void MakeCounterClockwise(Loop& loop);

// Keeps the part of `in` where dot(normal, p) <= limit (Sutherland-Hodgman; exact for convex
// input).
void ClipHalfPlane(const Loop& in, Vector2 normal, float limit, Loop& out);

// Moves every vertex along its mitred normal by `distance` (outward for a counter-clockwise
// loop when positive). Mitres are capped so sharp corners do not spike.
void OffsetLoop(const Loop& in, float distance, Loop& out);

// Ear clipping of a simple polygon (either winding). Appends index triples into `indices`;
// false when the polygon is degenerate or self-intersecting (some triangles may be missing).
bool Triangulate(const Loop& loop, std::vector<int>& indices);

}  // namespace engine::render_detail
