// The shipped level templates, loaded and built the way the game does, checked for what the
// runtime needs; and what broken level files do.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "LevelTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/StyleGuide.h"

#include "engine/serial/JsonFields.h"
#include "game/field/DestructibleObstacle.h"
#include "game/match/LevelBuilder.h"
#include "game/match/LevelTemplate.h"
#include "support/TempDir.h"

namespace {

using cctest::LevelFixture;
using game::Level;
using game::LevelSet;
using game::LevelTemplate;
using game::Multiplicator;

std::filesystem::path ShippedFolder() {
    return std::filesystem::path(CC_TEST_ASSETS_DIR) / "levels";
}

// Counts entries of any level but Info, so expecting 0 asks for more than the absence of errors.
int Problems(const engine::LogCapture& log) {
    int n = 0;
    for (const auto& e : log.entries()) n += e.level != engine::LogLevel::Info ? 1 : 0;
    return n;
}

// Compares addresses, not positions, so a second gate at the same spot does not count as the row's
// gate. CheckBuilt relies on both answers: gates under the container must be found, gates carried
// by blocks must not.
bool InRows(const Level& level, const Multiplicator* gate) {
    for (const auto& row : level.allLinesMultiplicator)
        for (const auto& g : row.multiplicators)
            if (g.get() == gate) return true;
    return false;
}

// Builds `t` as the level of a match (`big`: the BigMulti variety) and checks it.
void CheckBuilt(const LevelSet& set, const LevelTemplate& t, bool big) {
    // The caller runs this for many templates, twice each; the trace puts the template and variety
    // into each failure message.
    SCOPED_TRACE(t.name + (big ? " (big gates)" : ""));
    LevelFixture f;
    // Must be set before the level is initialised: 3 has to lead to "bigMultiplicatorContainer"
    // and -1 to "multiplicatorContainer", which is checked by name below.
    f.lm->varietyChoosen = big ? 3 : -1;
    game::LevelBuilder builder(engine::StyleGuide::LoadDefault(CC_TEST_ASSETS_DIR), set.destructor,
                               set.destructible);
    // Opened before the prefab is instantiated, so the count below covers both building and
    // Initialisation.
    engine::LogCapture log;
    engine::GameObject& root = f.scene.Instantiate(builder.MakePrefab(t));
    Level* level = root.GetComponent<Level>();
    // A failed ASSERT returns from this helper alone; the calling test goes on with the next
    // template. ASSERT is used where later lines would dereference null.
    ASSERT_NE(level, nullptr);
    level->Initialisation();
    EXPECT_EQ(Problems(log), 0);
    ASSERT_TRUE(level->multiplicatorContainer);
    EXPECT_EQ(level->multiplicatorContainer->gameObject().name(),
              big ? "bigMultiplicatorContainer" : "multiplicatorContainer");

    int below = 0, above = 0;
    for (const auto& row : level->allLinesMultiplicator) {
        // The same inclusive limit of 5 that the loader enforces on a gate's "y".
        EXPECT_LE(std::fabs(row.heigh), 5.0f);
        EXPECT_FALSE(row.multiplicators.empty()) << "row " << row.heigh;
        // A row at exactly 0 adds to neither count, so the equality below compares just the rows
        // that belong to a side.
        below += row.heigh < 0 ? 1 : 0;
        above += row.heigh > 0 ? 1 : 0;
        for (const auto& gate : row.multiplicators) {
            ASSERT_TRUE(gate) << "a row holds a removed gate";
            EXPECT_TRUE(gate->transform().IsChildOf(level->multiplicatorContainer.get()));
        }
    }
    EXPECT_GE(below, 2);
    EXPECT_GE(above, 2);
    EXPECT_EQ(below, above) << "both sides get as many rows";
    // The loop above went from rows to container; this one goes from container to rows. Together
    // they show that both hold the same gates.
    for (auto* gate :
         level->multiplicatorContainer->gameObject().GetComponentsInChildren<Multiplicator>(true)) {
        EXPECT_EQ(gate->gameObject().layer(), game::kLayerMulti);
        EXPECT_TRUE(InRows(*level, gate)) << "gate at " << gate->transform().position().x << ", "
                                          << gate->transform().position().y;
    }
    ASSERT_TRUE(level->destructibleContainer);
    // A block carries a gate of its own. It must exist and sit on the gate layer, yet stay out of
    // the rows.
    for (auto* block : level->destructibleContainer->gameObject()
                           .GetComponentsInChildren<game::DestructibleObstacle>(true)) {
        ASSERT_TRUE(block->multi);
        EXPECT_FALSE(InRows(*level, block->multi.get())) << "a hidden gate is in a row";
        EXPECT_EQ(block->multi->gameObject().layer(), game::kLayerMulti);
    }
    ASSERT_TRUE(level->skin);
    EXPECT_GE(level->skin->sharedMaterials().size(), 4u);
    // Comparing sizes catches a template entry that was dropped while building without a log line.
    EXPECT_EQ(level->allObstacle.size(), t.obstacles.size());
    EXPECT_EQ(level->allDestructors.size(), t.destructors.size());
    EXPECT_EQ(level->m_Confettis.size(), t.confetti.size());
    EXPECT_TRUE(level->m_IaScoreBoard);
}

TEST(LevelData, EveryShippedTemplateLoadsCleanAndBuildsAPlayableLevel) {
    engine::LogCapture log;
    const LevelSet set = LevelSet::Load(ShippedFolder());
    // Checked right after loading, before CheckBuilt opens captures of its own.
    EXPECT_EQ(Problems(log), 0) << "no unknown fields, no bad values";
    // Exact counts: adding or removing a shipped template means changing these numbers, and the 20
    // again in the manager test at the end.
    ASSERT_EQ(set.allLevels.size(), 20u);
    ASSERT_EQ(set.allLevelsWithRound.size(), 4u);
    for (const auto* list : {&set.allLevels, &set.allLevelsWithRound}) {
        for (const auto& t : *list) {
            CheckBuilt(set, t, false);
            CheckBuilt(set, t, true);
            EXPECT_FALSE(t.destructibles.empty()) << t.name;
            EXPECT_FALSE(t.destructors.empty()) << t.name;
        }
    }
}

// A block passes when the centre of at least one row gate lies inside its box, edges included; the
// gate's own width is ignored. With a block at (0, -2) of size 2 by 1, half is (1, 0.5): a gate at
// (0.8, -1.7) counts, one at (0, -2.6) does not, as 0.6 > 0.5.
TEST(LevelData, EveryDestructibleCoversAGateOfARow) {
    const LevelSet set = LevelSet::Load(ShippedFolder());
    for (const auto* list : {&set.allLevels, &set.allLevelsWithRound}) {
        for (const auto& t : *list) {
            LevelFixture f;
            auto& root = f.scene.Instantiate(game::LevelBuilder().MakePrefab(t));
            Level& level = *root.GetComponent<Level>();
            level.Initialisation();
            // Walks the direct children, each of which must be a block with a collider; any other
            // object placed in this container fails the assertion below.
            for (auto* child : level.destructibleContainer->children()) {
                auto* block = child->gameObject().GetComponent<game::DestructibleObstacle>();
                ASSERT_TRUE(block && block->colid);
                const engine::Vector3 c = child->position();
                const engine::Vector2 half = block->colid->size() * 0.5f;
                int covered = 0;
                for (const auto& row : level.allLinesMultiplicator) {
                    for (const auto& g : row.multiplicators) {
                        const engine::Vector3 p = g->transform().position();
                        // The comparison yields 0 or 1, so the sum is the number of gates under
                        // this block.
                        covered += std::fabs(p.x - c.x) <= half.x && std::fabs(p.y - c.y) <= half.y;
                    }
                }
                EXPECT_GE(covered, 1) << t.name << " block at " << c.x << ", " << c.y;
            }
        }
    }
}

// ---- broken data ----

const char* kGoodRows =
    R"("rows": [{"gates": [{"x": 0, "y": -2}]}, {"gates": [{"x": 0, "y": 2}]}])";

// Each case gives the input, a piece of the expected message and whether the template survives. A
// misspelt field is logged but the template is kept; a bad value rejects it. Paths in messages
// count from 0, so "rows[0].gates[0].y" is the first gate of the first row.
TEST(LevelData, BadValuesNameTheFileAndFieldAndSkipTheTemplate) {
    struct Case {
        std::string json;
        std::string logged;
        bool kept;
    };
    // Left without its closing brace, so a case can either close it or append more fields first.
    const std::string good = std::string("{") + kGoodRows;
    const Case cases[] = {
        {good + "}", "", true},
        {R"({"rows": [{"gates": [{"x": 0, "y": 6}]}]})",
         "field 'rows[0].gates[0].y' must lie within +-5", false},
        {R"({"rows": [{"gates": [{"x": 0, "y": 1, "wdith": 2}]}]})",
         "unknown field 'rows[0].gates[0].wdith' ignored", true},
        {R"({"rows": [{"gates": [{"x": 0, "y": 1, "width": "big"}]}]})", "rows[0].gates[0].width",
         false},
        {R"({"rows": [{"gates": [{"x": 0}]}]})", "needs both \"x\" and \"y\"", false},
        {R"({"obstacles": []})", "field 'rows' is missing", false},
        {good + R"(, "obstacles": [{"shape": "star"}]})", "field 'obstacles[0].shape' must be",
         false},
        {good + R"(, "obstacles": [{"shape": "polygon", "points": [[0, 0], [1, 0]]}]})",
         "needs at least 3 points", false},
        {good + R"(, "destructibles": [{"x": 0, "y": -2, "gate": {"value": 7}}]})",
         "field 'destructibles[0].gate.value' must be 2, 3, 4, 5 or 10", false},
        {good + R"(, "skin": {"stripeCount": 99}})", "field 'skin.stripeCount'", false},
        {"[1, 2]", "not a JSON object", false},
    };
    for (const Case& c : cases) {
        // A new capture per case keeps a message of an earlier case from satisfying a later one.
        engine::LogCapture log;
        const auto json = engine::ParseJson(c.json, "level_07.json");
        // Each input is valid JSON, even "[1, 2]", so the refusals come from FromJson and not from
        // the parser.
        ASSERT_TRUE(json) << c.json;
        const auto t = LevelTemplate::FromJson(*json, "level_07.json");
        EXPECT_EQ(t.has_value(), c.kept) << c.json;
        if (!c.logged.empty()) {
            EXPECT_TRUE(log.Contains(c.logged)) << c.json;
        }
        if (!c.kept) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Level file 'level_07.json'"));
        }
        // An empty expected message on a kept template means that nothing above Info may be
        // logged.
        if (c.kept && c.logged.empty()) {
            EXPECT_EQ(Problems(log), 0) << c.json;
        }
    }
}

// Of five entries one survives: "../good" fails on its name, "missing" has no file, "broken" is
// cut-off JSON, and "bad" parses but has a number for its rows. The unknown "colour" is logged
// without costing the index.
TEST(LevelData, TheIndexRefusesUnsafeNamesAndSkipsBrokenFiles) {
    cctest::TempDir dir;
    dir.Write("index.json", R"({"allLevels": ["good", "../good", "missing", "broken", "bad"],
                                "allLevelsWithRound": ["good"], "colour": 1})");
    dir.Write("good.json", std::string("{") + kGoodRows + "}");
    dir.Write("broken.json", "{\"rows\": [");
    dir.Write("bad.json", R"({"rows": 3})");
    engine::LogCapture log;
    const LevelSet set = LevelSet::Load(dir.path());
    ASSERT_EQ(set.allLevels.size(), 1u);
    EXPECT_EQ(set.allLevels[0].name, "good");
    EXPECT_EQ(set.allLevelsWithRound.size(), 1u);
    EXPECT_TRUE(log.Contains("entry '../good' of allLevels is not a plain file name"));
    EXPECT_TRUE(log.Contains("Level file 'missing.json' cannot be read"));
    EXPECT_TRUE(log.Contains("broken.json"));
    EXPECT_TRUE(log.Contains("Level file 'bad.json' skipped"));
    EXPECT_TRUE(log.Contains("unknown field 'colour' ignored"));

    // A folder without an index gives an empty set and an Error entry, not an exception.
    engine::LogCapture none;
    EXPECT_TRUE(LevelSet::Load(dir.path() / "nowhere").allLevels.empty());
    EXPECT_TRUE(none.Contains(engine::LogLevel::Error, "Level index missing or broken"));
}

TEST(LevelData, TheSharedSetIsReadOncePerFolder) {
    cctest::TempDir a, b;
    for (auto* dir : {&a, &b}) {
        dir->Write("index.json", R"({"allLevels": ["good"], "allLevelsWithRound": []})");
        dir->Write("good.json", std::string("{") + kGoodRows + "}");
    }
    // Written before b is first loaded. The two folders now differ in which list holds "good", so
    // the results cannot be mixed up unnoticed.
    b.Write("index.json", R"({"allLevels": [], "allLevelsWithRound": ["good"]})");
    const LevelSet& first = LevelSet::LoadShared(a.path());
    // Breaks the index on disk after the first load. A second read would find no levels, so the
    // same address and the unchanged count show that the set was kept.
    a.Write("index.json", "{");
    EXPECT_EQ(&LevelSet::LoadShared(a.path()), &first);
    EXPECT_EQ(first.allLevels.size(), 1u);
    const LevelSet& other = LevelSet::LoadShared(b.path());
    EXPECT_TRUE(other.allLevels.empty());
    EXPECT_EQ(other.allLevelsWithRound.size(), 1u);
}

TEST(LevelData, AManagerFilledFromASetBuildsItsLevels) {
    LevelFixture f;
    const LevelSet set = LevelSet::Load(ShippedFolder());
    game::LevelBuilder::AssignTo(*f.lm, set);
    ASSERT_EQ(f.lm->allLevels.size(), 20u);
    // Past the 20 templates the number wraps: (23 - 1) % 20 = 2, the third template, "level_03".
    // The fixture leaves newLD off, so no variety changes the choice.
    f.gm->level = 23;
    f.lm->CreateLevel();
    ASSERT_TRUE(f.lm->actualLevel);
    EXPECT_EQ(f.lm->actualLevel->gameObject().name(), "level_03");
    EXPECT_FALSE(f.lm->actualLevel->allLinesMultiplicator.empty());
}

}  // namespace
