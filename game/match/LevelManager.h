#pragma once
// Owns the playfield between the cannons: builds each match's level from the template lists
// (choosing a level variety), builds bonus levels, moves the central bar and decides the match
// from its height, and draws which gates are active on each side and with which multiplier.
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/SingletonMB.h"

namespace engine {
class GameObject;
class BoxCollider2D;
}  // namespace engine

namespace game {

class Player;
class Level;
class Multiplicator;
struct MultiplicatorLine;

class LevelManager : public Tavory::Pattern::SingletonMB<LevelManager> {
public:
    // Level varieties (varietyChoosen).
    static constexpr int kClassic = -1;
    static constexpr int kDestructor = 0;
    static constexpr int kDestructible = 1;
    static constexpr int kMovingMulti = 2;
    static constexpr int kBigMulti = 3;
    static constexpr int kRound = 4;

    // Scene references and editor values.
    engine::Ref<Player> playerScript;
    engine::Ref<Player> iaScript;
    engine::Ref<engine::BoxCollider2D> centralBar;  // its object carries a WallCentral
    engine::Ref<engine::GameObject> cylinder;
    float cylindRotationSpeed = 0;  // degrees of roll per unit of height
    engine::Ref<engine::GameObject> bar;
    engine::Ref<engine::GameObject> freezeFx;
    engine::Ref<engine::GameObject> winFx;
    std::vector<engine::Prefab> allLevels;
    std::vector<engine::Prefab> allLevelsWithRound;

    // Development overrides; negative and off in normal play.
    int forcedLevel = -1;
    bool forceSpike = false;
    bool forceDestructible = false;
    bool forceBigMulti = false;
    bool forceMovingMulti = false;
    bool forceRound = false;

    // Written by code.
    engine::Ref<Level> actualLevel;
    std::vector<int> levelVarietyIndicator;
    int varietyChoosen = kClassic;

    void Initialisation();
    void RestartForGame();
    void CreateLevel();
    void ChooseVariety();
    void DestroyLevel();
    void CreateBonusLevel();
    // Moves the bar by `value` along y, never past either spawn line.
    void MoveCentralBar(float value);
    void CheckGameCondition();
    // Draws the active gates on `target`'s side of the bar.
    void GetNewMultiplicators(Player& target);
    void NotifyBallScoreBoard(int _BallPower, bool _IsIA);
    void ActivateIA();
    void DeactivateIA();

private:
    // The bar's height as the draw sees it: two decimals, halves to even.
    float DrawHeight() const;
    void RefillBag(Player& target);
    engine::Ref<Multiplicator> PlaceGate(Player& target, MultiplicatorLine& row);
    // Instantiates `prefab` and initialises its Level.
    void BuildLevel(const engine::Prefab& prefab);
    const engine::Prefab* NormalTemplate() const;
};

}  // namespace game
