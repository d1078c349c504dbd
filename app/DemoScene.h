#pragma once
// The engine demo: every visible piece of the engine in one scene (shapes, particles, trails,
// world and UI text in several scripts, UI that reacts to the pointer, sound).

namespace engine {
class Scene;
}

namespace app {

void BuildDemoScene(engine::Scene& scene);

}  // namespace app
