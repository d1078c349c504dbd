/*
 * Tilts a new tuft at random and destroys it when a ball enters its trigger.
 */
#include "game/field/Grass.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "game/common/Layers.h"

namespace game {

void Grass::Awake() {
    const float r1 = random().Range(-angle, angle);
    const float r2 = random().Range(-angle, angle);
    // With angle 10 the tilt lies between -20 and 20 degrees.
    transform().SetEulerAngles({r2 - r1, 0, 0});
}

void Grass::OnTriggerEnter2D(engine::Collider2D& other) {
    if (other.CompareTag(Tags::Ball)) scene().Destroy(&gameObject());
}

}  // namespace game
