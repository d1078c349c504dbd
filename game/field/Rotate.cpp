/*
 * Turns the object each frame by its rates times speed and elapsed time, whatever the frame rate.
 */
#include "game/field/Rotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void Rotate::Update() {
    transform().Rotate(eulerAngles * (speed * time().deltaTime()));
}

}  // namespace game
