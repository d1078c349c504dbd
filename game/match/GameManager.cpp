/*
 * Drives the game from loading the saved progress to paying out a match. Awake claims the scene's
 * single instance, loads the stored values and sets up the managers; Start then resets everything
 * for the menu through RestartForGame. Update watches for the starting tap, and runs the match
 * timers while gameOn is set. GameWin and GameLose clear gameOn and lead to the payout, and
 * ReturnToMainMenuAndRestartGame goes back to RestartForGame unless it opens the bonus popup. The
 * match start, the last-chance offer and the win are sequences that run across frames beside
 * Update.
 */
#include "game/match/GameManager.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Utf8.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/storage/Storage.h"
#include "engine/ui/EventSystem.h"
#include "game/common/Seams.h"
#include "game/common/StoredKeys.h"
#include "game/field/Multiplicator.h"
#include "game/field/ObjectGenerator.h"
#include "game/field/Player.h"
#include "game/framework/CollectibleCounter.h"
#include "game/framework/Fabric.h"
#include "game/match/CameraManager.h"
#include "game/match/Level.h"
#include "game/match/LevelManager.h"
#include "game/match/MenuManager.h"
#include "game/match/PrefAndConst.h"
#include "game/match/RemoteConfigLoader.h"
#include "game/presentation/BubbleRV.h"
#include "game/presentation/HapticManager.h"
#include "game/progression/IncrementalManager.h"
#include "game/progression/ScoringManager.h"
#include "game/quality/AutoQuality.h"
#include "game/services/TavoryManager.h"
#include "sdk/Sdk.h"

namespace game {

namespace {
constexpr float kFirstClickDelay = 0.5f;
constexpr float kUpgradeCheckPeriod = 5.0f;
constexpr float kLastChanceSeconds = 4.0f;
constexpr float kLastChanceTimeScale = 0.1f;
constexpr float kLastChanceMargin = 1.0f;
constexpr float kMultiCheckPeriod = 5.0f;

engine::PlayerPrefs& Prefs(engine::Scene& scene) {
    return scene.GetSystem<engine::Storage>().prefs();
}

// The name as it may be shown: valid UTF-8, at most kPlayerNameMaxLength characters.
std::string RepairedName(const std::string& name, bool& changed) {
    std::string out;
    int chars = 0;
    changed = false;
    for (size_t i = 0; i < name.size();) {
        // A length of 0 marks a byte that starts no valid sequence. Only that byte is dropped, and
        // reading resumes at the next one.
        const size_t n = engine::Utf8SequenceLength(name, i);
        if (n == 0) {
            changed = true;
            ++i;
            continue;
        }
        // The limit counts characters, not bytes: sixteen two-byte letters take 32 bytes and are
        // kept whole. The test runs only when another valid character follows, so a name of
        // exactly 16 is not reported as changed.
        if (chars == GameManager::kPlayerNameMaxLength) {
            changed = true;
            break;
        }
        out.append(name, i, n);
        ++chars;
        i += n;
    }
    return out;
}
}  // namespace

void GameManager::Awake() {
    // A second controller destroys itself before it touches the shared instance or the stored
    // data. Its m_ownsInstance stays false, so its OnDestroy leaves the first one registered.
    if (instance() && instance().get() != this) {
        scene().Destroy(&gameObject());
        return;
    }
    instance() = this;
    m_ownsInstance = true;
    // Both handlers are in place before Initialisation runs, so an event raised while the managers
    // are being set up still reaches RefreshIncrementalData.
    m_upgradeHandler = engine::ScopedHandler<>(IncrementalManager::EventOnUpgrade(),
                                               [this] { RefreshIncrementalData(); });
    m_incrementalInitHandler = engine::ScopedHandler<const std::vector<IncrementalViewValuesData>&>(
        IncrementalManager::EventOnIncrementalDataInitialization(),
        [this](const std::vector<IncrementalViewValuesData>&) { RefreshIncrementalData(); });
    LoadData();
    Initialisation();
}

void GameManager::OnDestroy() {
    // The callbacks capture this, so they have to be gone before the object is.
    m_upgradeHandler.Reset();
    m_incrementalInitHandler.Reset();
    if (m_ownsInstance && instance().get() == this) instance().reset();
}

// Reads the stored values, with defaults for a first run, then brings unusable ones back into
// range. Of the repairs only the name is written back here; flag, level and ball level are
// corrected in memory.
void GameManager::LoadData() {
    auto& prefs = Prefs(scene());
    hapticActived = prefs.GetInt(StoredKeys::kHaptic, 0) == 1;
    soundActived = prefs.GetInt(StoredKeys::kSound, 1) == 1;
    level = prefs.GetInt(StoredKeys::kLevel, 1);
    ballLevel = prefs.GetInt(StoredKeys::kBallLevel, 0);
    playerName = prefs.GetString(StoredKeys::kPlayerName, "Player");
    flagNumber = prefs.GetInt(StoredKeys::kFlagNumber, 250);
    gamePlayed = prefs.GetInt(StoredKeys::kGamePlayed, 0);
    lastBonusLevel = prefs.GetInt(StoredKeys::kLastBonusLevel, 0);
    bool repaired = false;
    std::string name = RepairedName(playerName, repaired);
    if (repaired) {
        engine::Log::Warning("Stored player name is not valid UTF-8 or longer than " +
                             std::to_string(kPlayerNameMaxLength) + " characters; repaired");
        if (name.empty()) name = "Player";
        playerName = name;
        prefs.SetString(StoredKeys::kPlayerName, playerName);
    }
    // Without prefScript the table is taken to hold 251 flags, which makes the default index 250
    // the last valid one.
    const int flags = prefScript ? prefScript->flagCount : kDefaultFlag + 1;
    if (flagNumber < 0 || flagNumber >= flags) {
        engine::Log::Warning("Stored flag " + std::to_string(flagNumber) +
                             " is not in the flag table; using the default flag");
        flagNumber = kDefaultFlag;
    }
    if (level < 1) {
        engine::Log::Warning("Stored level " + std::to_string(level) +
                             " is below 1; playing level 1");
        level = 1;
    }
    if (ballLevel < 0) {
        engine::Log::Warning("Stored ball level " + std::to_string(ballLevel) +
                             " is negative; using 0");
        ballLevel = 0;
    }
}

void GameManager::Initialisation() {
    m_restartForGameComp = GetComponentsInChildren<engine::IRestartForGame>();
    m_initializeComp = GetComponentsInChildren<engine::IInitialize>();

    const auto& settings = RemoteConfigLoader::RemoteSettings();
    const auto& balancing = RemoteConfigLoader::RemoteBalancing();
    // counterABTest overrules three remote switches: while it is on, leaderboard, newLD and
    // skinShop are off whatever their own settings say.
    leaderboard = settings.leaderboard && !settings.counterABTest;
    newLD = settings.levelVariety && !settings.counterABTest;
    skinShop = settings.skin && !settings.counterABTest;
    AdaptiveAI = settings.adaptativeIA;
    bonusLevel = settings.bonusLevel;
    ballTakeMultiColor = settings.ballsTakeMultiColors;
    actualSpeedAugmentation = balancing.gameSpeed;
    bonusEveryLevels = RemoteConfigLoader::RemoteBonusLevel().bonusLevelOpportunityRate;

    time().SetTargetFrameRate(60);
    bubbleGameobject.reset();

    // The switches above are set before the managers are prepared, so a manager that reads them
    // here gets the remote values and not the defaults. The child components follow last, once the
    // managers are ready.
    if (tavoryScript) tavoryScript->Initialisation();
    if (prefScript) prefScript->Initialisation();
    if (levelManager) levelManager->Initialisation();
    if (menuScript) menuScript->Initialisation();
    ScoringManager::Initialize();
    for (auto* c : m_initializeComp) c->Initialize();
}

void GameManager::Start() {
    RestartForGame();
}

void GameManager::RestartForGame() {
    movingMulti = false;
    if (prefScript) prefScript->RestartForGame();
    if (levelManager) levelManager->RestartForGame();
    if (cameraScript) cameraScript->RestartForGame();
    if (menuScript) menuScript->RestartForGame();
    ScoringManager::Reset();
    for (auto* c : m_restartForGameComp) c->RestartForGame();
    gameTime = 0;
    multiRVShowed = massivMultiplier = freezeRVShowed = gameOn = lastChanceOpen = false;
    shotNumber = 0;
    if (diamondGenerator) diamondGenerator->DestroyObjects();
    // The bonus payout multiplies by this count, so it starts at 1: a bonus level with nothing
    // added still pays one share instead of zero.
    collected = 1;
    isBonusLevel = false;
    if (!EventOnGameRestart().empty()) EventOnGameRestart().Invoke();
}

void GameManager::Update() {
    const float dt = time().deltaTime();
    if (vibrationTimer > 0) vibrationTimer -= dt;

    auto* input = scene().FindSystem<engine::Input>();
    // The tap starts a match only with the main menu showing, no match running and the pointer off
    // the UI, so pressing a menu button does not start one as well.
    if (input && input->GetMouseButtonDown(0) && menuScript && menuScript->mainMenu &&
        menuScript->mainMenu->activeInHierarchy() && !gameOn && prefScript &&
        !prefScript->IsPointerOverUIObject()) {
        StartSequence(StartGame());
    }

    // StartGame sets this timer to half a second. ActivateCanon is called in the one frame where
    // the timer reaches zero, because the outer test fails from then on.
    if (firstClickTimer > 0) {
        firstClickTimer -= dt;
        if (firstClickTimer <= 0 && levelManager && levelManager->playerScript)
            levelManager->playerScript->ActivateCanon();
    }

    if (gameOn) {
        gameTime += dt;
        if (packRV) {
            const bool freezeShown = menuScript && menuScript->freezeRVButton &&
                                     menuScript->freezeRVButton->activeInHierarchy();
            // ShowMultiRV raises multiRVShowed, so this offer comes once per match. With
            // middleGameTime at 15 it comes in the first frame past 15 seconds of match time, or
            // later if the freeze button is showing then.
            if (gameTime > middleGameTime && !freezeShown && !multiRVShowed) ShowMultiRV();
            // The last-chance offer also comes once per match, and not while the bubble is there.
            // With the net at height -4 and a margin of 1, it opens as soon as the bar is below
            // -3.
            if (!bubbleGameobject && !freezeRVShowed && levelManager && levelManager->centralBar &&
                levelManager->playerScript && levelManager->playerScript->filet) {
                const float barY = levelManager->centralBar->transform().position().y;
                const float netY = levelManager->playerScript->filet->position().y;
                if (barY < netY + kLastChanceMargin) StartSequence(ShowLastChanceRV());
            }
        }
    } else {
        UpgradeCheck();
    }

    // Shortcuts for testers; never while a text field takes the keys (a name with an n in it).
    auto* events = scene().FindSystem<engine::ui::EventSystem>();
    if (developmentKeys && input && !(events && events->wantsTextInput())) {
        if (input->GetKeyDown(engine::Key::F)) FreezeAI();
        if (input->GetKeyDown(engine::Key::M)) MassiveMultiplier();
        if (input->GetKeyDown(engine::Key::N)) {
            gameFinished = true;
            GameWin();
        }
    }
}

engine::Sequence GameManager::StartGame() {
    if (menuScript) menuScript->OpenGameMenu();
    firstClickTimer = kFirstClickDelay;
    if (cameraScript) cameraScript->GetToPosition(cameraScript->cameraDataInGame);
    // With enemySelection on, the rest waits here. gameOn is still false, so gameTime does not
    // advance meanwhile.
    if (enemySelection && menuScript) co_await menuScript->EnemySelection();
    gameFinished = false;
    // gameOn has to be raised before the level's GameStart, because the level's DestructorLoop
    // runs only while it is set.
    gameOn = true;
    if (levelManager && levelManager->actualLevel) levelManager->actualLevel->GameStart();
    if (levelManager) {
        if (levelManager->playerScript)
            levelManager->GetNewMultiplicators(*levelManager->playerScript);
        if (levelManager->iaScript) levelManager->GetNewMultiplicators(*levelManager->iaScript);
    }
    // The SDK is told of the match before either side starts to play.
    sdk::Sdk::Get(scene()).GameStarted(std::to_string(level));
    if (levelManager) {
        if (levelManager->playerScript) levelManager->playerScript->StartGame();
        if (!isBonusLevel && levelManager->iaScript) levelManager->iaScript->StartGame();
    }
}

void GameManager::ShowMultiRV() {
    // Raised before the checks, so a missing prefab is not tried again every frame.
    multiRVShowed = true;
    if (!prefScript || !prefScript->bubbleRVPrefab.valid()) return;
    engine::Transform* parent = nullptr;
    if (levelManager && levelManager->actualLevel) parent = &levelManager->actualLevel->transform();
    auto& bubble = scene().Instantiate(prefScript->bubbleRVPrefab, parent);
    bubbleGameobject = bubble.GetComponent<BubbleRV>();
    if (bubbleGameobject) bubbleGameobject->Initialisation();
}

void GameManager::SetTimeScale(float scale) {
    time().SetTimeScale(scale);
    // The fixed step shrinks with the time scale, which keeps the number of physics steps per real
    // second the same: at scale 0.1 a step of 0.02 becomes 0.002. It is taken from the default in
    // prefScript and not from the current step, so repeated calls do not add up.
    const float step = prefScript ? prefScript->defaulFixedDeltaTime : time().fixedDeltaTime();
    time().SetFixedDeltaTime(step * scale);
}

void GameManager::SetFreezeButtonShown(bool shown) {
    if (!menuScript || !menuScript->freezeRVButton) return;
    // The button's parent is switched, so whatever sits around the button shows and hides with it.
    // Update reads the button's activeInHierarchy, which follows the parent.
    engine::Transform* parent = menuScript->freezeRVButton->transform().parent();
    if (parent) parent->gameObject().SetActive(shown);
}

engine::Sequence GameManager::ShowLastChanceRV() {
    SetTimeScale(kLastChanceTimeScale);
    // Raised before the first wait, because Update keeps running during it and would otherwise
    // start a second offer in the next frame.
    freezeRVShowed = true;
    lastChanceOpen = true;
    SetFreezeButtonShown(true);
    // The wait is in real time because the game runs at a tenth of its speed here; four seconds of
    // game time would last forty real ones.
    co_await engine::WaitRealtime(kLastChanceSeconds);
    // A video taken from the offer decides the match: it plays out before anything else does.
    co_await engine::WaitUntil([this] { return !sdk::Sdk::Get(scene()).rewardedVideoShowing(); });
    SetTimeScale(1.0f);
    SetFreezeButtonShown(false);
    lastChanceOpen = false;
    // The bar may have crossed the net meanwhile.
    if (gameOn && levelManager) levelManager->CheckGameCondition();
}

// Ends the slow motion and hides the button at once. ShowLastChanceRV is not stopped: it still
// runs to its end and sets the same two things again.
void GameManager::FreezeAI() {
    if (levelManager && levelManager->iaScript) levelManager->iaScript->FreezeState(true);
    SetTimeScale(1.0f);
    SetFreezeButtonShown(false);
}

void GameManager::MassiveMultiplier() {
    massivMultiplier = true;
    if (!levelManager || !levelManager->playerScript || !prefScript) return;
    // The last index of the table, 5 for six entries, so the gates on the player's side take its
    // final entry.
    const int top = static_cast<int>(prefScript->mutiplicatorsData.size()) - 1;
    for (auto& gate : levelManager->playerScript->multiplicatorOnSide) {
        if (!gate) continue;
        gate->SetValue(top);
        if (gate->multiX10Fx) gate->multiX10Fx->SetActive(true);
    }
}

void GameManager::UpgradeCheck() {
    if (!menuScript || !menuScript->mainMenu || !menuScript->mainMenu->activeInHierarchy()) return;
    // The timer counts only while the main menu shows. At zero the check runs at once, then again
    // about five seconds of menu time later.
    if (checkUpgradeTimer > 0) {
        checkUpgradeTimer -= time().deltaTime();
        return;
    }
    checkUpgradeTimer = kUpgradeCheckPeriod;
    menuScript->UpdateBallUpgrade();
    if (menuScript->continuousFire) {
        if (auto* button = menuScript->continuousFire->GetComponent<engine::ui::Button>())
            button->SetInteractable(sdk::Sdk::Get(scene()).IsRewardedVideoAvailable(true));
    }
}

void GameManager::GameWin() {
    // Listeners are called while gameOn is still set and before the level goes up, so they see the
    // state of the match just won.
    if (OnCompleteLevel) OnCompleteLevel(true);
    gameOn = false;
    // Reported before the level rises: a win on level 7 is reported as 7 and stored as 8. A win in
    // a bonus level leaves the number as it is.
    sdk::Sdk::Get(scene()).GameFinished(true, 0, std::to_string(level));
    if (!isBonusLevel) level += 1;
    if (levelManager && levelManager->actualLevel) levelManager->actualLevel->OnLevelComplete();
    StartSequence(WinSequence());
    auto& prefs = Prefs(scene());
    prefs.SetInt(StoredKeys::kLevel, level);
    HapticManager::Haptic(HapticForce::Heavy);
    gamePlayed += 1;
    prefs.SetInt(StoredKeys::kGamePlayed, gamePlayed);
}

engine::Sequence GameManager::WinSequence() {
    // Cleared so that the wait below lasts until gameFinished is raised again. A bonus level keeps
    // the flag, and one already raised lets the sequence pass straight through.
    if (!isBonusLevel) gameFinished = false;
    if (levelManager && levelManager->winFx) levelManager->winFx->SetActive(true);
    co_await engine::WaitUntil([this] { return gameFinished; });
    const int gains = prefScript ? prefScript->winGains : 0;
    int pay = gains;
    if (isBonusLevel) {
        // A share of 0.25, gains of 50 and 3 collected make 37.5, which is rounded up to 38 coins.
        const float p = RemoteConfigLoader::RemoteBonusLevel().percentWinCoinValue *
                        static_cast<float>(gains) * static_cast<float>(collected);
        pay = engine::Mathf::CeilToInt(p);
    }
    ChangeMonay(pay);
    // The win is on disk before the win view shows it.
    Tavory::Pattern::FabricFacade::SaveProgressNow();
    // The view gets the amount really paid, which in a bonus level differs from winGains.
    if (menuScript) menuScript->winGainsShown = pay;
    co_await engine::WaitRealtime(leaderboard ? 1.0f : 0.0f);
    ScoringManager::SetTotalScore();
    if (menuScript) menuScript->OpenWinMenu();
}

void GameManager::GameLose() {
    if (OnCompleteLevel) OnCompleteLevel(false);
    gameOn = false;
    if (menuScript) menuScript->OpenLoseMenu();
    HapticManager::Haptic(HapticForce::Heavy);
    const int gains = prefScript ? prefScript->winGains : 0;
    // A loss pays half the win's gains, rounded down: 25 gives 12.5 and so 12 coins.
    ChangeMonay(engine::Mathf::FloorToInt(static_cast<float>(gains) * 0.5f));
    Tavory::Pattern::FabricFacade::SaveProgressNow();
    // The level does not change on a loss, so the same one is played again.
    sdk::Sdk::Get(scene()).GameFinished(false, 0, std::to_string(level));
    gamePlayed += 1;
    Prefs(scene()).SetInt(StoredKeys::kGamePlayed, gamePlayed);
}

void GameManager::ReturnToMainMenuAndRestartGame() {
    auto& sdk = sdk::Sdk::Get(scene());
    const auto& ftue = RemoteConfigLoader::remoteFTUE();
    // With noAds on, the interstitial is skipped up to and including levelRangeNoAds.
    if (!(ftue.noAds && level <= ftue.levelRangeNoAds)) TavoryManager::ShowInterstitial();
    // With bonusEveryLevels at 6, levels 6, 12 and 18 qualify; below 6 none does. The test for
    // zero has to stand before the remainder, which would otherwise divide by zero. Once
    // lastBonusLevel holds the current level, that level is not offered again.
    const bool due = bonusLevel && level >= 6 && bonusEveryLevels != 0 &&
                     level % bonusEveryLevels == 0 && lastBonusLevel < level;
    if (due && sdk.IsRewardedVideoAvailable(true) && menuScript) {
        menuScript->OpenBonusPopup();
        // With the popup open the game is not restarted here.
        return;
    }
    RestartForGame();
}

void GameManager::InteruptGameReturnToMain() {
    sdk::Sdk::Get(scene()).CustomEvent("ReturnButtonClicked");
    ReturnToMainMenuAndRestartGame();
}

// A negative value takes coins away, which is how PayToUpgradeBallLevel charges its price.
void GameManager::ChangeMonay(int value) {
    if (menuScript && menuScript->monay) menuScript->monay->Collect(value);
}

int GameManager::GetBallPrice() const {
    const float price = prefScript ? static_cast<float>(prefScript->priceBall) : 0.0f;
    // The price grows with the power 1.5 of the next ball level. At ballLevel 3 and a priceBall of
    // 100 it is 4 to the power 1.5, which is 8, times 100, so 800. At ballLevel 0 it is priceBall
    // itself. Saturating keeps a very high level from overflowing the int.
    return engine::Mathf::SaturateToInt(std::pow(static_cast<float>(ballLevel + 1), 1.5f) * price);
}

void GameManager::PayToUpgradeBallLevel() {
    // Charged before the upgrade, because GetBallPrice reads ballLevel. The other way round, the
    // first upgrade would cost about 2.83 times priceBall instead of once.
    ChangeMonay(-GetBallPrice());
    UpgradeBallLevel();
    // The ball level is already stored; the coins it cost must not come back after a crash.
    Tavory::Pattern::FabricFacade::SaveProgressNow();
}

void GameManager::UpgradeBallLevel() {
    ballLevel += 1;
    Prefs(scene()).SetInt(StoredKeys::kBallLevel, ballLevel);
    if (menuScript) menuScript->UpdateBallUpgrade();
    if (levelManager && levelManager->playerScript) levelManager->playerScript->RestartForGame();
    if (menuScript) menuScript->StartSequence(menuScript->PopupNewBall());
}

void GameManager::RefreshIncrementalData() {
    const IUpgradeValues* upgrades = Seams::Current().upgrades.get();
    if (!IncrementalManager::Enabled() || !upgrades) return;
    // While the incremental upgrades are on, their ball count replaces the value loaded from
    // storage. It is rounded to the nearest whole number, 2.6 to 3, and is not stored here.
    ballLevel = engine::Mathf::SaturateToInt(std::nearbyint(upgrades->BallCountValue()));
    if (levelManager && levelManager->playerScript) levelManager->playerScript->RestartForGame();
}

void GameManager::MultiCheck() {
    // The timer starts at zero, so the first call looks up the gates of both sides at once. Later
    // calls only count down until five seconds of game time have passed.
    if (multiTimer <= 0) {
        if (levelManager) {
            if (levelManager->iaScript) levelManager->GetNewMultiplicators(*levelManager->iaScript);
            if (levelManager->playerScript)
                levelManager->GetNewMultiplicators(*levelManager->playerScript);
        }
        multiTimer = kMultiCheckPeriod;
    } else {
        multiTimer -= time().deltaTime();
    }
}

void GameManager::DecreaseQuality() {
    Tavory::Analysis::Optimization::AutoQuality::DecreaseQuality();
}

}  // namespace game
