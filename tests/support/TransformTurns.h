#pragma once
// Every way a transform's world rotation can change, for tests of what must follow it.
#include "engine/core/Transform.h"

namespace cctest {

struct TransformTurn {
    const char* name;
    // Turns `t` by `degrees` about z: itself, through `parent`, or by moving it under `turned`
    // (which the test has already turned by `degrees`).
    void (*turn)(engine::Transform& t, engine::Transform& parent, engine::Transform& turned,
                 float degrees);
};

inline constexpr TransformTurn kTransformTurns[] = {
    {"SetRotation",
     [](engine::Transform& t, engine::Transform&, engine::Transform&, float d) {
         t.SetEulerAngles({0, 0, d});
     }},
    {"SetLocalRotation",
     [](engine::Transform& t, engine::Transform&, engine::Transform&, float d) {
         t.SetLocalEulerAngles({0, 0, d});
     }},
    {"Rotate",
     [](engine::Transform& t, engine::Transform&, engine::Transform&, float d) {
         t.Rotate({0, 0, d});
     }},
    {"ParentTurns",
     [](engine::Transform&, engine::Transform& parent, engine::Transform&, float d) {
         parent.SetEulerAngles({0, 0, d});
     }},
    {"ReparentedUnderATurnedOne",
     [](engine::Transform& t, engine::Transform&, engine::Transform& turned, float) {
         t.SetParent(&turned, false);
     }},
};

}  // namespace cctest
