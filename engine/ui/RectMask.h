#pragma once
// Clips the children of its object to its rect, for drawing and for pointer hits. A ScrollRect's
// viewport clips without one.
#include "engine/core/Component.h"

namespace engine::ui {

class RectMask final : public Behaviour {};

}  // namespace engine::ui
