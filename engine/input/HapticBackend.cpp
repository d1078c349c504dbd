/*
 * Turns a pulse request into a controller rumble and a record of it. Pulse tries the motors first,
 * then stores the time, strength and outcome in a bounded list, so a pulse is kept even when
 * nothing rumbled.
 */
#include "engine/input/HapticBackend.h"

#include <SDL.h>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

// Motor strengths run from 0 to 0xFFFF, as SDL takes them.
struct RumbleShape {
    Uint16 low;   // heavy motor
    Uint16 high;  // light motor
    Uint32 milliseconds;
};

RumbleShape ShapeOf(HapticStrength s) {
    switch (s) {
        case HapticStrength::Light:
            return {0x1800, 0x5000, 25};
        case HapticStrength::Medium:
            return {0x6000, 0x9000, 45};
        case HapticStrength::Heavy:
            return {0xC000, 0xFFFF, 90};
    }
    return {0, 0, 0};
}

}  // namespace

HapticBackend::HapticBackend(Scene& scene) : SceneSystem(scene) {}

void HapticBackend::Pulse(HapticStrength strength) {
    HapticPulse p;
    p.time = scene().time().realtimeAsDouble();
    p.strength = strength;
    p.rumbled = Rumble(strength);
    m_pulses.push_back(p);
    // Counted apart from the list, which loses its oldest entries past kMaxRecorded.
    ++m_total;
    while (m_pulses.size() > kMaxRecorded) m_pulses.pop_front();
}

void HapticBackend::ClearPulses() {
    m_pulses.clear();
    m_total = 0;
}

bool HapticBackend::Rumble(HapticStrength strength) const {
    const Input* input = scene().FindSystem<Input>();
    if (!input || !input->controllerConnected()) return false;
    // The controller is looked up only while SDL's subsystem is running.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return false;
    SDL_GameController* gc = SDL_GameControllerFromInstanceID(input->controllerId());
    // SDL gives null for an id whose controller is not open.
    if (!gc) return false;
    RumbleShape shape = ShapeOf(strength);
    // Controllers without motors answer -1; the pulse still counts as recorded.
    return SDL_GameControllerRumble(gc, shape.low, shape.high, shape.milliseconds) == 0;
}

}  // namespace engine
