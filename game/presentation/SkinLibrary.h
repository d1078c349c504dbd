#pragma once
// The scene's skin templates, built from the skin models: for each model the template object a
// collectible's Prefab names (dressed later by its viewer) and the display model its
// VisualPrefab names (already in the display colours), plus the menu icons, registered as
// procedural sprites under the models' icon names. One per scene (a scene system).
#include <map>
#include <set>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/SceneSystem.h"
#include "game/field/PlayerSkinData.h"
#include "game/presentation/SkinModel.h"

namespace engine {
class RenderSystem;
class Resources;
class SpriteCanvas;
class StyleGuide;
}  // namespace engine

namespace game {

class SkinLibrary : public engine::SceneSystem {
public:
    static constexpr const char* kResource = "Skins/SkinModels";
    // Drawing orders of skin parts: cannons over their base, balls over their trail.
    static constexpr int kCannonOrder = 21;
    static constexpr int kBallOrder = 30;
    // The common cannon base, in the cannon's own units (drawn in icons and display models of
    // skins that keep it).
    static constexpr float kBaseWidth = 1.7f, kBaseHeight = 0.7f, kBaseY = -0.15f;

    explicit SkinLibrary(engine::Scene& scene) : SceneSystem(scene) {}

    // The shipped models; an empty set (logged) when the resource is missing or unreadable.
    static SkinModelSet LoadModels(const engine::Resources& resources,
                                   const engine::StyleGuide& style);

    // Replaces the templates. `display` dresses the display models and `displayColor` paints
    // the side parts of icons; `baseColor` is the common base's colour.
    void SetModels(SkinModelSet set, PlayerSkinMaterial display, engine::Color displayColor,
                   engine::Color baseColor);
    const SkinModelSet& models() const { return m_set; }

    // The template or display model of that name; an invalid prefab (logged once per name) for
    // a name no model has. An empty name is no skin, silently.
    engine::Prefab Find(const std::string& name) const;
    // Every model's icon (and the alias icons) as sprites of `render`.
    void RegisterIcons(engine::RenderSystem& render) const;
    // A model's icon: side parts in `sideColor`, the common base (when kept) in `baseColor`.
    static void PaintIcon(const SkinModel& model, engine::SpriteCanvas& canvas,
                          engine::Color sideColor, engine::Color baseColor);

private:
    engine::Prefab MakeTemplate(const SkinModel& model) const;
    engine::Prefab MakeDisplay(const SkinModel& model) const;

    SkinModelSet m_set;
    PlayerSkinMaterial m_display;
    engine::Color m_displayColor = engine::Color::white();
    engine::Color m_baseColor = engine::Color::black();
    std::map<std::string, engine::Prefab> m_prefabs;
    mutable std::set<std::string> m_warned;
};

}  // namespace game
