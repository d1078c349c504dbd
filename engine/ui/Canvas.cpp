/*
 * Works out a canvas's scale and size from the screen size the UISystem holds, and does so lazily.
 * The setters here validate, store and mark the settings dirty; the size and scale getters go
 * through Refresh, which recomputes only after a settings or screen change. Enabling and disabling
 * the component adds it to and removes it from the UISystem.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

Canvas& Canvas::Create(Scene& scene, std::string name, int sortingOrder) {
    GameObject& go = scene.CreateGameObject(std::move(name));
    RectTransform::Ensure(go);
    Canvas& canvas = go.AddComponent<Canvas>();
    canvas.SetSortingOrder(sortingOrder);
    return canvas;
}

void Canvas::Awake() {
    RectTransform::Ensure(gameObject());
}

UISystem& Canvas::ui() const {
    if (!m_ui) m_ui = &scene().GetSystem<UISystem>();
    return *m_ui;
}

void Canvas::OnEnable() {
    const uint64_t serial = ui().Register(*this);
    // Registering again after a disable keeps the first serial, so canvases that tie in sorting
    // order don't swap places.
    if (m_serial == 0) m_serial = serial;
}

void Canvas::OnDisable() {
    ui().Unregister(*this);
}

RectTransform& Canvas::rectTransform() {
    return RectTransform::Ensure(gameObject());
}

void Canvas::SetScaleMode(ScaleMode mode) {
    m_scaleMode = mode;
    Invalidate();
}

void Canvas::SetReferenceResolution(Vector2 size) {
    // The negated test also rejects NaN; zero must be kept out because Refresh divides by both
    // sides.
    if (!(size.x > 0 && size.y > 0) || !std::isfinite(size.x) || !std::isfinite(size.y)) {
        Log::Warning(
            fmt::format("Canvas '{}': ignored reference resolution {}x{}", name(), size.x, size.y));
        return;
    }
    m_referenceResolution = size;
    Invalidate();
}

void Canvas::SetMatchWidthOrHeight(float match) {
    if (!std::isfinite(match)) {
        Log::Warning(fmt::format("Canvas '{}': ignored non-finite width/height match", name()));
        return;
    }
    m_match = Mathf::Clamp01(match);
    Invalidate();
}

void Canvas::SetConstantScaleFactor(float factor) {
    if (!(factor > 0) || !std::isfinite(factor)) {
        Log::Warning(fmt::format("Canvas '{}': ignored scale factor {}", name(), factor));
        return;
    }
    m_constantScale = factor;
    Invalidate();
}

float Canvas::scaleFactor() const {
    Refresh();
    return m_scale;
}

Vector2 Canvas::size() const {
    Refresh();
    return m_size;
}

Vector2 Canvas::screenSize() const {
    Refresh();
    return m_screen;
}

uint32_t Canvas::layoutGeneration() const {
    Refresh();
    return m_generation;
}

void Canvas::Refresh() const {
    const UISystem& system = ui();
    if (!m_settingsDirty && system.screenGeneration() == m_seenScreenGeneration) return;
    m_settingsDirty = false;
    m_seenScreenGeneration = system.screenGeneration();
    const Vector2 screen = system.screenSize();
    float k = m_constantScale;
    if (m_scaleMode == ScaleMode::ScaleWithScreenSize) {
        // Blend in log space, so a screen twice as wide and half as tall meets in the middle.
        const float logW = std::log2(screen.x / m_referenceResolution.x);
        const float logH = std::log2(screen.y / m_referenceResolution.y);
        // With a 1080x1920 reference and match 0.5, a 2160x1920 screen gives logs 1 and 0, so k =
        // 2^0.5, about 1.41, and a canvas of about 1527x1358 units.
        k = std::exp2(Mathf::LerpUnclamped(logW, logH, m_match));
    }
    // A zero-sized screen makes the logs infinite; falling back to 1 keeps the division below
    // defined.
    if (!(k > 0) || !std::isfinite(k)) k = 1;
    m_scale = k;
    m_screen = screen;
    m_size = screen / k;
    ++m_generation;
}

}  // namespace engine::ui
