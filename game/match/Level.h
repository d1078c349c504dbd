#pragma once
// The component at the root of every level: it sorts the level's gates into rows, gathers its
// obstacles and hazards, hides what a level variety switches on later, runs that variety at
// match start and drives the level's score board and confetti.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Interfaces.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {
class GameObject;
class Transform;
class ShapeRenderer;
}  // namespace engine

namespace game {

class Multiplicator;
class Destructor;
class LevelScoreBoard;
class LevelManager;

// One horizontal row of gates; `heigh` is the row's height rounded to two decimals.
struct MultiplicatorLine {
    MultiplicatorLine() = default;
    MultiplicatorLine(std::vector<engine::Ref<Multiplicator>> multis, float h)
        : multiplicators(std::move(multis)), heigh(h) {}
    std::vector<engine::Ref<Multiplicator>> multiplicators;
    float heigh = 0;
};

class Level : public engine::Behaviour, public engine::IRestartForGame {
public:
    // A decor renderer of the skin painted with one of the skin's material slots, so the decor
    // follows when the zoning swaps those slots.
    struct SkinLayer {
        engine::Ref<engine::ShapeRenderer> renderer;
        int slot = 0;
    };

    // Template values (set by the level builder).
    engine::Ref<engine::Transform> multiplicatorContainer;
    engine::Ref<engine::Transform> bigMultiplicatorContainer;
    engine::Ref<engine::Transform> obstacleContainer;
    engine::Ref<engine::ShapeRenderer> skin;
    std::vector<SkinLayer> skinLayers;
    engine::Ref<engine::Transform> destructorContainer;
    engine::Ref<engine::Transform> destructibleContainer;
    engine::Ref<LevelScoreBoard> m_IaScoreBoard;
    std::vector<engine::Ref<engine::GameObject>> m_Confettis;

    // Built by Initialisation().
    std::vector<MultiplicatorLine> allLinesMultiplicator;  // bottom to top
    std::vector<engine::Ref<engine::ShapeRenderer>> allObstacle;
    std::vector<engine::Ref<Destructor>> allDestructors;

    // The in-level coin board reads the win menu's current gain through the scene's
    // Seams::levelGains (the wheel's GetGains in the game scene); unset, the board shows the
    // gain before any wheel bonus.

    // From the level manager right after the template was instantiated.
    void Initialisation();
    // At match start: the level variety's effect and its analytics event.
    void GameStart();
    engine::Sequence DestructorLoop();
    void AvtivateDestructibles();
    void ActivateMovingMulti();
    // A won normal level with the leaderboard on: confetti and the score board.
    void OnLevelComplete();
    void UpdateCoinScore();
    void RestartForGame() override {}
    bool destructorLoopRunning() const { return IsSequenceRunning(m_destructorLoop); }

    // The gate rows of the gate container as the row query finds them (heights rounded to two
    // decimals, band 10 x 0.1 centred on the vertical axis).
    static std::vector<MultiplicatorLine> BuildRows(engine::Transform& container,
                                                    uint32_t layerMask);

private:
    LevelManager* Manager() const;
    void ChooseGateContainer();
    void ApplyZoningGround();
    void RefreshSkinLayers();
    // Gates of a row lying inside `obstacle`'s collider are removed and destroyed.
    void RemoveCoveredGates(engine::GameObject& obstacle);

    engine::SequenceHandle m_destructorLoop;
};

// Half-to-even rounding to two decimals in single precision, as rows and the draw use it.
float RoundHeight(float y);

}  // namespace game
