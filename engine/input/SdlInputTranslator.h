#pragma once
// Turns the window's SDL events into Input events. Used only by the window runner, which
// initialises SDL with SDL_INIT_GAMECONTROLLER so controllers announce themselves.
#include <vector>

namespace engine {

class Input;

class SdlInputTranslator {
public:
    SdlInputTranslator() = default;
    // Closes the controllers it opened.
    ~SdlInputTranslator();
    SdlInputTranslator(const SdlInputTranslator&) = delete;
    SdlInputTranslator& operator=(const SdlInputTranslator&) = delete;

    // `sdlEvent` points at an SDL_Event. windowW/windowH are the window size in the units of
    // SDL's mouse coordinates (SDL_GetWindowSize); touches, which SDL gives as 0..1, are scaled
    // to them. Returns true when the event was an input event (queued, or deliberately dropped,
    // like the mouse events SDL makes up from touches).
    bool Translate(const void* sdlEvent, Input& input, int windowW, int windowH);

    int openControllerCount() const { return static_cast<int>(m_controllers.size()); }

private:
    std::vector<void*> m_controllers;  // SDL_GameController*
};

}  // namespace engine
