/*
 * Keeps a scene's canvases in back-to-front order and walks them for two purposes: building the
 * draw list and finding what lies under a point. Both use the same canvas order and the same tree
 * walker with a different visitor, so the raycast order follows the paint order. Immediate labels
 * are queued during a frame, painted after the canvases and dropped when the next update begins.
 * Generation counters tell users of the screen size or the text measurer that something changed.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/detail/TextLayout.h"
#include "engine/ui/detail/UIWalker.h"

namespace engine::ui {

namespace {

// Turns the walk into draw commands. Clip pushes and pops go into the same list in walk order, so
// they enclose the commands emitted between them.
class DrawVisitor final : public detail::UIVisitor {
public:
    DrawVisitor(DrawList& out, UISystem& ui) : m_out(out), m_ui(ui) {}

    void Visit(RectTransform& rect, const detail::ComponentCache& components,
               const detail::NodeState& state) override {
        // Tints are updated before the graphics below are emitted, so a change of state shows in
        // this frame's commands.
        for (Selectable* s : components.selectables)
            if (s->isActiveAndEnabled()) s->UpdateTint(state.effect.interactable);
        bool placed = false;
        GraphicDrawArgs args;
        for (Graphic* g : components.graphics) {
            if (!g->isActiveAndEnabled()) continue;
            // The quad is worked out at the first active graphic and shared by the others on the
            // object; an object without one skips that work.
            if (!placed) {
                args = {detail::UIWalker::Quad(rect), state.effect.alpha, &m_ui};
                placed = true;
            }
            g->Emit(args, m_out);
        }
    }
    void PushClip(const Rect& clip) override { m_out.PushClip(clip); }
    void PopClip() override { m_out.PopClip(); }

private:
    DrawList& m_out;
    UISystem& m_ui;
};

// Collects hits in walk order, which is back to front; RaycastAll turns them round afterwards.
class RaycastVisitor final : public detail::UIVisitor {
public:
    RaycastVisitor(Vector2 point, int sortingOrder, std::vector<RaycastResult>& hits)
        : m_point(point), m_order(sortingOrder), m_hits(hits) {}

    void Visit(RectTransform& rect, const detail::ComponentCache& components,
               const detail::NodeState& state) override {
        if (!state.effect.blocksRaycasts) return;
        // A point outside the inherited clip cannot hit, even where the rect itself extends
        // beneath it.
        if (state.clipped && !state.clip.Contains(m_point)) return;
        bool tested = false, inside = false;
        for (Graphic* g : components.graphics) {
            if (!g->raycastTarget() || !g->isActiveAndEnabled()) continue;
            // The containment test runs at most once per object, and only if it has an active
            // raycast target.
            if (!tested) {
                inside = detail::UIWalker::Contains(rect, m_point);
                tested = true;
            }
            if (inside) m_hits.push_back({g, &rect.gameObject(), m_order});
        }
    }

private:
    Vector2 m_point;
    int m_order;
    std::vector<RaycastResult>& m_hits;
};

}  // namespace

// The estimate exists from the start, so textMeasurer() has something to return before a renderer
// installs its own.
UISystem::UISystem(Scene& scene)
    : SceneSystem(scene), m_estimate(std::make_unique<detail::EstimateTextMeasurer>()) {}

UISystem::~UISystem() = default;

void UISystem::SetScreenSize(Vector2 pixels) {
    if (!(pixels.x > 0 && pixels.y > 0) || !std::isfinite(pixels.x) || !std::isfinite(pixels.y)) {
        Log::Warning(fmt::format("UI: ignored screen size {}x{}", pixels.x, pixels.y));
        return;
    }
    // Setting the same size again does not raise the generation, so a caller may do this every
    // frame without making dependents recompute.
    if (pixels == m_screenSize) return;
    m_screenSize = pixels;
    ++m_screenGeneration;
}

void UISystem::SetTextMeasurer(TextMeasurer* measurer) {
    m_measurer = measurer;
    // Raised even when the pointer is unchanged, so installing the same measurer again makes
    // cached text layouts refresh.
    ++m_measurerGeneration;
}

TextMeasurer& UISystem::textMeasurer() {
    return m_measurer ? *m_measurer : *m_estimate;
}

// The language, the font table and the default may be set in any order, because each setter
// resolves the current font again.
void UISystem::SetLanguage(std::string code) {
    m_language = std::move(code);
    UpdateCurrentFont();
}

void UISystem::SetFontForLanguage(const std::string& code, std::string fontKey) {
    m_fontByLanguage[code] = std::move(fontKey);
    UpdateCurrentFont();
}

void UISystem::SetDefaultFontKey(std::string fontKey) {
    m_defaultFont = std::move(fontKey);
    UpdateCurrentFont();
}

void UISystem::UpdateCurrentFont() {
    // "zh-TW" falls back to "zh", then to the default.
    auto it = m_fontByLanguage.find(m_language);
    if (it == m_fontByLanguage.end()) {
        // Only the part before the first separator is tried: "zh-Hant-TW" looks up "zh" and never
        // "zh-Hant". Without a separator the iterator stays at the end and the default is used.
        const size_t cut = m_language.find_first_of("-_");
        if (cut != std::string::npos) it = m_fontByLanguage.find(m_language.substr(0, cut));
    }
    m_currentFont = it != m_fontByLanguage.end() ? it->second : m_defaultFont;
}

uint64_t UISystem::Register(Canvas& canvas) {
    // Removing an old entry first keeps a canvas in the list only once. Registering again yields a
    // new, higher serial, and serials are not reused.
    Unregister(canvas);
    m_canvases.emplace_back(&canvas);
    return m_nextCanvasSerial++;
}

void UISystem::Unregister(Canvas& canvas) {
    // Also sweeps out references to canvases that no longer exist.
    std::erase_if(m_canvases, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

std::vector<Canvas*> UISystem::canvases() const {
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& ref : m_canvases) {
        Canvas* c = ref.get();
        // A canvas below another rect stays registered but is not returned as a root; its parent
        // is checked on every call, so reparenting needs no new registration.
        if (c && c->isActiveAndEnabled() && !c->rectTransform().parentRect()) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        // Higher sorting orders come later and so paint on top. Equal orders fall back to the
        // serial, which keeps the result stable between frames.
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
        return a->creationSerial() < b->creationSerial();
    });
    return out;
}

void UISystem::BuildDrawList(DrawList& out) {
    // Clearing first, and leaving the label queue alone, lets this run more than once in a frame
    // with the same labels in each result.
    out.Clear();
    for (Canvas* canvas : canvases()) {
        DrawVisitor visitor(out, *this);
        detail::UIWalker::Walk(*canvas, visitor);
    }
    EmitLabels(out);
}

std::vector<RaycastResult> UISystem::RaycastAll(Vector2 screenPos) {
    std::vector<RaycastResult> hits;
    for (Canvas* canvas : canvases()) {
        RaycastVisitor visitor(screenPos, canvas->sortingOrder(), hits);
        detail::UIWalker::Walk(*canvas, visitor);
    }
    // With canvases of order 0 and 10, hits gathered as background, button become button,
    // background. This relies on both the canvas list and the walk running back to front.
    std::reverse(hits.begin(), hits.end());  // drawn last is on top
    return hits;
}

GameObject* UISystem::RaycastTop(Vector2 screenPos) {
    auto hits = RaycastAll(screenPos);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

void UISystem::AddLabel(std::string text, Vector2 screenPos, const LabelStyle& style) {
    // The negated size test also refuses NaN.
    if (!std::isfinite(screenPos.x) || !std::isfinite(screenPos.y) || !(style.fontSizePx > 0)) {
        Log::Warning("UI: ignored an immediate label with a bad position or size");
        return;
    }
    m_labels.push_back({std::move(text), screenPos, style});
}

void UISystem::EmitLabels(DrawList& out) {
    TextMeasurer& measurer = textMeasurer();
    for (const Label& label : m_labels) {
        const LabelStyle& s = label.style;
        detail::TextStyle ts;
        // Points at a string held by the label or by this system; both outlive the layout call and
        // the copy into the command.
        ts.fontKey = s.fontKey.empty() ? &m_currentFont : &s.fontKey;
        ts.fontPx = s.fontSizePx;
        ts.bold = s.bold;
        // A wrap width of 0 leaves only explicit '\n' breaks, so the original text can be sent on
        // without joining lines.
        const detail::TextLayout layout = detail::LayoutText(label.text, ts, 0, measurer);
        // The position is an anchor in pixels, and alignment decides which part of the box sits on
        // it. A box 100 wide at x 200 starts at 200 for Left, 150 for Center and 100 for Right.
        Rect box{label.position.x, label.position.y, layout.width, layout.height};
        if (s.hAlign == HAlign::Center) box.x -= box.width * 0.5f;
        if (s.hAlign == HAlign::Right) box.x -= box.width;
        if (s.vAlign == VAlign::Middle) box.y -= box.height * 0.5f;
        if (s.vAlign == VAlign::Bottom) box.y -= box.height;
        // Added before the text so that it lies behind it. Padding widens both sides: a 100 px box
        // with 6 px padding gets a 112 px background starting 6 px further left.
        if (s.background.a > 0) {
            DrawCommand& bg = out.Add(DrawCommand::Kind::Rect);
            bg.rect = {box.x - s.paddingPx, box.y - s.paddingPx, box.width + 2 * s.paddingPx,
                       box.height + 2 * s.paddingPx};
            bg.pivot = bg.rect.center();
            bg.color = s.background;
        }
        DrawCommand& cmd = out.Add(DrawCommand::Kind::Text);
        cmd.rect = box;
        cmd.pivot = box.center();
        cmd.color = s.color;
        cmd.text = label.text;
        cmd.fontKey = *ts.fontKey;
        cmd.fontSizePx = s.fontSizePx;
        cmd.hAlign = s.hAlign;
        cmd.vAlign = s.vAlign;
        cmd.bold = s.bold;
    }
}

// Labels live from one call of this to the next, so callers must queue them again each frame they
// should be seen.
void UISystem::OnBeginUpdate() {
    m_labels.clear();
}

void UISystem::OnRender() {
    // Leaves drawList() as it was; a direct BuildDrawList call still works in this mode.
    if (m_simulationOnly) return;
    BuildDrawList(m_drawList);
}

}  // namespace engine::ui
