#include "game/scene/ScreenPoser.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/storage/Storage.h"
#include "game/framework/ShopButton.h"
#include "game/match/GameManager.h"
#include "game/match/MenuManager.h"
#include "game/progression/IncrementalManager.h"
#include "game/progression/ScoringManager.h"
#include "game/progression/SkinProgressionController.h"

namespace game {

namespace {
Tavory::Meta::Shop::ShopButton* FindShopOpener() {
    for (auto* button :
         GameManager::instance()->scene().FindObjectsOfType<Tavory::Meta::Shop::ShopButton>(true))
        if (!button->isVisibleWithShop) return button;
    return nullptr;
}

constexpr std::array kScreens{"main",   "settings",    "win",    "gift",    "lose",
                              "bonus",  "matchmaking", "result", "newball", "flags",
                              "bubble", "offline",     "shop"};
}  // namespace

bool ScreenPoser::Known(const std::string& name) {
    for (const char* s : kScreens)
        if (name == s) return true;
    return false;
}

void ScreenPoser::Update() {
    if (m_bubblePending) {
        if (auto* gm = GameManager::instance().get(); gm && gm->gameOn) {
            gm->ShowMultiRV();
            m_bubblePending = false;
        }
        return;
    }
    if (m_done) return;
    m_elapsed += time().unscaledDeltaTime();
    auto* gm = GameManager::instance().get();
    if (m_elapsed < delay || !gm || !gm->menuScript) return;
    m_done = true;
    MenuManager& menus = *gm->menuScript;
    if (screen == "settings")
        menus.OpenSettingMenu();
    else if (screen == "win" || screen == "gift") {
        // A level's worth of score for the board to count up; the fifth win of a gift bar
        // for the popup (the look check runs on a copy of the data folder).
        ScoringManager::IncreaseScore(kPosedScore);
        if (screen == "gift") {
            scene().GetSystem<engine::Storage>().prefs().SetInt(
                SkinProgressionController::c_SKIN_PROGRESSION_INDEX,
                SkinProgressionController::c_STEP_COUNT - 1);
            gm->leaderboard = false;
        }
        gm->gameFinished = true;
        menus.OpenGameMenu();  // a win ends a match: its menu is the one up, as in play
        gm->gameOn = true;
        gm->GameWin();
        gm->gameFinished = true;  // no balls to wait for
    } else if (screen == "lose") {
        gm->StartSequence(gm->StartGame());
        gm->gameOn = true;
        gm->GameLose();
    } else if (screen == "bonus")
        menus.OpenBonusPopup();
    else if (screen == "matchmaking")
        gm->StartSequence(gm->StartGame());
    else if (screen == "result")
        menus.OpenResultPopup("视频未完成,无奖励");
    else if (screen == "newball")
        menus.StartSequence(menus.PopupNewBall());
    else if (screen == "flags" && menus.flagScroll)
        menus.flagScroll->SetActive(true);
    else if (screen == "shop") {
        if (auto* open = FindShopOpener()) open->ShowShop();
    } else if (screen == "offline") {
        // A sample absence: two hours at the current rate, capped as a real one is.
        if (auto* m = IncrementalManager::Instance()) m->PoseOfflineEarnings(2 * 3600);
    } else if (screen == "bubble") {
        gm->StartSequence(gm->StartGame());
        m_bubblePending = true;
    }
}

}  // namespace game
