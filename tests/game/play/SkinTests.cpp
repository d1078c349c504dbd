// Skins in the real game scene: which skin each viewer shows, the cannon following the
// player's selection, the AI dressed in an owned skin of its own colours, balls wearing their
// side's skin, and bad saved selections repaired.
#include <gtest/gtest.h>

#include <set>

#include "GameFixture.h"
#include "SkinTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/ShapeRenderer.h"
#include "game/field/Ball.h"
#include "game/field/Player.h"
#include "game/field/PlayerSkinData.h"
#include "game/framework/CollectibleViewModel.h"
#include "game/framework/Fabric.h"
#include "game/framework/Shop.h"
#include "game/match/GameManager.h"
#include "game/presentation/BallCollectibleViewer.h"
#include "game/presentation/BallSkin.h"
#include "game/presentation/CannonCollectibleViewer.h"
#include "game/presentation/PlayerSkin.h"
#include "game/presentation/SkinLibrary.h"

namespace {

using cctest::GameFixture;
using cctest::TempDir;
using Tavory::Meta::Collectibles::Category;
using Tavory::Meta::Collectibles::CollectibleViewModel;
using Tavory::Meta::Collectibles::ICollectible;
using Tavory::Meta::Shop::Shop;
using Tavory::Meta::Shop::UI::CannonCollectibleViewer;

// The shop takes labels and category ids in different calls: GetCurrentlyUsedCollectibleFor and a
// viewer's mainLabel want the label, GetCategory wants the id. Cannons are label 3 and category
// 10, balls are label 4 and category 11.
constexpr int kCannonLabel = 3, kBallLabel = 4;
constexpr int kCannons = 10, kBalls = 11;

using cctest::Skin;
using cctest::TheShop;
CannonCollectibleViewer& Viewer(game::Player& cannon) {
    return *cannon.m_CannonCollectibleViewer;
}
// Null when the viewer holds no copy. The pointer belongs to the copy shown at this moment, so ask
// again after anything that makes the viewer rebuild.
game::PlayerSkin* ShownSkin(game::Player& cannon) {
    auto& copy = Viewer(cannon).prefabInstance;
    return copy ? copy->GetComponent<game::PlayerSkin>() : nullptr;
}
// Owns the skin and puts it in use, as the shop does.
void Equip(int category, int id) {
    // Ownership comes before selection: a saved selection that is not owned is replaced by the
    // default at the next start, as the last test shows.
    Skin(id).CollectDelta(1, true);
    TheShop().GetCategory(category)->SelectCollectible(&Skin(id));
    // Raised by hand so that listeners react within this call. The tests read the new skin
    // straight after Equip, without stepping a frame.
    TheShop().selectedCollectibleChanged.Invoke(&Skin(id));
}
// Looks at the first renderer alone and returns the raw shared material, so tests compare identity
// with the side's material, not equal colours.
const engine::Material* SideMaterial(game::PlayerSkin& skin) {
    return skin.m_Renderers.empty() ? nullptr : skin.m_Renderers.front()->sharedMaterial().get();
}

TEST(Skins, PlayerCannonFollowsTheSelectionAndTakesItsSpawnPoint) {
    TempDir dir;
    GameFixture game(dir);
    game::Player& player = game.player();
    game::PlayerSkin* classic = ShownSkin(player);
    ASSERT_NE(classic, nullptr);
    EXPECT_EQ(Viewer(player).shownCollectible()->Id(), 100);
    EXPECT_EQ(player.spawnPoint.get(), classic->SpawnPoint());
    // Copied by value, because the spawn point in use belongs to the skin that the next Equip
    // replaces.
    const engine::Vector3 classicSpawn = player.spawnPoint->position();
    EXPECT_FLOAT_EQ(classic->transform().localScale().x, game::PlayerSkin::kScale);

    Equip(kCannons, 103);  // the long barrel
    game::PlayerSkin* ruby = ShownSkin(player);
    ASSERT_NE(ruby, nullptr);
    // From here classic serves only as an address to compare with; its copy has been replaced and
    // must not be read.
    EXPECT_NE(ruby, classic);
    EXPECT_EQ(Viewer(player).shownCollectible()->Id(), 103);
    EXPECT_EQ(player.spawnPoint.get(), ruby->SpawnPoint());
    // The margin of 0.2 asks for a muzzle that is clearly higher, so rounding cannot satisfy it.
    EXPECT_GT(player.spawnPoint->position().y, classicSpawn.y + 0.2f)
        << "fires from the new muzzle";
    EXPECT_FLOAT_EQ(ruby->transform().localScale().y, game::PlayerSkin::kScale);
    EXPECT_TRUE(player.m_CannonBase->activeSelf());

    Equip(kCannons, 104);  // keeps no common base
    EXPECT_FALSE(player.m_CannonBase->activeSelf());
    // Three skins have been shown by now (100, 103, 104). The frames give replaced copies time to
    // be destroyed, after which one PlayerSkin may remain under the cannon.
    game.Step(2);
    EXPECT_EQ(player.gameObject().GetComponentsInChildren<game::PlayerSkin>().size(), 1u)
        << "old copies are gone";
}

TEST(Skins, ViewerChoiceFollowsTheSwitchTheForcedSkinAndTheSide) {
    TempDir dir;
    GameFixture game(dir);
    Equip(kCannons, 101);
    // Owned but not in use, so the AI has a skin to draw that the player's selection would never
    // give it.
    Skin(105).CollectDelta(1, true);
    auto& sides = *Viewer(game.player()).m_PlayerSkinData;

    // Skin 102 was never collected here, so a forced skin is shown whether or not it is owned.
    Viewer(game.player()).UpdatePrefab(&Skin(102));
    EXPECT_EQ(Viewer(game.player()).shownCollectible()->Id(), 102) << "a forced skin wins";
    Viewer(game.player()).UpdatePrefab(nullptr);
    EXPECT_EQ(Viewer(game.player()).shownCollectible()->Id(), 101) << "otherwise the one in use";
    EXPECT_EQ(SideMaterial(*ShownSkin(game.player())), sides.playerSkinMaterial.cannonMat.get());

    // The AI wears a random skin the player owns (100, 101 or 105), in the AI's colours.
    std::set<int> worn;
    // The draw is random, so it is repeated until a gap is very unlikely: with three equally
    // likely skins, 40 draws miss one of them about 3 times in ten million.
    for (int i = 0; i < 40; ++i) {
        Viewer(game.ia()).ForceUpdate();
        worn.insert(Viewer(game.ia()).shownCollectible()->Id());
        EXPECT_EQ(SideMaterial(*ShownSkin(game.ia())), sides.AISkinMaterial.cannonMat.get());
    }
    // Set equality checks both directions: every owned skin turned up, and an unowned one such as
    // 102 never did.
    EXPECT_EQ(worn, (std::set<int>{100, 101, 105}));

    // A ball skin other than the default is put in use first; otherwise finding 200 below would
    // prove nothing about the switch.
    Equip(kBalls, 203);
    game.gm().skinShop = false;
    for (CannonCollectibleViewer* viewer : {&Viewer(game.player()), &Viewer(game.ia())}) {
        viewer->UpdatePrefab(&Skin(102));
        EXPECT_EQ(viewer->shownCollectible()->Id(), 100)
            << "switched off: the default, forced or not";
    }
    // The restart makes both cannons choose their ball skin again, now with the switch off.
    game.gm().RestartForGame();
    for (game::Player* cannon : {&game.player(), &game.ia()})
        EXPECT_EQ(cannon->m_BallSkinCollectible->Id(), 200) << "and the balls follow";
}

TEST(Skins, BallsWearTheirSidesSkinAndTheAIRedrawsEachLevel) {
    TempDir dir;
    GameFixture game(dir);
    Equip(kBalls, 206);
    Skin(203).CollectDelta(1, true);
    auto& sides = *Viewer(game.player()).m_PlayerSkinData;
    // Uses EXPECT for the null check because ASSERT returns without a value, which a lambda
    // returning a reference cannot do.
    auto fire = [&](game::Player& cannon) -> game::Ball& {
        game::Ball* ball =
            cannon.CreateBall(cannon.spawnPoint->position(), {0, 1, 0}, nullptr, nullptr);
        EXPECT_NE(ball, nullptr);
        return *ball;
    };
    game::Ball& mine = fire(game.player());
    ASSERT_TRUE(mine.m_Skin);
    EXPECT_EQ(mine.m_Collectible->Id(), 206);
    auto* skin = mine.m_Skin->GetComponent<game::BallSkin>();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->m_BaseMesh->sharedMaterial(), sides.playerSkinMaterial.ballMat);
    EXPECT_FALSE(mine.GetComponent<engine::ShapeRenderer>()->enabled())
        << "the skin covers the body";

    std::set<int> worn;
    // Each restart draws the AI's skins again. Three ball skins are owned (200, 203, 206); if
    // equally likely, 30 draws miss one about 16 times in a million.
    for (int level = 0; level < 30; ++level) {
        game.gm().RestartForGame();
        game::Ball& theirs = fire(game.ia());
        ASSERT_TRUE(theirs.m_Skin);
        worn.insert(theirs.m_Collectible->Id());
        EXPECT_EQ(theirs.m_Skin->GetComponent<game::BallSkin>()->m_BaseMesh->sharedMaterial(),
                  sides.AISkinMaterial.ballMat);
        // Cannon and ball ids do not overlap (100s and 200s), so one set can hold both. No cannon
        // beyond the default was collected, hence 100 is the one cannon expected.
        worn.insert(Viewer(game.ia()).shownCollectible()->Id());
    }
    EXPECT_EQ(worn, (std::set<int>{100, 200, 203, 206})) << "only owned skins, cannon and ball";
}

TEST(Skins, BallViewerShowsItsOwnSkinOrTheOneInUseInItsSidesColours) {
    TempDir dir;
    GameFixture game(dir);
    Equip(kBalls, 204);
    // The new viewer shares the cannon's side data, so the material checks below compare the very
    // same objects.
    auto sides = Viewer(game.player()).m_PlayerSkinData;
    auto& go = game.scene().CreateGameObject("BallViewer");
    auto& viewer = go.AddComponent<Tavory::Meta::Shop::UI::BallCollectibleViewer>();
    viewer.mainLabel = kBallLabel;
    viewer.m_PlayerSkinData = sides;
    game.Step(2);  // binds and shows
    // Without a skin of its own the viewer shows the one in use, 204. With one it shows 207,
    // though that was never collected. The last row changes the side alone, so the id stays and
    // the material must differ.
    const struct {
        int own;  // 0: none
        bool ia;
        int shown;
    } cases[] = {{0, false, 204}, {207, false, 207}, {207, true, 207}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.own);
        viewer.collectible = c.own ? &Skin(c.own) : nullptr;
        viewer.m_IsIA = c.ia;
        // Comes after both fields are set, so the copy is built from the pair under test.
        viewer.ForceUpdate();
        ASSERT_TRUE(viewer.prefabInstance);
        EXPECT_EQ(viewer.shownCollectible()->Id(), c.shown);
        EXPECT_EQ(
            viewer.prefabInstance->GetComponent<game::BallSkin>()->m_BaseMesh->sharedMaterial(),
            sides->PairFor(c.ia).ballMat);
    }
}

TEST(Skins, ACannonWithoutTemplateLeavesTheViewerEmptyAndTheCannonWhole) {
    TempDir dir;
    GameFixture game(dir);
    game::Player& player = game.player();
    // Skin 104 hides the common base, which lets the test see the base come back once no skin can
    // be shown.
    Equip(kCannons, 104);
    ASSERT_FALSE(player.m_CannonBase->activeSelf());
    engine::LogCapture log;
    // Empty model lists leave the library without templates, for balls as well as cannons. The
    // capture above is already running, so the complaint from ForceUpdate is recorded.
    game.scene().GetSystem<game::SkinLibrary>().SetModels({}, {}, engine::Color::white(),
                                                          engine::Color::black());
    Viewer(player).ForceUpdate();
    EXPECT_FALSE(Viewer(player).prefabInstance);
    ASSERT_TRUE(player.spawnPoint);
    // The spawn point had moved to the skin's muzzle. Finding no PlayerSkin among its parents
    // shows it no longer hangs under a skin copy, so it outlives them.
    EXPECT_EQ(player.spawnPoint->gameObject().GetComponentInParent<game::PlayerSkin>(), nullptr)
        << "its own again";
    EXPECT_TRUE(player.m_CannonBase->activeSelf());
    EXPECT_TRUE(log.Contains("no skin template named \"CannonSkin_Royal\""));
    game::Ball* ball =
        player.CreateBall(player.spawnPoint->position(), {0, 1, 0}, nullptr, nullptr);
    ASSERT_NE(ball, nullptr);
    EXPECT_FALSE(ball->m_Skin);
    EXPECT_TRUE(ball->GetComponent<engine::ShapeRenderer>()->enabled()) << "the body stands in";
}

TEST(Skins, ABadSavedSelectionFallsBackToTheDefaultAndIsWrittenBack) {
    TempDir dir;
    {
        GameFixture game(dir);
        // One that is not owned, one that does not exist.
        TheShop().GetCategory(kCannons)->SelectCollectible(&Skin(105));
        // Written straight into the saved progress, since SelectCollectible needs an existing
        // collectible and there is none with id 999.
        TheShop().GetCategory(kBalls)->progress()->Set("usedCollectibleId", 999);
        // Ends the first run before the next one opens the same folder; dir outlives all the runs,
        // so they share one save.
        game.Quit();
    }
    {
        // Starts before the fixture, because the repair and its messages happen while the game
        // starts.
        engine::LogCapture log;
        GameFixture game(dir);
        EXPECT_TRUE(log.Contains(
            "Shop: the saved skin 105 of category 10 is not owned; back to the default 100"));
        EXPECT_TRUE(log.Contains(
            "Shop: the saved skin 999 of category 11 does not exist; back to the default 200"));
        EXPECT_EQ(TheShop().GetCurrentlyUsedCollectibleFor(kCannonLabel)->Id(), 100);
        EXPECT_EQ(Viewer(game.player()).shownCollectible()->Id(), 100);
    }
    engine::LogCapture log;
    // A third start on the same save. Silence here shows that the second run stored the defaults
    // and did not merely use them in memory.
    GameFixture again(dir);
    EXPECT_FALSE(log.Contains("Shop: the saved skin"));
    EXPECT_EQ(TheShop().GetCurrentlyUsedCollectibleFor(kBallLabel)->Id(), 200);
}

}  // namespace
