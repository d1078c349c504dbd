/*
 * Drives a scene through a renderer, either live in an SDL window or offscreen for a fixed run of
 * frames. Both paths attach the renderer to the scene's UI and render systems, step the scene, and
 * detach before the renderer is destroyed, because those systems hold plain pointers to it. In the
 * window loop each SDL event is first scaled to renderer pixels, then passed to game input, the UI
 * pointer, text entry and window handling, and only then does the scene step. A shared quit
 * request ends either loop early.
 */
#include "WindowRunner.h"

#include <SDL.h>

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "HeadlessRunner.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInputTranslator.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"

namespace app {

namespace {

// Hooks the renderer's output size into the systems that lay out against it.
void ApplyScreenSize(engine::Scene& scene, engine::Renderer& renderer) {
    // Sizes come from the renderer rather than from the window event, whose numbers are window
    // units and can be smaller than the pixel size.
    const int w = renderer.width(), h = renderer.height();
    scene.GetSystem<engine::ui::UISystem>().SetScreenSize(
        {static_cast<float>(w), static_cast<float>(h)});
    scene.GetSystem<engine::RenderSystem>().SetScreenSize(w, h);
    scene.GetSystem<engine::Input>().SetScreenSize(w, h);
}

// Wires the renderer in before the first step. The overlay callback refers to the scene's own UI
// system, not to a local, so it stays valid after this returns; it fetches the UI's current draw
// list whenever it is called.
void AttachRenderer(engine::Scene& scene, engine::Renderer& renderer) {
    auto& ui = scene.GetSystem<engine::ui::UISystem>();
    auto& render = scene.GetSystem<engine::RenderSystem>();
    ui.SetTextMeasurer(&renderer.textMeasurer());
    render.Attach(&renderer);
    render.AddOverlay(0, [&ui](engine::ui::DrawList& list) { list = ui.drawList(); });
    ApplyScreenSize(scene, renderer);
}

// Gives the scene the same order as a window that loses focus, pauses and then closes. Callers do
// this before detaching, so quit handlers still run with a renderer attached.
void SendQuit(engine::Scene& scene) {
    scene.NotifyFocus(false);
    scene.NotifyPause(true);
    scene.NotifyQuit();
}

// Window events that are not input: focus, minimise, resize, close.
bool HandleWindowEvent(const SDL_Event& e, engine::Scene& scene, engine::Renderer& renderer) {
    // False means stop the loop; every other event, handled or not, returns true.
    if (e.type == SDL_QUIT) return false;
    if (e.type != SDL_WINDOWEVENT) return true;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            scene.NotifyFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            scene.NotifyFocus(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            scene.NotifyPause(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            scene.NotifyPause(false);
            break;
        // SDL sends this for size changes made by the user and by the program alike, whereas
        // SDL_WINDOWEVENT_RESIZED covers only the former.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            ApplyScreenSize(scene, renderer);
            break;
        default:
            break;
    }
    return true;
}

// Mouse coordinates come in window units; everything downstream works in renderer pixels
// (they differ on high-DPI displays).
void ScaleMouseToPixels(SDL_Event& e, SDL_Window* window, const engine::Renderer& renderer) {
    // Rewrites the event in place, so it must run once per event and before any consumer. With an
    // 800-wide window and a 1600-pixel renderer, sx is 2 and a click at x = 100 becomes 200. The
    // clamp to 1 keeps a zero-sized window from dividing by zero.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    const float sx = static_cast<float>(renderer.width()) / static_cast<float>(std::max(ww, 1));
    const float sy = static_cast<float>(renderer.height()) / static_cast<float>(std::max(wh, 1));
    auto scale = [](Sint32 v, float f) { return static_cast<Sint32>(static_cast<float>(v) * f); };
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
        e.button.x = scale(e.button.x, sx);
        e.button.y = scale(e.button.y, sy);
    } else if (e.type == SDL_MOUSEMOTION) {
        e.motion.x = scale(e.motion.x, sx);
        e.motion.y = scale(e.motion.y, sy);
        e.motion.xrel = scale(e.motion.xrel, sx);
        e.motion.yrel = scale(e.motion.yrel, sy);
    }
}

// Mouse and the first finger drive the UI pointer, in renderer pixels.
void FeedUiPointer(const SDL_Event& e, engine::ui::EventSystem& events,
                   const engine::Renderer& renderer, bool& down) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL can also report a touch as a mouse event; those are dropped here because the
            // finger cases below already handle the touch.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            down = e.type == SDL_MOUSEBUTTONDOWN;
            events.QueuePointer({static_cast<float>(e.button.x), static_cast<float>(e.button.y)},
                                down);
            break;
        case SDL_MOUSEMOTION:
            // Motion carries the last known button state, so a drag is queued as a held pointer.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            events.QueuePointer({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)},
                                down);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            down = e.type != SDL_FINGERUP;
            // Finger positions are fractions of the window, not pixels: 0.5 on a 1920-pixel
            // renderer gives 960. That is why ScaleMouseToPixels leaves them alone.
            const engine::Vector2 p{e.tfinger.x * static_cast<float>(renderer.width()),
                                    e.tfinger.y * static_cast<float>(renderer.height())};
            events.QueuePointer(p, down);
            // A lifted finger hovers nowhere, so the pointer leaves after its release has been
            // queued.
            if (e.type == SDL_FINGERUP) events.PointerExit();
            break;
        }
        case SDL_WINDOWEVENT:
            // While the button is held the pointer stays, so a drag can cross the window edge
            // without being cut off.
            if (e.window.event == SDL_WINDOWEVENT_LEAVE && !down) events.PointerExit();
            break;
        default:
            break;
    }
}

// Typed characters arrive as text events, but backspace and enter arrive only as key presses,
// which count here only while the UI wants text.
void FeedTextInput(const SDL_Event& e, engine::ui::EventSystem& events) {
    if (e.type == SDL_TEXTINPUT) {
        events.OnTextInput(e.text.text);
    } else if (e.type == SDL_KEYDOWN && events.wantsTextInput()) {
        if (e.key.keysym.sym == SDLK_BACKSPACE) events.OnBackspace();
        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) events.OnSubmit();
    }
}

// Ties SDL's lifetime to a scope. RunWindow declares it before the renderer, so SDL shuts down
// after the renderer is gone on every return path.
struct SdlSession {
    bool ok = false;
    explicit SdlSession(Uint32 flags) {
        ok = SDL_Init(flags) == 0;
        if (!ok) engine::Log::Error(fmt::format("SDL could not start: {}", SDL_GetError()));
    }
    ~SdlSession() {
        if (ok) SDL_Quit();
    }
};

}  // namespace

void DetachRenderer(engine::Scene& scene) {
    // Looks the systems up without requiring them, so a scene that lacks either one can still be
    // detached.
    if (auto* ui = scene.FindSystem<engine::ui::UISystem>()) ui->SetTextMeasurer(nullptr);
    if (auto* render = scene.FindSystem<engine::RenderSystem>()) render->Attach(nullptr);
}

int RunWindow(engine::Scene& scene, const AppOptions& options) {
    // Stops SDL from making touch events out of mouse events; otherwise one click would reach
    // FeedUiPointer through both its mouse and finger cases.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SdlSession sdl(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    if (!sdl.ok) return 1;

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window =
        SDL_CreateWindow("Cannon Clash", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.windowWidth, options.windowHeight, flags);
    if (!window) {
        engine::Log::Error(fmt::format("Cannot open a window: {} (try --headless or --screenshot)",
                                       SDL_GetError()));
        return 1;
    }
    std::unique_ptr<engine::Renderer> renderer = engine::Renderer::Create(window);
    if (!renderer) {
        SDL_DestroyWindow(window);
        return 1;
    }
    AttachRenderer(scene, *renderer);
    scene.GetSystem<engine::AudioSystem>().OpenDevice();

    auto& input = scene.GetSystem<engine::Input>();
    auto& events = scene.GetSystem<engine::ui::EventSystem>();
    auto& platform = scene.GetSystem<engine::Platform>();
    engine::SdlInputTranslator translator;
    engine::RealClock clock;
    bool running = true, pointerDown = false, textInput = false;

    int frame = 0;
    // Zero frames means no limit. With frames = 3 the counter passes at 0, 1 and 2, giving three
    // steps.
    while (running && !QuitRequested() && (options.frames == 0 || frame++ < options.frames)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            ScaleMouseToPixels(e, window, *renderer);
            translator.Translate(&e, input, renderer->width(), renderer->height());
            FeedUiPointer(e, events, *renderer, pointerDown);
            FeedTextInput(e, events);
            // The call stands before the && so events queued behind a quit are still handled,
            // while running, once false, stays false.
            running = HandleWindowEvent(e, scene, *renderer) && running;
        }
        // SDL text input is switched only when the UI's wish changes, not on every frame.
        if (events.wantsTextInput() != textInput) {
            textInput = !textInput;
            textInput ? SDL_StartTextInput() : SDL_StopTextInput();
        }

        // The lap spans the whole previous turn of the loop, including its delay, so the scene
        // advances by real time.
        const double dt = clock.Lap();
        platform.device().SetLastFrameSeconds(static_cast<float>(dt));
        scene.Step(static_cast<float>(dt));

        // Vsync paces most displays; this catches the rest (and vsync-less drivers).
        const double budget = 1.0 / scene.time().targetFrameRate();
        // Time since the lap above, which is mostly the cost of Step. At a 60 fps target the
        // budget is about 16.7 ms; if 10 ms are spent, the delay below gets 6.7, cut to 6 whole
        // milliseconds, so it never asks for more than is left.
        double spent = clock.Elapsed() - clock.LastLapAt();
        if (spent < budget) {
            // Time to spare: show the frame now rather than after the pause.
            renderer->FinishFrame();
            spent = clock.Elapsed() - clock.LastLapAt();
        }
        if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }

    // Teardown order matters: the scene hears of the quit, lets go of the renderer, and only then
    // is the renderer destroyed, ahead of the window it was created on.
    SendQuit(scene);
    DetachRenderer(scene);
    renderer.reset();
    scene.GetSystem<engine::AudioSystem>().CloseDevice();
    SDL_DestroyWindow(window);
    return 0;
}

std::unique_ptr<engine::Renderer> RenderOffscreen(engine::Scene& scene, const AppOptions& options,
                                                  int frames) {
    std::unique_ptr<engine::Renderer> renderer =
        engine::Renderer::CreateOffscreen(options.windowWidth, options.windowHeight);
    if (!renderer) return nullptr;
    AttachRenderer(scene, *renderer);
    scene.GetSystem<engine::RenderSystem>().SetAutoPresent(false);
    // A fixed step makes scene time independent of the machine: 30 frames are half a second. A
    // frame count of 0 still renders one, unless a quit was already requested.
    for (int i = 0; i < std::max(frames, 1) && !QuitRequested(); ++i) scene.Step(1.0f / 60.0f);
    return renderer;
}

// Returns 1 both when no renderer could be made and when the file could not be saved; the scene
// gets its quit notices in the latter case too.
int RunScreenshot(engine::Scene& scene, const AppOptions& options) {
    std::unique_ptr<engine::Renderer> renderer = RenderOffscreen(scene, options, options.frames);
    if (!renderer) return 1;
    const bool saved = renderer->SaveScreenshot(options.screenshot);
    if (saved) engine::Log::Info(fmt::format("Screenshot written to {}", options.screenshot));
    SendQuit(scene);
    DetachRenderer(scene);
    return saved ? 0 : 1;
}

}  // namespace app
