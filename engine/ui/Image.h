#pragma once
// A rectangle: solid or rounded, or a procedural sprite by name; with an optional outline and a
// fill cut (progress bars, radial timers). Sizes are in canvas units.
#include <string>

#include "engine/ui/Graphic.h"

namespace engine::ui {

class Image final : public Graphic {
public:
    // Empty: a solid rectangle.
    const std::string& sprite() const { return m_sprite; }
    void SetSprite(std::string name) { m_sprite = std::move(name); }
    bool preserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool on) { m_preserveAspect = on; }
    float cornerRadius() const { return m_cornerRadius; }
    void SetCornerRadius(float radius);
    float outlineWidth() const { return m_outlineWidth; }
    Color outlineColor() const { return m_outlineColor; }
    void SetOutline(float width, Color color);

    FillMethod fillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod method) { m_fillMethod = method; }
    float fillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount);
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 top, 1 right, 2 bottom,
    // 3 left.
    int fillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(int origin);
    bool fillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool on) { m_fillClockwise = on; }

    void Emit(const GraphicDrawArgs& args, DrawList& out) override;

private:
    std::string m_sprite;
    bool m_preserveAspect = false;
    float m_cornerRadius = 0;
    float m_outlineWidth = 0;
    Color m_outlineColor = Color::black();
    FillMethod m_fillMethod = FillMethod::None;
    float m_fillAmount = 1;
    int m_fillOrigin = 0;
    bool m_fillClockwise = true;
};

}  // namespace engine::ui
