#pragma once
// Something a canvas draws: the base of Image and Text. A graphic with raycastTarget catches
// pointer hits over its rect whatever its alpha, so a fully transparent panel still blocks taps.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class UISystem;

// What a graphic needs to add its commands to the frame's draw list.
struct GraphicDrawArgs {
    ScreenQuad quad;
    float alpha = 1;  // inherited from canvas groups
    UISystem* ui = nullptr;
};

class Graphic : public Behaviour {
public:
    Color color() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    void SetAlpha(float a) { m_color.a = a; }
    bool raycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool on) { m_raycastTarget = on; }
    // Multiplies the colour; a Selectable's state tint. White when untouched.
    Color tint() const { return m_tint; }
    void SetTint(Color c) { m_tint = c; }

    RectTransform& rectTransform() { return RectTransform::Ensure(gameObject()); }
    // Colour, tint and inherited alpha combined.
    Color FinalColor(float inheritedAlpha) const;

    // Called by the UI while it builds the frame's draw list, back to front.
    virtual void Emit(const GraphicDrawArgs& args, DrawList& out) = 0;

    void Awake() override;

protected:
    Graphic() = default;
    // A command placed on the graphic's quad.
    static DrawCommand& AddCommand(DrawList& out, DrawCommand::Kind kind, const ScreenQuad& quad,
                                   Color color);

private:
    Color m_color = Color::white();
    Color m_tint = Color::white();
    bool m_raycastTarget = true;
};

}  // namespace engine::ui
