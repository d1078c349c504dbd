#pragma once
// The UI of a scene: the screen size (set by the runner, and by tests), the text measurer the
// renderer installs, the font of each language, the registered canvases, pointer raycasts and
// the frame's draw list. Reach it with scene.GetSystem<ui::UISystem>().
//
// OnRender fills drawList() with every canvas back to front, then the immediate labels; a
// renderer that runs before it in the frame can call BuildDrawList itself instead.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSystem.h"
#include "engine/ui/DrawList.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Canvas;
class Graphic;

struct RaycastResult {
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr;
    int sortingOrder = 0;
};

// A screen-space read-out drawn for one frame only (see ImmediateLabel).
struct LabelStyle {
    float fontSizePx = 28;
    Color color = Color::white();
    std::string fontKey;  // empty: the language's font
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool bold = false;
    Color background = Color::clear();
    float paddingPx = 6;
};

class UISystem final : public SceneSystem {
public:
    explicit UISystem(Scene& scene);
    ~UISystem() override;

    // Screen size in pixels (1080x1920 until set). Invalid sizes are logged and ignored.
    void SetScreenSize(Vector2 pixels);
    Vector2 screenSize() const { return m_screenSize; }
    uint32_t screenGeneration() const { return m_screenGeneration; }

    // Not owned; it must stay alive while installed. Null restores the headless estimate.
    void SetTextMeasurer(TextMeasurer* measurer);
    TextMeasurer& textMeasurer();
    // Bumped when the measurer changes, so cached text layouts are redone.
    uint32_t measurerGeneration() const { return m_measurerGeneration; }

    // Texts without their own font key use the font of the current language ("latin" unless
    // the localisation sets others).
    void SetLanguage(std::string code);
    const std::string& language() const { return m_language; }
    void SetFontForLanguage(const std::string& code, std::string fontKey);
    void SetDefaultFontKey(std::string fontKey);
    const std::string& currentFontKey() const { return m_currentFont; }

    // Enabled root canvases, back to front.
    std::vector<Canvas*> canvases() const;
    // Clears `out` and fills it with this frame's UI.
    void BuildDrawList(DrawList& out);
    const DrawList& drawList() const { return m_drawList; }
    // For runs that never draw (the simulator, benchmarks): OnRender builds no draw list. Only
    // looks are skipped (tints, text layouts), which queries recompute when asked.
    void SetSimulationOnly(bool on) { m_simulationOnly = on; }
    bool simulationOnly() const { return m_simulationOnly; }

    // Every raycast target under the point, top-most first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPos);
    // The top-most raycast target's object under the point, or null.
    GameObject* RaycastTop(Vector2 screenPos);

    // Queues a label for the current frame (see ImmediateLabel).
    void AddLabel(std::string text, Vector2 screenPos, const LabelStyle& style);

    void OnBeginUpdate() override;
    void OnRender() override;
    // After input, before the renderer, so the renderer paints this frame's list.
    int executionOrder() const override { return 50; }

private:
    friend class Canvas;
    uint64_t Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    void UpdateCurrentFont();
    void EmitLabels(DrawList& out);

    Vector2 m_screenSize{1080, 1920};
    uint32_t m_screenGeneration = 1;
    TextMeasurer* m_measurer = nullptr;
    std::unique_ptr<TextMeasurer> m_estimate;
    uint32_t m_measurerGeneration = 1;

    std::string m_language;
    std::map<std::string, std::string> m_fontByLanguage;
    std::string m_defaultFont = "latin";
    std::string m_currentFont = "latin";

    std::vector<Ref<Canvas>> m_canvases;
    uint64_t m_nextCanvasSerial = 1;
    DrawList m_drawList;
    bool m_simulationOnly = false;

    struct Label {
        std::string text;
        Vector2 position;
        LabelStyle style;
    };
    std::vector<Label> m_labels;
};

}  // namespace engine::ui
