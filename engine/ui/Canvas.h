#pragma once
// A screen-space overlay: the root of a UI tree. Canvases draw in ascending sorting order (ties
// in creation order), so a higher order is on top and takes pointer hits first. The canvas is
// scaled from a reference resolution to the screen size the UISystem holds.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

class RectTransform;
class UISystem;

class Canvas final : public Behaviour {
public:
    enum class ScaleMode : uint8_t { ConstantPixelSize, ScaleWithScreenSize };

    // A root UI object with a Canvas and a RectTransform.
    static Canvas& Create(Scene& scene, std::string name, int sortingOrder = 0);

    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }

    ScaleMode scaleMode() const { return m_scaleMode; }
    void SetScaleMode(ScaleMode mode);
    // ScaleWithScreenSize: the design resolution in canvas units (1080x1920 by default).
    Vector2 referenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(Vector2 size);
    // 0 follows the screen width, 1 the height; in between blends them (in log space).
    float matchWidthOrHeight() const { return m_match; }
    void SetMatchWidthOrHeight(float match);
    // ConstantPixelSize: screen pixels per canvas unit.
    void SetConstantScaleFactor(float factor);

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas in canvas units.
    Vector2 size() const;
    Vector2 screenSize() const;
    RectTransform& rectTransform();
    uint64_t creationSerial() const { return m_serial; }

    // Changes whenever the canvas size or scale changed; layout compares it.
    uint32_t layoutGeneration() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh() const;
    void Invalidate() { m_settingsDirty = true; }
    UISystem& ui() const;

    int m_sortingOrder = 0;
    ScaleMode m_scaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 m_referenceResolution{1080, 1920};
    float m_match = 0.5f;
    float m_constantScale = 1;
    uint64_t m_serial = 0;
    mutable UISystem* m_ui = nullptr;  // the scene's; systems outlive every component

    mutable bool m_settingsDirty = true;
    mutable uint32_t m_seenScreenGeneration = 0;
    mutable uint32_t m_generation = 0;
    mutable float m_scale = 1;
    mutable Vector2 m_size{1080, 1920};
    mutable Vector2 m_screen{1080, 1920};
};

}  // namespace engine::ui
