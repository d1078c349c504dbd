#pragma once
// Turns level templates (LevelTemplate) into object templates the level manager instantiates.
// A built level is a root with a Level component and the children:
//   multiplicatorContainer / bigMultiplicatorContainer: gates (Multiplicator, trigger box on
//     kLayerMulti, a "Skin" child scaled to the gate's size, a "Label" child)
//   obstacleContainer: solid shapes tagged "Wall" on kLayerWall, each with its own renderer
//   destructorContainer: spinning hazards tagged "Destructor" on kLayerObstacle
//   destructibleContainer: blocks on kLayerObstacle, each over its hidden gate (collider off)
//   skin: the field (4 materials: field, borders, stripes, accents) with decor children
//   scoreBoard, confetti (inactive particle systems)
#include <memory>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/render/StyleGuide.h"
#include "game/match/LevelTemplate.h"

namespace game {

class LevelManager;

class LevelBuilder {
public:
    // Field size the skin covers: the inner faces of the side walls and end walls.
    static constexpr float kFieldHalfWidth = 3.4f;
    static constexpr float kFieldHalfHeight = 8.6f;
    static constexpr float kNetY = 5.5f;

    explicit LevelBuilder(engine::StyleGuide style = engine::StyleGuide(),
                          DestructorTuning destructor = {}, DestructibleTuning destructible = {});

    // The template's object template, named after it. Every instantiation builds fresh
    // objects and materials.
    engine::Prefab MakePrefab(const LevelTemplate& level) const;
    std::vector<engine::Prefab> MakePrefabs(const std::vector<LevelTemplate>& levels) const;

    // Fills the manager's two template lists from a loaded set.
    static void AssignTo(LevelManager& manager, const LevelSet& set,
                         const engine::StyleGuide& style = engine::StyleGuide());

private:
    struct Shared {
        engine::StyleGuide style;
        DestructorTuning destructor;
        DestructibleTuning destructible;
    };
    std::shared_ptr<const Shared> m_shared;
};

}  // namespace game
