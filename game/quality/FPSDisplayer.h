#pragma once
// Frame-time read-out for testing: "16.7 ms (60 fps)" near the top right corner, from an
// exponential average of the scaled frame time. Drawn as a UI layer above everything once
// `shown`; `toggleKey` lets window runs switch it with F3.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/DrawList.h"

namespace Tavory::Analysis {

class FPSDisplayer : public engine::Behaviour {
public:
    // Where and how big the read-out is on a screen of `width` x `height` pixels.
    struct Layout {
        engine::Rect rect;  // x = -0.02 w, y = 0.02 h, w wide, 0.02 h high
        int fontSize = 0;   // (2 h) / 100, integer division
    };
    static Layout LayoutFor(int width, int height);
    // "{0:0.0} ms ({1:0.} fps)" for a smoothed frame time in seconds.
    static std::string Format(float deltaTimeSeconds);

    float m_DeltaTime = 0;                                       // smoothed frame time, seconds
    engine::ui::HAlign textAnchorH = engine::ui::HAlign::Right;  // lower right by default
    engine::ui::VAlign textAnchorV = engine::ui::VAlign::Bottom;
    engine::Color color{1, 1, 1, 1};
    bool shown = true;
    bool toggleKey = false;

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    // This frame's text command (tests; the overlay paints the same).
    void Fill(engine::ui::DrawList& list, int width, int height) const;

private:
    int m_overlay = 0;
};

}  // namespace Tavory::Analysis
