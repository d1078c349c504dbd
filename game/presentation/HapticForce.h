#pragma once

namespace game {

// Strength of a haptic pulse; the values are shared with saved and remote data.
enum class HapticForce { Light = 0, Medium = 1, Heavy = 2 };

}  // namespace game
