/*
 * Plays the game frame by frame from the player's seat, with one branch for menus and one for a
 * running match. On menus a timer lets one step through per menuDelay, and the active screen
 * decides the step: close a popup, work through the win menu, spend coins or start a match. In a
 * match the bot waits until the cannon may fire, lets a thinking delay pass, sets the aim on the
 * player object and launches a volley. The helpers for the main and win menus return true while
 * the bot still has business there, which holds back the next match or the exit.
 */
#include "game/scene/PlayerBot.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/field/Player.h"
#include "game/framework/CollectibleCounter.h"
#include "game/match/GameManager.h"
#include "game/match/MenuManager.h"
#include "game/presentation/SkinShopView.h"
#include "game/progression/IncrementalButton.h"
#include "game/progression/IncrementalManager.h"
#include "game/progression/IncrementalOfflineEarningsView.h"
#include "game/progression/IncrementalView.h"
#include "game/progression/MiniGameManager.h"
#include "game/progression/SkinProgressionUnlockedView.h"
#include "sdk/Sdk.h"

namespace game {

namespace {
// An empty reference counts as not shown, so callers need no null test of their own.
bool Shown(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeInHierarchy();
}
}  // namespace

void PlayerBot::Update() {
    auto* gm = GameManager::instance().get();
    if (!gm || !player || !gm->menuScript) return;
    MenuManager& menus = *gm->menuScript;
    const float dt = time().deltaTime();

    if (!gm->gameOn) {
        // A wait left over from one match must not count towards the first volley of the next.
        m_thinkTimer = 0;
        m_delay = -1;
        const bool onMenu = Shown(menus.mainMenu) || Shown(menus.winMenu) ||
                            Shown(menus.loseMenu) || Shown(menus.bonusPopup) ||
                            Shown(menus.resultPopup);
        if (!onMenu) {
            m_menuTimer = 0;
            return;
        }
        m_menuTimer += dt;
        const bool wheelShown =
            menus.actualMiniGame && menus.actualMiniGame->gameObject().activeInHierarchy();
        // Runs only while the win menu and the wheel are both active, and drops to 0 otherwise. It
        // is kept apart from m_menuTimer, which restarts at every step and so would not reach
        // kGiftBarSeconds with a menuDelay of 1.
        m_wheelTimer = Shown(menus.winMenu) && wheelShown ? m_wheelTimer + dt : 0;
        if (m_menuTimer < menuDelay) return;
        m_menuTimer = 0;
        // If several screens are active the first match wins, so popups are dealt with before the
        // menus under them.
        if (Shown(menus.resultPopup)) {
            menus.CloseResultPopup();
        } else if (Shown(menus.bonusPopup)) {
            if (leaveEndScreens && Shown(menus.bonusNoThanksButton)) menus.CloseBonusPopup();
        } else if (Shown(menus.winMenu) && takeOffers) {
            // With leaveEndScreens off, the test stops before PlayWinMenu, so no offer is taken
            // either.
            if (leaveEndScreens && !PlayWinMenu()) gm->ReturnToMainMenuAndRestartGame();
        } else if (Shown(menus.winMenu) || Shown(menus.loseMenu)) {
            if (leaveEndScreens) gm->ReturnToMainMenuAndRestartGame();
        } else if (Shown(menus.mainMenu) && buyUpgrades && TendProgression()) {
            return;
        } else if (Shown(menus.mainMenu) && playMatches) {
            gm->StartSequence(gm->StartGame());
        }
        return;
    }

    Player& p = *player;
    const bool ready = gm->firstClickTimer <= 0 && p.canShoot && p.allBallReturned && !p.freeze;
    if (!ready) {
        m_thinkTimer = 0;
        m_delay = -1;
        return;
    }
    // A negative m_delay means that no wait is drawn yet. The draw happens once per volley because
    // the novice's delay is random: a new one each frame would move the goal while the timer runs.
    if (m_delay < 0) m_delay = ThinkDelay();
    m_thinkTimer += dt;
    if (m_thinkTimer < m_delay) return;
    m_thinkTimer = 0;
    m_delay = -1;
    skill == BotSkill::Novice ? AimLikeANovice() : Aim();
    // What the player's drag would also do.
    if (menus.tuto) menus.tuto->SetActive(false);
    if (menus.tutoAlternativ) menus.tutoAlternativ->SetActive(false);
    ++volleysFired;
    ballsFired += p.ballNumber;
    p.StartSequence(p.LaunchBalls());
}

float PlayerBot::ThinkDelay() {
    if (skill != BotSkill::Novice) return thinkDelay;
    // The max keeps the range from turning over: a minimum of 3 with a maximum of 2 draws from 3
    // to 3.
    return random().Range(noviceMinDelay, std::max(noviceMinDelay, noviceMaxDelay));
}

void PlayerBot::AimLikeANovice() {
    Player& p = *player;
    if (!p.pointerContainer) return;
    auto& rng = random();
    const float guess = rng.Range(-noviceReach, noviceReach);
    // Guess and error together can pass the end of the range: 0.7 + 0.35 = 1.05 is cut to 1, which
    // keeps the angle within angleMax.
    const float aim = std::clamp(guess + rng.Range(-noviceError, noviceError), -1.0f, 1.0f);
    p.actualPercent = aim;
    p.pointerContainer->transform().SetLocalEulerAngles({0, 0, p.angleMax * aim});
}

bool PlayerBot::TendProgression() {
    auto pressable = [](const engine::Ref<engine::ui::Button>& b) {
        return b && b->gameObject().activeInHierarchy() && b->IsInteractable();
    };
    if (auto* popup = scene().FindObjectOfType<IncrementalOfflineEarningsView>();
        popup && popup->shown()) {
        // The video claim goes first. If neither button can be pressed yet, the bot still reports
        // busy, so nothing is bought and no match starts behind the popup.
        if (pressable(popup->m_RVButton))
            popup->m_RVButton->onClick.Invoke();
        else if (pressable(popup->m_DefaultClaimButton))
            popup->m_DefaultClaimButton->onClick.Invoke();
        return true;  // wait for the claim to finish
    }
    if (sdk::Sdk::Get(scene()).rewardedVideoShowing()) return true;
    auto* view = scene().FindObjectOfType<IncrementalView>();
    auto* manager = IncrementalManager::Instance();
    auto* gm = GameManager::instance().get();
    if (view && manager && gm && gm->menuScript && gm->menuScript->monay) {
        const double coins = gm->menuScript->monay->amountValue();
        for (const auto& button : view->m_IncrementalButtons) {
            if (!button || !pressable(button->m_Button)) continue;
            // Whatever the coins cover: a level offered for a video is watched for, like a player
            // who takes the free one.
            const IncrementalData* data = manager->Find(button->Type());
            // An exact amount is enough: at a price of 200, 200 coins buy the level and 199 move
            // on to the next button.
            if (!data || coins < static_cast<double>(data->Price())) continue;
            button->m_Button->onClick.Invoke();  // one purchase per pause on the menu
            return true;
        }
    }
    // Then a new look: the cheapest skin the coins cover, worn at once.
    if (auto* shop = scene().FindObjectOfType<Tavory::Meta::Shop::UI::SkinShopView>(true))
        if (auto* skin = shop->CheapestAffordable()) return shop->Buy(*skin);
    return false;
}

bool PlayerBot::PlayWinMenu() {
    auto& sdk = sdk::Sdk::Get(scene());
    if (sdk.rewardedVideoShowing()) return true;
    const bool video = sdk.IsRewardedVideoAvailable(false);
    if (auto* popup = scene().FindObjectOfType<SkinProgressionUnlockedView>();
        popup && popup->shown()) {
        if (video && Shown(popup->m_RVButton))
            popup->OnSkinUnlock();
        else if (Shown(popup->m_NoThanksButton))
            popup->OnNoThanksClicked();
        return true;
    }
    auto* menus = GameManager::instance()->menuScript.get();
    auto* wheel = menus->actualMiniGame.get();
    if (!wheel || !wheel->gameObject().activeInHierarchy()) return true;  // the leaderboard climbs
    // Once gamePlayed is set, later steps fall through to the timer below. Without a video and
    // with a menuDelay of 1, the step at about 1 s stays (1.0 < 1.6) and the one at about 2 s
    // leaves.
    if (video && Shown(wheel->miniGameButtonParent) && !wheel->gamePlayed) {
        wheel->GameButtonClicked();
        return true;
    }
    // Give the gift bar time to fill (and its popup to open) before leaving.
    return m_wheelTimer < kGiftBarSeconds;
}

// Cuts the range from -1 to 1 into equal slices and tries one random aim in each, so the tries
// cover the whole range yet differ between volleys. With 12 candidates a slice is 1/6 wide: the
// first runs from -1 to about -0.83, the last from about 0.83 to 1.
void PlayerBot::Aim() {
    Player& p = *player;
    if (!p.pointerContainer) return;
    auto& pivot = p.pointerContainer->transform();
    auto& rng = random();
    const int n = std::max(1, candidates);
    std::vector<std::pair<int, float>> scored;
    scored.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float lo = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(n);
        const float aim = rng.Range(lo, lo + 2.0f / static_cast<float>(n));
        // The path is scored along the pivot's up direction, so the pivot has to be turned before
        // each score is taken.
        pivot.SetLocalEulerAngles({0, 0, p.angleMax * aim});
        scored.emplace_back(p.PathPower(pivot.up()), aim);
    }
    // Highest score first; equal scores keep their slice order.
    std::stable_sort(scored.begin(), scored.end(),
                     [](auto& a, auto& b) { return a.first > b.first; });
    // Mostly the best, sometimes the second or third: people misjudge.
    const int pick =
        std::min(static_cast<int>(scored.size()) - 1, rng.Range(0, 10) < 7 ? 0 : rng.Range(1, 3));
    const float aim = std::clamp(
        scored[static_cast<size_t>(pick)].second + rng.Range(-aimNoise, aimNoise), -1.0f, 1.0f);
    // The loop left the pivot at the last aim tried, so the chosen one is set again, and
    // actualPercent gets the same value to keep the two in step.
    p.actualPercent = aim;
    pivot.SetLocalEulerAngles({0, 0, p.angleMax * aim});
}

}  // namespace game
