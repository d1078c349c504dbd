#pragma once
// Shared helpers for the render tests: an offscreen renderer attached to a scene with one
// camera, and colour comparisons on read-back pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace rendertest {

inline bool Near(engine::Color a, engine::Color b, float tol = 0.06f) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol &&
           std::fabs(a.b - b.b) <= tol;
}

inline std::string Describe(engine::Color c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", c.r, c.g, c.b);
    return buf;
}

#define EXPECT_COLOR(actual, expected)                          \
    EXPECT_TRUE(::rendertest::Near((actual), (expected)))       \
        << "got " << ::rendertest::Describe(actual) << " want " \
        << ::rendertest::Describe(expected)

// A scene drawn offscreen through one camera at (0, 0, -10) looking along +z.
struct RenderScene {
    explicit RenderScene(int w = 200, int h = 200, engine::RendererOptions options = {})
        : renderer(engine::Renderer::CreateOffscreen(w, h, options)) {
        scene.GetSystem<engine::RenderSystem>().Attach(renderer.get());
        auto& go = scene.CreateGameObject("Main Camera");
        go.SetTag("MainCamera");
        go.transform().SetPosition({0, 0, -10});
        camera = &go.AddComponent<engine::Camera>();
        camera->SetBackgroundColor(background);
    }
    engine::FrameCapture Frame() {
        scene.Step(1.0f / 60.0f);
        return renderer->Capture();
    }

    static constexpr engine::Color background{0.1f, 0.2f, 0.3f, 1.0f};
    engine::Scene scene{42};
    std::unique_ptr<engine::Renderer> renderer;
    engine::Camera* camera = nullptr;
};

}  // namespace rendertest
