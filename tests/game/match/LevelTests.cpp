// The level runtime: rows, containers, hiding, varieties at match start, destructibles,
// the destructor loop, confetti and the score board.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LevelTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/ShapeRenderer.h"
#include "game/common/Seams.h"
#include "game/field/DestructibleObstacle.h"
#include "game/field/Destructor.h"
#include "game/match/LevelScoreBoard.h"
#include "sdk/Sdk.h"
#include "support/TempDir.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace {

using cctest::LevelFixture;
using game::Level;
using game::Multiplicator;

// Compares addresses, so it looks for this very gate object and not for one with an equal position
// or height. An empty row gives false.
bool RowHas(const game::MultiplicatorLine& row, const Multiplicator& gate) {
    return std::any_of(row.multiplicators.begin(), row.multiplicators.end(),
                       [&](const auto& g) { return g.get() == &gate; });
}

// The container becomes a child of the level, but the level does not know it yet: the caller still
// has to store its address in the matching field before Initialisation runs.
engine::Transform& Container(LevelFixture& f, Level& level, const std::string& name) {
    return f.scene.CreateGameObject(name, &level.transform()).transform();
}

// Rows are keyed by rounded height: 1.00 and 1.004 fall together, 1.02 and 3.0 stand alone, so
// four gates give three rows, sorted from low to high.
TEST(LevelRows, ComeFromRoundedHeightsAndTheCentralBand) {
    LevelFixture f;
    Level& level = f.MakeLevel();
    auto& c = *level.multiplicatorContainer;
    Multiplicator& a = f.AddGate(c, -1.0f, 1.00f);
    Multiplicator& b = f.AddGate(c, 1.0f, 1.02f);
    Multiplicator& same = f.AddGate(c, 2.0f, 1.004f);  // rounds to 1.00
    Multiplicator& far = f.AddGate(c, 5.6f, 3.0f);     // its box lies past x = 5
    level.Initialisation();

    // Fatal on purpose: the lines below index rows 0 to 2 and would read past the end of a shorter
    // list.
    ASSERT_EQ(level.allLinesMultiplicator.size(), 3u);
    EXPECT_FLOAT_EQ(level.allLinesMultiplicator[0].heigh, 1.00f);
    EXPECT_FLOAT_EQ(level.allLinesMultiplicator[1].heigh, 1.02f);
    EXPECT_FLOAT_EQ(level.allLinesMultiplicator[2].heigh, 3.00f);
    // Rows 1.00 and 1.02 lie so close that both find all three central gates. Membership comes
    // from where the boxes lie, not from which gate gave the row its height, so one gate can sit
    // in two rows.
    for (int r : {0, 1}) {
        EXPECT_TRUE(RowHas(level.allLinesMultiplicator[r], a)) << r;
        EXPECT_TRUE(RowHas(level.allLinesMultiplicator[r], b)) << r;
        EXPECT_TRUE(RowHas(level.allLinesMultiplicator[r], same)) << r;
    }
    // A height alone is enough to create a row. The gate at x = 5.6 contributes 3.00 but lies
    // outside the central band, so its row stays in the list with no gates, and code that walks
    // the rows has to cope with that.
    EXPECT_TRUE(level.allLinesMultiplicator[2].multiplicators.empty());
    for (const auto& row : level.allLinesMultiplicator) EXPECT_FALSE(RowHas(row, far));
    // Every gate starts hidden; a gate found by two rows keeps its real base scale.
    EXPECT_EQ(a.transform().localScale(), engine::Vector3::zero());
    // Hidden means two things together: scale zero and collider off.
    EXPECT_FALSE(a.colid->enabled());
    // Gate a belongs to rows 0 and 1. Taking its base scale again after it was hidden would read
    // zero, and the gate would have no size left to return to.
    EXPECT_EQ(a.baseScale, engine::Vector3::one());
}

TEST(LevelContainers, BigGatesReplaceTheNormalOnesOnlyInABigMultiLevel) {
    struct Case {
        int variety;
        bool force;
        bool big;
    };
    // Variety 3 selects the big gates by itself, and the force flag selects them whatever the
    // variety is, here 1. No variety (-1) and another variety (4) keep the normal gates.
    const Case cases[] = {{-1, false, false}, {3, false, true}, {1, true, true}, {4, false, false}};
    for (const Case& c : cases) {
        LevelFixture f;
        f.lm->varietyChoosen = c.variety;
        f.lm->forceBigMulti = c.force;
        Level& level = f.MakeLevel();
        engine::Transform& big = Container(f, level, "bigMultiplicatorContainer");
        level.bigMultiplicatorContainer = &big;
        // Held as a Ref because the container may be destroyed inside Initialisation; the Ref then
        // tests false, where a plain pointer would dangle.
        engine::Ref<engine::Transform> normal = level.multiplicatorContainer;
        Multiplicator& n = f.AddGate(*normal, 0, -2.0f);
        f.AddGate(big, 0, -3.0f, {2.5f, 0.4f});
        level.Initialisation();

        ASSERT_EQ(level.allLinesMultiplicator.size(), 1u) << c.variety;
        // The two containers hold gates at different heights, so the one row's height tells which
        // container it was built from: -3 for big, -2 for normal.
        EXPECT_FLOAT_EQ(level.allLinesMultiplicator[0].heigh, c.big ? -3.0f : -2.0f);
        EXPECT_EQ(static_cast<bool>(normal), !c.big) << "the unused container is gone at once";
        // In a big level n went away with its container, so the reference may be used just when
        // the normal container survived.
        if (!c.big) {
            EXPECT_TRUE(RowHas(level.allLinesMultiplicator[0], n));
        }
        // After the choice the level's ordinary container field points at the winner, so later
        // code can use that one field without asking which kind of level this is.
        EXPECT_EQ(level.multiplicatorContainer.get(), c.big ? &big : normal.get());
    }
}

TEST(LevelInitialisation, HidesBoardConfettiHazardsAndBlocksAndDressesBonusObstacles) {
    LevelFixture f;
    // Set before the level is initialised, because that is when the obstacles get their bonus
    // material.
    f.gm->isBonusLevel = true;
    f.prefs->bonusLevelMaterial = engine::Material::Create("Unlit");
    Level& level = f.MakeLevel();
    auto& board = f.scene.CreateGameObject("scoreBoard", &level.transform());
    level.m_IaScoreBoard = &board.AddComponent<game::LevelScoreBoard>();
    auto& confetti = f.scene.CreateGameObject("Confetti", &level.transform());
    level.m_Confettis = {&confetti};
    engine::Transform& hazards = Container(f, level, "destructorContainer");
    level.destructorContainer = &hazards;
    auto& d = f.scene.CreateGameObject("Destructor", &hazards);
    d.AddComponent<game::Destructor>();
    engine::Transform& blocks = Container(f, level, "destructibleContainer");
    level.destructibleContainer = &blocks;
    // A bare object is enough here: it carries no obstacle component and still has to be hidden,
    // simply as a child of the destructible container.
    auto& block = f.scene.CreateGameObject("Block", &blocks);
    engine::Transform& obstacles = Container(f, level, "obstacleContainer");
    level.obstacleContainer = &obstacles;
    auto& wall = f.scene.CreateGameObject("Obstacle", &obstacles);
    auto& body = wall.AddComponent<engine::ShapeRenderer>();
    level.Initialisation();

    EXPECT_FALSE(board.activeSelf());
    EXPECT_FALSE(confetti.activeSelf());
    EXPECT_FALSE(d.activeSelf());
    EXPECT_EQ(level.allDestructors.size(), 1u);
    EXPECT_FALSE(block.activeSelf());
    ASSERT_EQ(level.allObstacle.size(), 1u);
    // The wall has to end up with the very material object from the preferences, not merely one
    // that looks the same.
    EXPECT_EQ(body.sharedMaterial(), f.prefs->bonusLevelMaterial);
}

// A level with three gates at y = -2, one at y = -3.5 and a block covering (-1.5, -2), (0, -2)
// and (0, -3.5); the gate at (1.5, -2) stays uncovered.
struct CoveredLevel {
    explicit CoveredLevel(LevelFixture& f) : level(f.MakeLevel()) {
        auto& c = *level.multiplicatorContainer;
        for (float x : {-1.5f, 0.0f, 1.5f}) f.AddGate(c, x, -2.0f);
        f.AddGate(c, 0.0f, -3.5f);
        // Children are numbered in the order they were added, so index 2 is the third gate of the
        // loop, the one at x = 1.5. Adding a gate earlier would shift it.
        uncovered = c.GetChild(2)->gameObject().GetComponent<Multiplicator>();
        auto& blocks = f.scene.CreateGameObject("destructibleContainer", &level.transform());
        level.destructibleContainer = &blocks.transform();
        auto& go = f.scene.CreateGameObject("Block", &blocks.transform());
        go.SetLayer(game::kLayerObstacle);
        go.transform().SetPosition({-0.75f, -2.75f, 0});
        block = &go.AddComponent<game::DestructibleObstacle>();
        auto& box = go.AddComponent<engine::BoxCollider2D>();
        // Centred on (-0.75, -2.75), the box spans x from -2.05 to 0.55 and y from -3.85 to -1.65.
        // That takes in the gates at x = -1.5 and 0 in both rows, while the centre of the one at x
        // = 1.5 lies 0.95 beyond the right edge.
        box.SetSize({2.6f, 2.2f});
        block->colid = &box;
        // Comes last because it builds the rows from the gates already in the container and hides
        // the block, which stays off until the destructibles are activated.
        level.Initialisation();
    }
    Level& level;
    Multiplicator* uncovered = nullptr;
    game::DestructibleObstacle* block = nullptr;
};

TEST(LevelDestructibles, RemoveTheGatesTheyCoverAndTheDrawPassesOverAnEmptiedRow) {
    LevelFixture f;
    CoveredLevel covered(f);
    Level& level = covered.level;
    // Refs notice when their object is destroyed, which is what the count of survivors further
    // down relies on.
    engine::Ref<Multiplicator> uncovered = covered.uncovered;
    std::vector<engine::Ref<Multiplicator>> before;
    for (auto& row : level.allLinesMultiplicator)
        for (auto& g : row.multiplicators) before.push_back(g);

    level.AvtivateDestructibles();
    EXPECT_TRUE(covered.block->gameObject().activeSelf());
    ASSERT_EQ(level.allLinesMultiplicator.size(), 2u);
    // Rows run from low to high, so index 0 is y = -3.5. An emptied row keeps its place in the
    // list and the indices of the other rows do not move.
    EXPECT_TRUE(level.allLinesMultiplicator[0].multiplicators.empty()) << "row -3.5 fully covered";
    ASSERT_EQ(level.allLinesMultiplicator[1].multiplicators.size(), 1u);
    EXPECT_EQ(level.allLinesMultiplicator[1].multiplicators[0], uncovered);
    // The rows have already dropped the covered gates inside the call; the objects themselves are
    // required to be gone after one more frame.
    f.scene.Step(1.0f / 60.0f);
    int alive = 0;
    for (auto& g : before) alive += g ? 1 : 0;
    EXPECT_EQ(alive, 1) << "covered gates are destroyed";

    // Ten draws must all give the one gate left, so a single lucky pick does not pass. The size
    // staying at 1 also shows that a new draw replaces the player's list instead of adding to it.
    for (int i = 0; i < 10; ++i) {
        f.lm->GetNewMultiplicators(*f.player);
        ASSERT_EQ(f.player->multiplicatorOnSide.size(), 1u);
        EXPECT_EQ(f.player->multiplicatorOnSide[0], uncovered);
    }
}

// ---- match start ----

// The names of the custom events the SDK wrote to its analytics log.
std::vector<std::string> CustomEvents(const cctest::TempDir& data) {
    std::vector<std::string> names;
    // If no log was written, the stream fails to open, the loop does not run and the result is an
    // empty list, which is what the cases without an event expect.
    std::ifstream in(data.path() / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
        // With exceptions turned off, a malformed line parses to a discarded value, fails the
        // object check and is skipped instead of ending the test.
        const auto event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_object() && event.value("event", "") == "CustomEvent")
            names.push_back(event.value("name", ""));
    }
    return names;
}

struct VarietyLevel {
    // Holds something for the hazard and the block effects to act on: two destructors and one
    // block. Initialisation runs last and hides them, so whatever is shown later was switched on
    // by the match start.
    explicit VarietyLevel(LevelFixture& f) : level(f.MakeLevel()) {
        auto& hazards = f.scene.CreateGameObject("destructorContainer", &level.transform());
        level.destructorContainer = &hazards.transform();
        for (float x : {-1.5f, 1.5f}) {
            auto& d = f.scene.CreateGameObject("Destructor", &hazards.transform());
            d.transform().SetPosition({x, -3.0f, 0});
            auto& destructor = d.AddComponent<game::Destructor>();
            destructor.apparitionTime = 0.2f;
        }
        auto& blocks = f.scene.CreateGameObject("destructibleContainer", &level.transform());
        level.destructibleContainer = &blocks.transform();
        f.scene.CreateGameObject("Block", &blocks.transform());
        level.Initialisation();
    }
    bool AnyBlockShown() const {
        // Looks at the first child alone, which is enough while the constructor creates a single
        // block.
        return level.destructibleContainer->GetChild(0)->gameObject().activeSelf();
    }
    int DestructorsShown() const {
        int n = 0;
        for (auto& d : level.allDestructors) n += d->gameObject().activeSelf() ? 1 : 0;
        return n;
    }
    Level& level;
};

TEST(LevelGameStart, RunsTheVarietyEffectAndReportsIt) {
    struct Case {
        int variety;
        const char* force;   // development override, or null
        const char* event;   // analytics event, or null
        const char* effect;  // "loop", "blocks", "moving" or null
    };
    // Varieties 3 and 4 report an event but start none of the three effects at match start; -1 and
    // 7 do neither. A development override picks the effect in place of the variety and reports no
    // event: variety 3 with "spike" runs the loop and leaves BigMulti LD out of the log.
    const Case cases[] = {
        {-1, nullptr, nullptr, nullptr},
        {0, nullptr, "Destructor LD", "loop"},
        {1, nullptr, "Destructible LD", "blocks"},
        {2, nullptr, "MovingMulti LD", "moving"},
        {3, nullptr, "BigMulti LD", nullptr},
        {4, nullptr, "Round LD", nullptr},
        {7, nullptr, nullptr, nullptr},
        {3, "spike", nullptr, "loop"},
        {-1, "destructible", nullptr, "blocks"},
        {-1, "moving", nullptr, "moving"},
        {-1, "round", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        LevelFixture f;
        f.gm->newLD = true;
        f.gm->gameOn = true;
        f.lm->varietyChoosen = c.variety;
        VarietyLevel v(f);
        const std::string force = c.force ? c.force : "";
        f.lm->forceSpike = force == "spike";
        f.lm->forceDestructible = force == "destructible";
        f.lm->forceMovingMulti = force == "moving";
        f.lm->forceRound = force == "round";
        // A new folder for each case keeps the log to the events of that one match start.
        cctest::TempDir data;
        sdk::SdkSettings settings;
        settings.dataFolder = data.path();
        settings.headless = true;
        // Has to come before GameStart, or the event would not go to the folder that is read back
        // below.
        sdk::Sdk::Get(f.scene).Configure(settings);
        v.level.GameStart();

        const std::string label = "variety " + std::to_string(c.variety) + " " + force;
        const std::string effect = c.effect ? c.effect : "";
        // All three effects are checked in every case, so a variety that also sets off a second
        // effect fails.
        EXPECT_EQ(v.level.destructorLoopRunning(), effect == "loop") << label;
        EXPECT_EQ(v.AnyBlockShown(), effect == "blocks") << label;
        EXPECT_EQ(f.gm->movingMulti, effect == "moving") << label;
        const std::vector<std::string> expected =
            c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{};
        // Comparing whole lists also catches an event that was sent twice.
        EXPECT_EQ(CustomEvents(data), expected) << label;
    }
}

TEST(LevelGameStart, DoesNothingWithVarietiesOff) {
    LevelFixture f;
    f.gm->newLD = false;
    f.gm->gameOn = true;
    f.lm->varietyChoosen = 0;
    // A chosen variety and a forced one are both set, so the test shows that the newLD switch
    // outranks either.
    f.lm->forceDestructible = true;
    VarietyLevel v(f);
    v.level.GameStart();
    EXPECT_FALSE(v.level.destructorLoopRunning());
    EXPECT_FALSE(v.AnyBlockShown());
}

TEST(LevelDestructorLoop, SwitchesHazardsWhileTheMatchRunsThenStopsAndLeavesThemOn) {
    LevelFixture f;
    f.gm->newLD = true;
    f.gm->gameOn = true;
    f.lm->varietyChoosen = 0;
    VarietyLevel v(f);
    v.level.GameStart();
    f.scene.StepSeconds(1.0f);
    EXPECT_GE(v.DestructorsShown(), 1) << "one or two on in the first round";
    f.scene.StepSeconds(30.0f);
    EXPECT_TRUE(v.level.destructorLoopRunning());

    // Clearing the flag does not have to end the loop at once: a wait already under way may run
    // out first, hence the long step that follows.
    f.gm->gameOn = false;
    f.scene.StepSeconds(16.0f);  // longer than the longest wait
    EXPECT_FALSE(v.level.destructorLoopRunning());
    // Taken once the loop has ended. Another 20 seconds must not change the count, so no switching
    // is left pending.
    const int shown = v.DestructorsShown();
    EXPECT_GE(shown, 1) << "those already on stay on";
    f.scene.StepSeconds(20.0f);
    EXPECT_EQ(v.DestructorsShown(), shown);
}

// ---- end of level, board ----

struct BoardLevel {
    explicit BoardLevel(LevelFixture& f) : level(f.MakeLevel()) {
        auto& go = f.scene.CreateGameObject("scoreBoard", &level.transform());
        // The resting height, 6.3, is where the drop-in has to end; the board test's numbers
        // depend on it.
        go.transform().SetLocalPosition({0, 6.3f, 0});
        board = &go.AddComponent<game::LevelScoreBoard>();
        auto& text = f.scene.CreateGameObject("Text", &go.transform());
        board->m_ScoreText = &text.AddComponent<engine::TextMesh>();
        level.m_IaScoreBoard = board;
        auto& confetti = f.scene.CreateGameObject("Confetti", &level.transform());
        level.m_Confettis = {&confetti};
        level.Initialisation();
    }
    Level& level;
    game::LevelScoreBoard* board = nullptr;
};

TEST(LevelComplete, ShowsConfettiAndBoardOnlyForAWonNormalLevelWithTheLeaderboard) {
    struct Case {
        bool leaderboard, bonus, shown;
    };
    // The board needs the leaderboard on and a normal level. The three cases are the good
    // combination and each condition broken once.
    for (const Case c :
         {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
        LevelFixture f;
        f.gm->leaderboard = c.leaderboard;
        f.gm->isBonusLevel = c.bonus;
        BoardLevel b(f);
        b.level.OnLevelComplete();
        EXPECT_EQ(b.level.m_Confettis[0]->activeSelf(), c.shown);
        EXPECT_EQ(b.board->gameObject().activeSelf(), c.shown);
    }
}

TEST(LevelScoreBoardTest, ShowDropsInFromAboveAndResetsTheText) {
    LevelFixture f;
    BoardLevel b(f);
    // Puts a score other than zero on the board, so that the "0" after Show proves a reset.
    b.board->UpdateScoreBoard(42);
    b.board->Show();
    EXPECT_EQ(b.board->m_ScoreText->text(), "0");
    // The board jumps to 6.3 + 5 = 11.3 within the call itself; the way down then takes frames.
    EXPECT_FLOAT_EQ(b.board->transform().localPosition().y, 11.3f);
    f.scene.StepSeconds(0.5f);
    EXPECT_NEAR(b.board->transform().localPosition().y, 6.3f, 1e-4f);
    // The landing height has to be the resting place, not something derived from wherever the
    // board was last put, or repeated shows would drift.
    b.board->Show();  // a second show comes back to the same place
    f.scene.StepSeconds(0.5f);
    EXPECT_NEAR(b.board->transform().localPosition().y, 6.3f, 1e-4f);
}

TEST(LevelCoinScore, ShowsTheWheelGainOrTheBonusPayoutSoFar) {
    LevelFixture f;
    BoardLevel b(f);
    f.prefs->winGains = 10;
    f.gm->isBonusLevel = true;
    // The payout is rounded up: rounding 2.1 to the nearest whole number would show 2.
    f.gm->collected = 7;  // 0.03 x 10 x 7 = 2.1 -> 3
    b.level.UpdateCoinScore();
    EXPECT_EQ(b.board->m_ScoreText->text(), "3");
    struct Gains final : game::ILevelGains {
        int GetGains() const override { return 55; }
    };
    // From here on a gains source exists, and its 55 wins although the level is still a bonus
    // level with 7 collected. The bonus formula is what is shown while no such source is set.
    game::Seams::Current().levelGains = std::make_shared<Gains>();
    b.level.UpdateCoinScore();
    EXPECT_EQ(b.board->m_ScoreText->text(), "55");
}

}  // namespace
