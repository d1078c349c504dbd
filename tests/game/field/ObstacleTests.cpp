// Destructible blocks, destructors, the bar's explosion, coins, the grid generator and grass.
#include <gtest/gtest.h>

#include <algorithm>

#include "FieldFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/field/Coin.h"
#include "game/field/DestructibleObstacle.h"
#include "game/field/Destructor.h"
#include "game/field/Grass.h"
#include "game/field/ObjectGenerator.h"

namespace {

using cctest::FieldFixture;

// Tests how field objects react to balls, the bar and level events. AddBlock builds a destructible
// block over a gate and returns both in a Block, so a test can see one collider switch off as the
// other switches on. The other objects are made inside their own tests and driven by direct calls
// or by stepping the scene. Tweens, flights and deferred destruction need those steps before their
// results can be checked. Objects that a ball removes are watched through engine::Ref, which turns
// false once they are gone, while a plain reference would dangle.
struct Block {
    game::DestructibleObstacle* block;
    game::Multiplicator* gate;
};

// A 2 x 0.5 block over an x2 gate at (0, y), not yet initialised.
Block AddBlock(FieldFixture& f, float y, int minLife, int maxLife) {
    game::Multiplicator& gate = f.AddGate(0, y, 0);
    auto& gateSkin = f.scene.CreateGameObject("GateSkin", &gate.transform());
    // The gate's skin is 1 high and the block's is 0.5, so the life test can tell that the gate's
    // collider takes the block's size.
    gateSkin.transform().SetLocalScale({2, 1, 1});
    gate.skin = &gateSkin.AddComponent<engine::ShapeRenderer>();

    auto& go = f.scene.CreateGameObject("Block");
    go.SetLayer(game::kLayerObstacle);
    go.transform().SetPosition({0, y, 0});
    auto& box = go.AddComponent<engine::BoxCollider2D>();
    auto& skin = f.scene.CreateGameObject("Skin", &go.transform());
    skin.transform().SetLocalScale({2, 0.5f, 1});
    auto& label = f.scene.CreateGameObject("Life", &go.transform());
    go.SetActive(false);  // initialised by the test, not by its own first frame
    // Added while the object is inactive, so the references and limits below are in place before
    // the component can run a frame.
    auto& block = go.AddComponent<game::DestructibleObstacle>();
    block.colid = &box;
    block.skin = &skin.AddComponent<engine::ShapeRenderer>();
    block.lifeUI = &label.AddComponent<engine::TextMesh>();
    block.multi = &gate;
    // Both limits are multiplied by the player's base stock. They are not hit counts by
    // themselves.
    block.minLife = minLife;
    block.maxLife = maxLife;
    block.percentScaleDestructibleImpact = 1.2f;
    block.timeScaleDestructibleImpact = 0.1f;
    return {&block, &gate};
}

TEST(Destructible, LifeIsDrawnPerUnitOfThePlayersBaseStock) {
    FieldFixture f;
    f.gm->ballLevel = 2;  // base stock 3 + 2
    Block b = AddBlock(f, -3, 1, 2);
    int lo = 100, hi = 0;
    // Life is drawn from 1 x 5 up to, but not including, 2 x 5, so the values are 5 to 9. With 300
    // draws over five values, missing either end is practically impossible.
    for (int i = 0; i < 300; ++i) {
        b.block->Initialisation();
        lo = std::min(lo, b.block->life);
        hi = std::max(hi, b.block->life);
    }
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 9);
    EXPECT_EQ(b.block->lifeUI->text(), std::to_string(b.block->life));
    EXPECT_TRUE(b.block->colid->enabled());
    EXPECT_EQ(b.block->colid->size(), (engine::Vector2{2, 0.5f}));
    EXPECT_FALSE(b.gate->colid->enabled()) << "the gate waits under the block";
    EXPECT_EQ(b.gate->colid->size(), (engine::Vector2{2, 0.5f}));
}

TEST(Destructible, ZeroLifeBreaksDuringInitialisation) {
    FieldFixture f;
    Block b = AddBlock(f, -3, 0, 0);
    // 0 x 3 gives a life of 0, so the block breaks and opens its gate here, without waiting for a
    // hit.
    b.block->Initialisation();
    EXPECT_EQ(b.block->life, 0);
    EXPECT_FALSE(b.block->colid->enabled());
    EXPECT_FALSE(b.block->skin->enabled());
    EXPECT_TRUE(b.gate->colid->enabled());
}

TEST(Destructible, EveryHitCostsABallAndTheLastOneOpensTheGate) {
    FieldFixture f;
    // Equal limits leave nothing to chance: 1 x 3 is a life of 3 every time.
    Block b = AddBlock(f, -3, 1, 1);  // life 3
    // AddBlock leaves the object inactive, so a test that hits the block in a running scene has to
    // switch it on first.
    b.block->gameObject().SetActive(true);
    b.block->Initialisation();
    ASSERT_EQ(b.block->life, 3);
    for (int hit = 1; hit <= 3; ++hit) {
        // Each hit uses up its ball, so every round needs a new one.
        game::Ball* ball = f.player->CreateBall({0, -3.5f, 0}, {0, 1, 0}, nullptr, nullptr);
        b.block->BallHit(*ball);
        EXPECT_FALSE(ball->inFlight()) << "hit " << hit;
        EXPECT_EQ(b.block->life, 3 - hit);
        EXPECT_TRUE(b.block->onTween) << "hit " << hit << " pulses";
        // Twice the 0.1 s impact time, so the pulse is over before the next hit and onTween shows
        // a new pulse each time.
        f.scene.StepSeconds(0.2f);
        EXPECT_FALSE(b.block->onTween);
    }
    EXPECT_FALSE(b.block->colid->enabled());
    EXPECT_TRUE(b.gate->colid->enabled());
    EXPECT_EQ(f.player->activeBalls, 0);
}

TEST(Destructible, VolleyBreaksTheBlockThenUsesItsGate) {
    FieldFixture f;
    Block b = AddBlock(f, -3, 1, 1);  // life 3
    b.block->gameObject().SetActive(true);
    b.block->Initialisation();
    f.player->ballNumber = 4;
    f.player->StartSequence(f.player->LaunchBalls());
    f.scene.StepSeconds(2.0f);
    EXPECT_EQ(b.block->life, 0);
    // Three balls are spent on the three lives. The fourth finds the block's collider off and the
    // gate's on, and is doubled.
    EXPECT_EQ(f.player->activeBalls, 2) << "the fourth ball passed the open x2 gate";
}

TEST(Destructor, BarReachingItsRowWipesItOutEvenWhileScalingIn) {
    FieldFixture f;
    auto& go = f.scene.CreateGameObject("Destructor");
    go.transform().SetPosition({1, 2, 0});
    auto& d = go.AddComponent<game::Destructor>();
    d.apparitionTime = 1.0f;
    d.baseScale = 0.8f;
    d.rotationSpeed = 90;
    d.ActivateDestru();
    // Half of the 1 s appearance, so the destructor is still scaling in. At 90 degrees per second
    // it has turned 45 by now.
    f.scene.StepSeconds(0.5f);
    ASSERT_TRUE(go.activeSelf());
    EXPECT_NEAR(engine::Mathf::DeltaAngle(0, go.transform().localEulerAngles().z), 45.0f, 2.0f);

    // The bar's centre is still 0.45 below the destructor's, yet a single frame there is enough to
    // hide it.
    f.bar->transform().SetPosition({0, 1.55f, 0});
    f.scene.StepFrames(1);
    EXPECT_FALSE(go.activeSelf());
}

TEST(Destructor, DeactivationScalesOutThenHides) {
    FieldFixture f;
    auto& go = f.scene.CreateGameObject("Destructor");
    go.transform().SetPosition({1, 4, 0});
    auto& d = go.AddComponent<game::Destructor>();
    d.apparitionTime = 0.25f;
    d.ActivateDestru();
    f.scene.StepSeconds(0.5f);
    // The appearance takes 0.25 s, so it is complete after 0.5 s and the scale is exactly one.
    EXPECT_EQ(go.transform().localScale(), engine::Vector3::one());
    d.DeactivateDestru();
    f.scene.StepSeconds(0.5f);
    // The object is only hidden, not destroyed, so it can still be asked for its state.
    EXPECT_FALSE(go.activeSelf());
}

TEST(WallCentral, ExplodesOnAWinAndComesBackAtReset) {
    FieldFixture f;
    f.wallCentral->Explode();
    // The bar stops working as soon as Explode returns, while its object is hidden later, even
    // with a delay of 0 s.
    EXPECT_FALSE(f.bar->enabled());
    f.scene.StepFrames(2);
    EXPECT_FALSE(f.bar->gameObject().activeSelf()) << "no effect: hidden after 0 s";
    f.bar->gameObject().SetActive(true);  // the level manager re-activates it
    f.wallCentral->Reset();
    // Reset switches the bar component back on. The object itself was activated separately, just
    // before.
    EXPECT_TRUE(f.bar->enabled());
}

TEST(Coin, BallTakesTheCoinAndFliesOn) {
    FieldFixture f;
    auto& go = f.AddBox("Coin", "Untagged", game::kLayerTrigger, {0, -4}, {0.5f, 0.5f}, true);
    go.AddComponent<game::Coin>().rotationSpeed = 180;
    game::Ball* ball = f.player->CreateBall({0, -5, 0}, {0, 1, 0}, nullptr, nullptr);
    // Taken before the step, because go must not be used once the coin is destroyed.
    const engine::Ref<engine::GameObject> coin(&go);
    f.scene.StepSeconds(0.6f);
    EXPECT_FALSE(coin);
    EXPECT_EQ(f.gm->collected, 2);
    EXPECT_TRUE(ball->inFlight());
    // The coin is a trigger, so the ball's direction is unchanged to the last bit.
    EXPECT_EQ(ball->direction, (engine::Vector2{0, 1}));
    // The coin's upper edge is at -3.75, so the ball has flown past it and did not stop at the
    // pickup.
    EXPECT_GT(ball->transform().position().y, -3.5f);
}

TEST(ObjectGenerator, GridHasFloorOfSizeOverPitchCellsPerAxis) {
    struct Case {
        float xSize, ySize, pitchX, pitchY;
        int expected;
    };
    // The division is floored per axis before multiplying: 2.5 / 1 gives 2, so 2 x 2 = 4, and 5 x
    // 0.5 gives 5 x 0 = 0. A pitch of 0 cannot be divided by and is refused.
    for (const Case c : {Case{5, 3, 1, 1, 15}, Case{2.5f, 2.5f, 1, 1, 4}, Case{5, 0.5f, 1, 1, 0},
                         Case{3, 3, 0, 1, 0}}) {
        FieldFixture f;
        auto& go = f.scene.CreateGameObject("Generator");
        auto& gen = go.AddComponent<game::ObjectGenerator>();
        gen.objectPrefab = engine::Prefab("Coin", [](engine::GameObject&) {});
        gen.xSize = c.xSize;
        gen.ySize = c.ySize;
        gen.spaceBetweenX = c.pitchX;
        gen.spaceBetweenY = c.pitchY;
        gen.random = {0.2f, 0.2f, 0};
        gen.rotation = {0, 0, 30};
        engine::LogCapture log;
        gen.GenerateObjects();
        gen.GenerateObjects();  // the first grid goes
        // One error for each of the two calls when the pitch is refused.
        EXPECT_EQ(log.Count("ObjectGenerator: the grid pitch must be positive; nothing generated"),
                  c.pitchX > 0 ? 0 : 2);
        // Destroyed objects leave at the end of a frame, so without this step the first grid would
        // still be counted.
        f.scene.StepFrames(1);
        // The container exists even when the grid has no cells or the pitch was refused.
        ASSERT_TRUE(gen.container);
        EXPECT_EQ(go.transform().childCount(), 1);
        EXPECT_EQ(gen.container->childCount(), c.expected) << c.xSize << "x" << c.ySize;
        for (engine::Transform* t : gen.container->children()) {
            const engine::Vector3 p = t->localPosition();
            // With a pitch of 1 the cells sit on whole numbers, so what rounding takes away is the
            // random shift, at most 0.2 either way.
            EXPECT_LE(std::abs(p.x - std::round(p.x)), 0.2f + 1e-5f);
            EXPECT_LE(std::abs(p.y - std::round(p.y)), 0.2f + 1e-5f);
        }
        gen.DestroyObjects();
        f.scene.StepFrames(1);
        EXPECT_EQ(go.transform().childCount(), 0);
    }
}

TEST(Grass, TiltsWithinTwiceItsAngleAndIsMown) {
    FieldFixture f;
    auto& go = f.AddBox("Grass", "Untagged", game::kLayerTrigger, {1, -4}, {0.4f, 0.4f}, true);
    go.AddComponent<game::Grass>().angle = 10;
    // The tilt is there as soon as the component is added, with no frame stepped. DeltaAngle turns
    // an Euler angle such as 350 into -10, so abs works.
    const float tilt = engine::Mathf::DeltaAngle(0, go.transform().eulerAngles().x);
    EXPECT_LE(std::abs(tilt), 20.0f + 1e-3f);
    const engine::Ref<engine::GameObject> grass(&go);
    // Launched at x = 1, in the grass's own column, so that it flies straight into it.
    f.player->CreateBall({1, -5, 0}, {0, 1, 0}, nullptr, nullptr);
    f.scene.StepSeconds(0.6f);
    EXPECT_FALSE(grass);
}

}  // namespace
