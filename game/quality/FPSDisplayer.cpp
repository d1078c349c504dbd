/*
 * Smooths the scaled frame time in Update and paints it as text through an overlay callback held
 * by the render system. OnEnable registers the callback and keeps its handle, and OnDisable
 * removes it, which matters because the callback captures this component. Fill only reads the
 * state, so painting more than once a frame does not move the average.
 */
#include "game/quality/FPSDisplayer.h"

#include <fmt/format.h>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UISystem.h"

namespace Tavory::Analysis {

namespace {
// Above the game's UI and the ad overlays.
constexpr int kOverlayOrder = 10000;
}  // namespace

// The rect is a full screen wide but shifted left by 2%, so right-aligned text ends short of the
// edge: at 1000 x 2000 it spans x -20 to 980, with a 40 px font.
FPSDisplayer::Layout FPSDisplayer::LayoutFor(int width, int height) {
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    return {{-0.02f * w, 0.02f * h, w, 0.02f * h}, (2 * height) / 100};
}

std::string FPSDisplayer::Format(float deltaTimeSeconds) {
    const float ms = deltaTimeSeconds * 1000.0f;
    const float fps = deltaTimeSeconds > 0 ? 1.0f / deltaTimeSeconds : 0.0f;
    return fmt::format("{:.1f} ms ({:.0f} fps)", ms, fps);
}

void FPSDisplayer::Update() {
    // Moves a tenth of the way to the newest frame: from 0.020 s, a 0.030 s frame gives 0.021 s.
    m_DeltaTime += (time().deltaTime() - m_DeltaTime) * 0.1f;
    if (!toggleKey) return;
    if (auto* input = scene().FindSystem<engine::Input>();
        input && input->GetKeyDown(engine::Key::F3))
        shown = !shown;
}

void FPSDisplayer::Fill(engine::ui::DrawList& list, int width, int height) const {
    if (!shown) return;
    const Layout layout = LayoutFor(width, height);
    const std::string text = Format(m_DeltaTime);
    auto add = [&](engine::Rect rect, engine::Color c) {
        auto& d = list.Add(engine::ui::DrawCommand::Kind::Text);
        d.rect = rect;
        d.text = text;
        d.fontSizePx = static_cast<float>(layout.fontSize);
        d.hAlign = textAnchorH;
        d.vAlign = textAnchorV;
        d.color = c;
    };
    // A dark copy one pixel down keeps it readable over the bright sky.
    engine::Rect shadow = layout.rect;
    shadow.x += 1;
    shadow.y += 1;
    add(shadow, engine::Color{0, 0, 0, 0.6f * color.a});
    add(layout.rect, color);
}

void FPSDisplayer::OnEnable() {
    auto& render = scene().GetSystem<engine::RenderSystem>();
    m_overlay = render.AddOverlay(kOverlayOrder, [this, &render](engine::ui::DrawList& list) {
        int w = 0, h = 0;
        // The renderer's size comes first; without one the UI's screen size is used, and with
        // neither the layout collapses to zero.
        if (const engine::Renderer* r = render.renderer()) {
            w = r->width();
            h = r->height();
        } else if (auto* ui = scene().FindSystem<engine::ui::UISystem>()) {
            w = static_cast<int>(ui->screenSize().x);
            h = static_cast<int>(ui->screenSize().y);
        }
        Fill(list, w, h);
    });
}

void FPSDisplayer::OnDisable() {
    if (m_overlay) scene().GetSystem<engine::RenderSystem>().RemoveOverlay(m_overlay);
    m_overlay = 0;
}

}  // namespace Tavory::Analysis
