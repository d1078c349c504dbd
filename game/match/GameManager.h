#pragma once
// The game controller: loads the saved progress, prepares the managers in a fixed order, starts a
// match on the first tap outside the UI, runs the per-frame match logic, ends the match as a win
// or a loss, pays coins and brings everything back to the main menu.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Interfaces.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "game/common/GameContext.h"

namespace game {

class SoundManager;
class LevelManager;
class CameraManager;
class MenuManager;
class PrefAndConst;
class TavoryManager;
class ObjectGenerator;
class BubbleRV;
struct IncrementalViewValuesData;

class GameManager : public engine::Behaviour {
public:
    // Class-wide members, one set per scene (GameContext).
    struct Statics {
        engine::Ref<GameManager> instance;
        engine::Event<> EventOnGameRestart;
    };
    static Statics& statics() { return ClassWide<Statics>(); }
    // The scene's controller (null until one wakes, and after it is destroyed).
    static engine::Ref<GameManager>& instance() { return statics().instance; }
    static engine::Event<>& EventOnGameRestart() { return statics().EventOnGameRestart; }

    // Longest player name, in characters (code points).
    static constexpr int kPlayerNameMaxLength = 16;
    static constexpr int kDefaultFlag = 250;

    // Scene references, set by the scene assembly.
    engine::Ref<SoundManager> soundScript;
    engine::Ref<LevelManager> levelManager;
    engine::Ref<CameraManager> cameraScript;
    engine::Ref<MenuManager> menuScript;
    engine::Ref<PrefAndConst> prefScript;
    engine::Ref<TavoryManager> tavoryScript;
    engine::Ref<ObjectGenerator> diamondGenerator;

    // Saved progress and settings.
    bool hapticActived = false;
    bool soundActived = true;
    int level = 1;
    int lastBonusLevel = 0;
    int gamePlayed = 0;
    int ballLevel = 0;
    std::string playerName = "Player";
    int flagNumber = 250;

    // Match state.
    bool gameOn = false;
    float gameTime = 0;
    float firstClickTimer = 0;
    float vibrationTimer = 0;
    float checkUpgradeTimer = 0;
    bool gameFinished = false;
    bool isBonusLevel = false;
    int collected = 1;
    int shotNumber = 0;
    bool movingMulti = false;
    bool massivMultiplier = false;
    bool freezeRVShowed = false;
    // The last-chance offer is on screen (or the video taken from it plays): the match is not lost
    // before the player had the whole window, however fast the bar crosses the net.
    bool lastChanceOpen = false;
    bool multiRVShowed = false;
    engine::Ref<BubbleRV> bubbleGameobject;
    float multiTimer = 0;
    std::function<void(bool)> OnCompleteLevel;

    // Switches: remote ones are overwritten in Initialisation().
    bool ballTakeMultiColor = false;
    bool leaderboard = true;
    bool packRV = true;
    bool skinShop = true;
    bool AdaptiveAI = false;
    bool cylinder = false;
    bool enemySelection = false;
    float actualSpeedAugmentation = 1;
    bool newLD = true;
    bool bonusLevel = false;
    int bonusEveryLevels = 6;
    float middleGameTime = 15;

    // Development keys (F, M, N) are read only when this is on (--debug-keys, --debug-slider).
    bool developmentKeys = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void LoadData();
    void Initialisation();
    void RestartForGame();
    engine::Sequence StartGame();
    void ShowMultiRV();
    engine::Sequence ShowLastChanceRV();
    void FreezeAI();
    void MassiveMultiplier();
    void UpgradeCheck();
    void GameWin();
    engine::Sequence WinSequence();
    void GameLose();
    void ReturnToMainMenuAndRestartGame();
    void InteruptGameReturnToMain();
    void ChangeMonay(int value);
    int GetBallPrice() const;
    void PayToUpgradeBallLevel();
    void UpgradeBallLevel();
    void RefreshIncrementalData();
    void MultiCheck();
    bool CanVibrate() const { return vibrationTimer <= 0; }
    void Vibrate() { vibrationTimer = 0.1f; }
    void IncreaseMoney() { ChangeMonay(1000); }
    void DecreaseQuality();

    const std::vector<engine::IRestartForGame*>& restartComponents() const {
        return m_restartForGameComp;
    }

private:
    void SetTimeScale(float scale);
    void SetFreezeButtonShown(bool shown);

    std::vector<engine::IRestartForGame*> m_restartForGameComp;
    std::vector<engine::IInitialize*> m_initializeComp;
    bool m_ownsInstance = false;
    engine::ScopedHandler<> m_upgradeHandler;
    engine::ScopedHandler<const std::vector<IncrementalViewValuesData>&> m_incrementalInitHandler;
};

}  // namespace game
