#pragma once
// A headless scene with the UI systems, and builders for the shapes most tests need.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

inline constexpr float kFrame = 1.0f / 60.0f;

// Compares rects to a tolerance that absorbs float noise.
inline void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what = {}) {
    constexpr float eps = 0.01f;
    EXPECT_NEAR(actual.x, expected.x, eps) << what;
    EXPECT_NEAR(actual.y, expected.y, eps) << what;
    EXPECT_NEAR(actual.width, expected.width, eps) << what;
    EXPECT_NEAR(actual.height, expected.height, eps) << what;
}

class UiFixture : public ::testing::Test {
protected:
    Scene scene;
    UISystem& ui = scene.GetSystem<UISystem>();
    EventSystem& events = scene.GetSystem<EventSystem>();

    Canvas& MakeCanvas(int sortingOrder = 0, std::string name = "Canvas") {
        return Canvas::Create(scene, std::move(name), sortingOrder);
    }

    // A rect placed by its top-left corner and size in reference pixels, which are screen
    // pixels at the default 1080x1920 screen.
    RectTransform& Box(RectTransform& parent, Rect r, std::string name = "Box") {
        RectTransform& rt = RectTransform::Create(scene, std::move(name), &parent);
        rt.Set({0, 1}, {0, 1}, {0, 1}, {r.x, -r.y}, {r.width, r.height});
        return rt;
    }
    RectTransform& Box(Canvas& canvas, Rect r, std::string name = "Box") {
        return Box(canvas.rectTransform(), r, std::move(name));
    }
    // Fills its parent.
    RectTransform& Fill(RectTransform& parent, std::string name = "Fill") {
        RectTransform& rt = RectTransform::Create(scene, std::move(name), &parent);
        rt.Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        return rt;
    }

    Image& AddImage(RectTransform& rt, Color color = Color::white()) {
        Image& image = rt.gameObject().AddComponent<Image>();
        image.SetColor(color);
        return image;
    }

    // A button with its own image; counts its clicks.
    Button& AddButton(RectTransform& rt, int* clicks = nullptr) {
        AddImage(rt);
        Button& button = rt.gameObject().AddComponent<Button>();
        if (clicks) button.onClick.Add([clicks] { ++*clicks; });
        return button;
    }

    void Tap(Vector2 p) {
        events.ProcessPointer(p, true);
        events.ProcessPointer(p, false);
    }
    // Pressed from `from` to `to` in `steps` frames, released at `to`.
    void Drag(Vector2 from, Vector2 to, int steps = 10, bool release = true) {
        events.ProcessPointer(from, true);
        scene.Step(kFrame);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            events.ProcessPointer(Vector2::Lerp(from, to, t), true);
            scene.Step(kFrame);
        }
        if (release) events.ProcessPointer(to, false);
    }
    const DrawList& Frame() {
        scene.Step(kFrame);
        return ui.drawList();
    }
};

}  // namespace uitest
