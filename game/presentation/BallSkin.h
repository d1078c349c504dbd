#pragma once
// On a ball skin's copy: the part its side's colour (or the colour of the last gate, when balls
// take gate colours) dresses. The skin's other parts keep their own colours.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
class ShapeRenderer;
}  // namespace engine

namespace game {

struct PlayerSkinMaterial;

class BallSkin : public engine::Component {
public:
    engine::Ref<engine::ShapeRenderer> m_BaseMesh;

    // The pair's ball material, or, on a ball while balls take gate colours, that ball's gate
    // colour. Nothing without a base mesh.
    void Initialize(const PlayerSkinMaterial& pair);
    void ChangeBallColor(const std::shared_ptr<engine::Material>& material);
};

}  // namespace game
