#pragma once
// On a cannon skin's copy: the parts its side's colours dress, where this model fires from,
// and whether the cannon's common base stays visible under it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class ShapeRenderer;
class Transform;
}  // namespace engine

namespace game {

struct PlayerSkinMaterial;

class PlayerSkin : public engine::Component {
public:
    // Cannon skins are modelled at a unit scale and shown this much larger.
    static constexpr float kScale = 1.3f;

    std::vector<engine::Ref<engine::ShapeRenderer>> m_Renderers;
    engine::Ref<engine::Transform> m_SpawnPoint;
    bool m_ShouldBaseBeActive = true;

    engine::Transform* SpawnPoint() const { return m_SpawnPoint.get(); }
    bool ShouldBaseBeActive() const { return m_ShouldBaseBeActive; }

    // Every renderer takes the pair's cannon material; the copy takes its display scale.
    void Initialize(const PlayerSkinMaterial& pair);
};

}  // namespace game
