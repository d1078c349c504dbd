// The player's hands on the real game scene: taps on controls stay with the controls however
// quick they are, and the testers' shortcuts stay out of a player's way.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/field/Multiplicator.h"
#include "game/field/Player.h"
#include "game/framework/CollectibleCounter.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/LevelManager.h"
#include "game/match/MenuManager.h"
#include "game/presentation/CoinFlight.h"
#include "game/quality/FPSDisplayer.h"
#include "game/scene/PlayerBot.h"
#include "game/services/TavoryManager.h"

namespace {

using cctest::GameFixture;
using cctest::TempDir;

bool Shown(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeInHierarchy();
}

// Gives {-1, -1} when the video overlay or its close button is not there; no point on the screen
// has a negative x, so callers can test x for success.
engine::Vector2 CloseOfVideo(engine::Scene& scene) {
    engine::GameObject* overlay = scene.Find("SdkRewardedVideo");
    if (!overlay) return {-1, -1};
    engine::Transform* close = overlay->transform().Find("Close");
    return close ? GameFixture::ScreenCentre(close->gameObject()) : engine::Vector2{-1, -1};
}

TEST(Taps, APressAndReleaseInOneFrameOnAControlNeverStartsAMatch) {
    struct Case {
        const char* name;
        // Opens the control and gives its screen centre.
        std::function<engine::Vector2(GameFixture&)> open;
        // Whether the result popup must be up at the end: leaving the video by its X brings it,
        // closing the settings does not.
        bool notCompletedShown;
    };
    const Case cases[] = {
        {"settings OK",
         [](GameFixture& g) {
             g.menus().OpenSettingMenu();
             g.Step(2);
             return GameFixture::ScreenCentre(*g.menus().closeSetting);
         },
         false},
        {"X of the video",
         [](GameFixture& g) {
             game::TavoryManager::RewardedVideo(game::RewardedType::AddBall);
             g.Step(2);
             return CloseOfVideo(g.scene());
         },
         true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        GameFixture game(dir, {.overlays = true});
        game.Step(30);
        const engine::Vector2 at = c.open(game);
        ASSERT_GE(at.x, 0) << c.name;
        // Both controls close on the click, so by the end of the frame nothing may be left under
        // the pointer to tell that a control took the tap. Holding the press over several frames
        // would hide that case.
        game.QuickTap(at.x, at.y);
        game.Step(60);
        EXPECT_FALSE(game.gm().gameOn) << c.name;
        EXPECT_FALSE(Shown(game.menus().gameMenu)) << c.name << ": the match is starting";
        EXPECT_TRUE(Shown(game.menus().mainMenu)) << c.name;
        EXPECT_EQ(Shown(game.menus().resultPopup), c.notCompletedShown) << c.name;
    }
}

TEST(Taps, APressThatBeganOnAControlNeverAimsOrFiresTheCannon) {
    TempDir dir;
    GameFixture game(dir);
    game.Tap(540, 1100);
    // The guard from the starting tap must be over, or it alone would keep the cannon silent and
    // the test would prove nothing about who owns the press.
    ASSERT_TRUE(
        game.StepUntil([&] { return game.gm().gameOn && game.gm().firstClickTimer <= 0; }, 6));
    game.Step(2);
    const float aim = game.player().actualPercent;
    // Press on the return button, drag off it across the field and let go there: no click, no shot.
    const engine::Vector2 on = GameFixture::ScreenCentre(*game.menus().returnButton);
    auto& input = game.scene().GetSystem<engine::Input>();
    auto& events = game.scene().GetSystem<engine::ui::EventSystem>();
    // Each sample goes to both readers of the pointer, the input system and the UI's event system,
    // and then runs one frame. With edge set the button changes state; otherwise the pointer just
    // moves with the button as it was.
    auto sample = [&](engine::Vector2 p, bool down, bool edge) {
        if (edge)
            input.Queue(engine::MouseButtonEvent{0, down, p});
        else
            input.Queue(engine::MouseMoveEvent{p});
        events.QueuePointer(p, down);
        game.Step();
    };
    sample(on, true, true);
    // The path leaves the button towards x = 200 in steps of 60 pixels, one per frame, so the game
    // sees a real drag and not a jump.
    for (float x = on.x; x > 200; x -= 60) sample({x, 1300}, true, false);
    sample({200, 1300}, false, true);
    game.Step(10);
    // A click needs the release on the same control, so letting go out on the field must not
    // return to the menu.
    EXPECT_TRUE(game.gm().gameOn) << "the return button was not clicked";
    EXPECT_EQ(game.player().activeBalls, 0) << "the press belonged to the button";
    EXPECT_FLOAT_EQ(game.player().actualPercent, aim);
    // The same drag begun on the field aims and fires.
    sample({540, 1300}, true, true);
    // From 540 this gives six moves, the last at 240, before the release at 200. This second half
    // is the counter-proof: the same gesture does aim and fire when the press starts on the field,
    // so the silence above was due to where it began.
    for (float x = 540; x > 200; x -= 60) sample({x, 1300}, true, false);
    sample({200, 1300}, false, true);
    game.Step(10);
    EXPECT_GT(game.player().activeBalls, 0);
}

TEST(DevelopmentKeys, DoNothingWithoutTheOptionOrWhileTheNameFieldHasFocus) {
    {
        TempDir dir;
        GameFixture game(dir);
        game.Tap(540, 1100);
        ASSERT_TRUE(game.StepUntil([&] { return game.gm().gameOn; }, 6));
        game.Type(engine::Key::N, "n");
        game.Step(5);
        EXPECT_TRUE(game.gm().gameOn) << "N won without --debug-keys";
        EXPECT_EQ(game.gm().level, 1);
    }
    TempDir dir;
    GameFixture game(dir, {.debugKeys = true});
    // Type a name with every shortcut letter in it.
    const engine::Vector2 field =
        GameFixture::ScreenCentre(game.menus().playerNameInputField->gameObject());
    game.Tap(field.x, field.y);
    // The field must really have the focus, or the letters would act as shortcuts and the checks
    // below would fail for the wrong reason.
    ASSERT_TRUE(game.scene().GetSystem<engine::ui::EventSystem>().wantsTextInput());
    for (auto [key, text] :
         {std::pair{engine::Key::N, "N"}, {engine::Key::F, "f"}, {engine::Key::M, "m"}})
        game.Type(key, text);
    game.Step(5);
    EXPECT_EQ(game.gm().level, 1);
    EXPECT_FALSE(game.gm().massivMultiplier);
    // The typed letters are added to the name already in the field, so only the last three
    // characters are compared.
    EXPECT_EQ(game.gm().playerName.substr(game.gm().playerName.size() - 3), "Nfm");
    EXPECT_EQ(game.scene().GetSystem<engine::Storage>().prefs().GetInt("Level", 1), 1);

    // With the option and no focus, N wins the match on the spot.
    game.Tap(540, 1100);  // takes the focus away and starts a match
    ASSERT_TRUE(game.StepUntil([&] { return game.gm().gameOn; }, 6));
    game.Type(engine::Key::N, "n");
    EXPECT_FALSE(game.gm().gameOn);
    EXPECT_EQ(game.gm().level, 2);
}

}  // namespace

namespace {

// Every drawn UI graphic over `screen` (top-left pixels), by name.
std::vector<std::string> UiOver(engine::Scene& scene, engine::Vector2 screen) {
    std::vector<std::string> out;
    // A graphic counts when it is active, has an alpha above 0.01 and its rectangle holds the
    // point. Rectangles are tested, not drawn shapes, so a transparent corner of a picture still
    // counts as covering.
    for (auto* g : scene.FindObjectsOfType<engine::ui::Graphic>()) {
        auto* rt = g->GetComponent<engine::ui::RectTransform>();
        if (!rt || g->color().a <= 0.01f || !g->gameObject().activeInHierarchy()) continue;
        if (rt->ContainsScreenPoint(screen)) {
            auto* p = g->transform().parent();
            out.push_back((p ? p->gameObject().name() + "/" : std::string()) +
                          g->gameObject().name());
        }
    }
    return out;
}

TEST(MatchView, AfterTheMatchmakingBothNetsAndEveryGateAreClearOfTheUi) {
    for (const engine::Vector2 size : {engine::Vector2{1080, 1920}, engine::Vector2{1920, 1080}}) {
        TempDir dir;
        GameFixture game(dir, {.autoplay = true});
        // The UI and the camera each hold a screen size. Both have to get the same one, or the
        // projected field points and the UI rectangles would be compared in different pixels.
        game.scene().GetSystem<engine::ui::UISystem>().SetScreenSize(size);
        engine::Camera* camera = engine::Camera::main(game.scene());
        ASSERT_NE(camera, nullptr);
        camera->SetTargetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        ASSERT_TRUE(game.StepUntil([&] { return game.gm().gameOn; }, 10));
        game.Step(90);  // the cards settle
        std::vector<std::pair<std::string, engine::Vector3>> points;
        for (game::Player* side : {&game.player(), &game.ia()}) {
            const float netY = side->filet->position().y;
            for (float x : {-3.0f, -1.5f, 0.0f, 1.5f, 3.0f})
                points.push_back({side->isIA ? "AI net" : "player net", {x, netY, 0}});
            for (auto& gate : side->multiplicatorOnSide)
                if (gate && gate->gameObject().activeInHierarchy())
                    points.push_back({"gate", gate->transform().position()});
        }
        // The two nets give 10 points, so more than 10 means at least one gate was found; without
        // this the test could pass with no gate looked at.
        ASSERT_GT(points.size(), 10u);
        for (const auto& [what, world] : points) {
            const engine::Vector3 s = camera->WorldToScreenPoint(world);
            // The camera counts y from the bottom and the UI from the top: at a height of 1920,
            // 1500 becomes 420.
            const engine::Vector2 at{s.x, size.y - s.y};
            const auto over = UiOver(game.scene(), at);
            // front() on an empty list would be undefined, but the message is evaluated only when
            // the check fails, and then the list has an entry.
            EXPECT_TRUE(over.empty()) << what << " at (" << world.x << ", " << world.y << ") in "
                                      << size.x << "x" << size.y << " is under " << over.front();
        }
    }
}

// The testers' frame-time read-out keeps its band near the top; the match's own corner
// pieces stay out of the part its text covers, in any window shape.
TEST(MatchView, TheFrameTimeReadOutCoversNoPartOfTheMatchScreen) {
    using Fps = Tavory::Analysis::FPSDisplayer;
    for (const engine::Vector2 size :
         {engine::Vector2{540, 960}, engine::Vector2{960, 540}, engine::Vector2{1200, 1600}}) {
        TempDir dir;
        GameFixture game(dir, {.autoplay = true});
        auto& ui = game.scene().GetSystem<engine::ui::UISystem>();
        ui.SetScreenSize(size);
        engine::Camera::main(game.scene())
            ->SetTargetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        ASSERT_TRUE(game.StepUntil([&] { return game.gm().gameOn; }, 10));
        game.Step(90);
        const auto layout = Fps::LayoutFor(static_cast<int>(size.x), static_cast<int>(size.y));
        const float width =
            ui.textMeasurer()
                .Measure(Fps::Format(0.1234f), "en", static_cast<float>(layout.fontSize), false)
                .x;
        const engine::Rect& r = layout.rect;
        for (float fx : {0.0f, 0.5f, 1.0f})
            for (float fy : {0.0f, 0.5f, 1.0f}) {
                // The text is set against the right edge of the band, so fx runs leftwards: 0 is
                // the right edge, 1 the left end of the text. With fy this checks a grid of nine
                // points.
                const engine::Vector2 at{r.x + r.width - width * fx, r.y + r.height * fy};
                const auto over = UiOver(game.scene(), at);
                EXPECT_TRUE(over.empty()) << "the read-out at (" << at.x << ", " << at.y << ") in "
                                          << size.x << "x" << size.y << " is over " << over.front();
            }
    }
}

}  // namespace

namespace {

TEST(NoviceBot, AimsAllOverTheRangeAndWaitsOneToTwoSecondsBeforeEachVolley) {
    TempDir dir;
    GameFixture game(dir, {.seed = 5, .autoplay = true});
    auto* bot = game.scene().FindObjectOfType<game::PlayerBot>();
    ASSERT_NE(bot, nullptr);
    bot->skill = game::BotSkill::Novice;
    ASSERT_TRUE(game.StepUntil([&] { return game.gm().gameOn; }, 10));
    std::vector<float> aims, waits;
    float readyFor = 0;
    while (game.gm().gameOn && aims.size() < 12) {
        game::Player& p = game.player();
        // Readiness is read before the frame runs, since a volley fired in that frame could
        // already have changed these flags.
        const bool ready =
            game.gm().firstClickTimer <= 0 && p.canShoot && p.allBallReturned && !p.freeze;
        const int before = bot->volleysFired;
        game.Step();
        // The time counts only unbroken readiness: a frame that starts unready puts it back to 0,
        // so a wait holds the bot's own pause and not the flight of the balls.
        readyFor = ready ? readyFor + GameFixture::kFrame : 0;
        if (bot->volleysFired != before) {
            aims.push_back(p.actualPercent);
            waits.push_back(readyFor);
            readyFor = 0;
        }
    }
    ASSERT_GE(aims.size(), 6u);
    for (float w : waits) {
        // The bounds are 1 and 2 seconds with a few hundredths of slack, as the wait is added up
        // in whole frames.
        EXPECT_GE(w, 0.98f);
        EXPECT_LE(w, 2.05f);
    }
    const auto [lo, hi] = std::minmax_element(aims.begin(), aims.end());
    EXPECT_GT(*hi - *lo, 0.8f) << "a new player's aim wanders";
    EXPECT_FALSE(game.gm().massivMultiplier);
}

}  // namespace

namespace {

TEST(MenuLayout, InAWideWindowThePanelsLeaveTheCannonAndEachOtherAlone) {
    for (const engine::Vector2 size : {engine::Vector2{1920, 1080}, engine::Vector2{1600, 1200}}) {
        TempDir dir;
        GameFixture game(dir);
        game.scene().GetSystem<engine::ui::UISystem>().SetScreenSize(size);
        engine::Camera* camera = engine::Camera::main(game.scene());
        camera->SetTargetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        game.Step(30);
        auto& menus = game.menus();
        // A panel that is not found gives an empty rectangle, which then fails the width check by
        // name instead of crashing here.
        auto rectOf = [](engine::Transform* t) {
            return t ? t->gameObject().GetComponent<engine::ui::RectTransform>()->screenRect()
                     : engine::Rect{};
        };
        engine::Transform& main = menus.mainMenu->transform();
        const std::vector<std::pair<std::string, engine::Rect>> panels = {
            {"upgrade block", rectOf(menus.upgradeBallButton->transform().parent())},
            {"auto", rectOf(&menus.continuousFire->transform())},
            {"coins", rectOf(&menus.monay->transform())},
            {"title", rectOf(main.Find("Title"))},
            {"tap to play", rectOf(main.Find("TapToPlay"))},
            {"skins", rectOf(main.Find("SkinShop"))},
            {"profile", rectOf(main.Find("Profile"))},
            {"settings", rectOf(main.Find("Settings"))},
        };
        const engine::Vector3 c = camera->WorldToScreenPoint(game.player().transform().position());
        const engine::Vector2 cannon{c.x, size.y - c.y};
        for (size_t i = 0; i < panels.size(); ++i) {
            const auto& [name, r] = panels[i];
            EXPECT_GT(r.width, 0) << name;
            EXPECT_FALSE(r.Contains(cannon))
                << name << " covers the cannon in " << size.x << "x" << size.y;
            // Starting at i + 1 takes each pair once: 8 panels make 28 pairs.
            for (size_t j = i + 1; j < panels.size(); ++j) {
                const engine::Rect& o = panels[j].second;
                // The comparisons are strict, so panels that only share an edge do not overlap:
                // one ending at x = 100 and one starting at 100 give 100 < 100, which is false.
                const bool overlap = r.x < o.x + o.width && o.x < r.x + r.width &&
                                     r.y < o.y + o.height && o.y < r.y + r.height;
                EXPECT_FALSE(overlap) << name << " runs into " << panels[j].first << " in "
                                      << size.x << "x" << size.y;
            }
        }
    }
}

}  // namespace

namespace {

TEST(MatchView, TheLevelIsShownAndAtTheEndTheCoinsFlyIntoTheCounterAndTheConfettiIsDone) {
    TempDir dir;
    GameFixture game(dir, {.seed = 11, .autoplay = true});
    game.scene().FindObjectOfType<game::PlayerBot>()->leaveEndScreens = false;
    auto* flight = game.scene().FindObjectOfType<game::CoinFlight>();
    ASSERT_NE(flight, nullptr);
    ASSERT_TRUE(game.StepUntil([&] { return game.gm().gameOn; }, 10));
    EXPECT_EQ(game.menus().gameLevelText->text(), "Level 1") << "the match shows its level";
    ASSERT_TRUE(game.StepUntil([&] { return !game.gm().gameOn; }, 300));
    EXPECT_EQ(flight->coinsLaunched(), 0) << "nothing flies before the end screen";
    ASSERT_TRUE(game.StepUntil(
        [&] { return Shown(game.menus().winMenu) || Shown(game.menus().loseMenu); }, 30));
    game.Step(2);
    ASSERT_TRUE(Shown(game.menus().winMenu)) << "the seed gives the bot a win";
    // The game's own level has already moved on to 2 by now, so the card has to keep the number of
    // the match that was played.
    EXPECT_EQ(game.menus().winLevelText->text(), "Level 1") << "the level just won, not the next";
    for (auto& confetti : game.levels().actualLevel->m_Confettis)
        EXPECT_FALSE(confetti->activeSelf()) << "confetti rains behind the win card";
    EXPECT_GE(flight->coinsLaunched(), 3);
    // Two frames after the end menu the coins must still be in the air; without this check the
    // later one, that none is left, could pass with no coin ever created.
    EXPECT_NE(game.scene().Find("FlyingCoin"), nullptr);
    game.Step(120);
    EXPECT_EQ(game.scene().Find("FlyingCoin"), nullptr) << "every coin lands and goes";
}

}  // namespace
