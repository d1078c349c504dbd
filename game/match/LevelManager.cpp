/*
 * Builds and tears down the playfield, moves the bar between the two cannons and turns its height
 * into a win or a loss. Match levels and bonus levels both go through DestroyLevel and then
 * BuildLevel, which leaves its result in actualLevel; that reference can be empty, so the bar,
 * gate and score methods test it first. CreateLevel settles the variety before it picks a
 * template, because the Round variety draws from a different list. MoveCentralBar hands over to
 * CheckGameCondition, and the gate draw reads the same bar height to decide which rows belong to a
 * player.
 */
#include "game/match/LevelManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/storage/Storage.h"
#include "game/common/StoredKeys.h"
#include "game/field/Multiplicator.h"
#include "game/field/ObjectGenerator.h"
#include "game/field/Player.h"
#include "game/field/WallCentral.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/LevelScoreBoard.h"
#include "game/match/MenuManager.h"
#include "game/match/PrefAndConst.h"
#include "game/match/RemoteConfigLoader.h"
#include "game/presentation/PoolFX.h"
#include "game/progression/ScoringManager.h"

namespace game {

namespace {

GameManager* Game() {
    return GameManager::instance().get();
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// Shows or hides the object holding a count label (the label's parent).
void SetLabelGroupActive(const engine::Ref<engine::TextMesh>& label, bool on) {
    if (!label) return;
    if (engine::Transform* parent = label->transform().parent()) parent->gameObject().SetActive(on);
}

}  // namespace

void LevelManager::Initialisation() {
    if (playerScript) playerScript->Initialisation();
    if (iaScript) {
        iaScript->isIA = true;
        iaScript->Initialisation();
    }
    // Exactly one of the two objects is shown, and without a game manager it is the bar.
    const bool rolling = Game() && Game()->cylinder;
    SetActive(cylinder, rolling);
    SetActive(bar, !rolling);
    levelVarietyIndicator = RemoteConfigLoader::RemoteBalancing().varietyIndicators;
}

void LevelManager::RestartForGame() {
    // The bags are refilled only once empty, with weights that can depend on the level number, so
    // leftovers from the last match are thrown away here.
    if (playerScript) playerScript->multiplicatorAvaible.clear();
    if (iaScript) iaScript->multiplicatorAvaible.clear();
    CreateLevel();
    if (centralBar) centralBar->transform().SetPosition({0, 0, 0});
    if (playerScript) playerScript->RestartForGame();
    if (iaScript) iaScript->RestartForGame();
    SetActive(winFx, false);
    SetActive(freezeFx, false);
    if (centralBar) {
        if (auto* wall = centralBar->GetComponent<WallCentral>()) wall->Reset();
        centralBar->gameObject().SetActive(true);
    }
    // Done apart from ActivateIA, which is skipped after a bonus level: a win or a bonus level may
    // have left this object switched off.
    if (iaScript) iaScript->gameObject().SetActive(true);
    // Coming back from a bonus level the AI's labels stay hidden for one more match.
    if (!Game() || !Game()->isBonusLevel) ActivateIA();
}

const engine::Prefab* LevelManager::NormalTemplate() const {
    if (allLevels.empty()) return nullptr;
    const int count = static_cast<int>(allLevels.size());
    const int level = Game() ? Game()->level : 1;
    // Level numbers start at 1 and wrap around the list: with 10 templates, level 10 gives index 9
    // and level 11 gives index 0 again.
    int index = (level - 1) % count;
    // The remainder keeps the sign of its left operand, so level 0 with 10 templates gives -1,
    // which becomes 9.
    if (index < 0) index += count;
    return &allLevels[static_cast<size_t>(index)];
}

void LevelManager::CreateLevel() {
    DestroyLevel();
    if (Game() && Game()->newLD)
        ChooseVariety();
    else
        varietyChoosen = kClassic;

    const engine::Prefab* prefab = nullptr;
    // forcedLevel is a zero-based index, unlike the level number, and it takes precedence over
    // both the variety and forceRound.
    if (forcedLevel >= 0) {
        if (forcedLevel < static_cast<int>(allLevels.size()))
            prefab = &allLevels[static_cast<size_t>(forcedLevel)];
        else
            engine::Log::Warning("LevelManager: forcedLevel " + std::to_string(forcedLevel) +
                                 " is past the " + std::to_string(allLevels.size()) +
                                 " templates; using the level's own");
    } else if (varietyChoosen == kRound || forceRound) {
        if (!allLevelsWithRound.empty()) {
            // Passing the list size relies on Range leaving out its upper bound; otherwise the
            // pick could land one past the end.
            const int pick = random().Range(0, static_cast<int>(allLevelsWithRound.size()));
            prefab = &allLevelsWithRound[static_cast<size_t>(pick)];
        } else {
            engine::Log::Warning("LevelManager: no Round template; using the level's own");
        }
    }
    if (!prefab) prefab = NormalTemplate();
    if (!prefab) {
        engine::Log::Error("LevelManager: no level templates; the field stays empty");
        return;
    }
    BuildLevel(*prefab);
}

void LevelManager::BuildLevel(const engine::Prefab& prefab) {
    engine::GameObject& root = scene().Instantiate(prefab);
    actualLevel = root.GetComponent<Level>();
    if (!actualLevel) {
        engine::Log::Error("LevelManager: template '" + prefab.name() + "' has no Level component");
        // DestroyLevel reaches a level only through actualLevel, so a root without a Level has to
        // go now or it would stay in the scene.
        scene().DestroyImmediate(&root);
        return;
    }
    actualLevel->Initialisation();
}

void LevelManager::ChooseVariety() {
    const auto& table = levelVarietyIndicator;
    const int n = Game() ? Game()->level : 1;
    // The size is converted to int before the subtraction, so an empty table gives -1 and goes to
    // the random draw instead of wrapping to a huge number. With a table of five, numbers 0 to 3
    // read their entry and 4 onwards draws from -1 (classic) to 4 (Round).
    if (n >= 0 && n < static_cast<int>(table.size()) - 1)
        varietyChoosen = table[static_cast<size_t>(n)];
    else
        varietyChoosen = random().Range(kClassic, kRound + 1);
}

void LevelManager::DestroyLevel() {
    if (!actualLevel) return;
    engine::GameObject& level = actualLevel->gameObject();
    // Pooled effects among the level's direct children are reset while the level still exists.
    // They are collected first so that a Reset which changes the child list cannot disturb the
    // walk over it.
    std::vector<engine::Ref<PoolFX>> pooled;
    for (engine::Transform* child : level.transform().children())
        if (auto* fx = child->GetComponent<PoolFX>()) pooled.emplace_back(fx);
    for (auto& fx : pooled)
        if (fx) fx->Reset();
    scene().DestroyImmediate(&level);
    actualLevel.reset();
}

void LevelManager::CreateBonusLevel() {
    GameManager* gm = Game();
    if (!gm) {
        engine::Log::Error("LevelManager: no game controller; bonus level not built");
        return;
    }
    // The restart runs first so that the bonus values assigned below have the last word.
    gm->RestartForGame();
    varietyChoosen = kClassic;
    gm->lastBonusLevel = gm->level;
    scene().GetSystem<engine::Storage>().prefs().SetInt(StoredKeys::kLastBonusLevel,
                                                        gm->lastBonusLevel);
    // BuildLevel overwrites actualLevel without looking at the old one, so the previous level must
    // be gone before it is called.
    DestroyLevel();
    gm->collected = 0;
    gm->isBonusLevel = true;
    gm->shotNumber = RemoteConfigLoader::RemoteBonusLevel().bonusLevelShotNumber;
    if (gm->menuScript) SetActive(gm->menuScript->bonusPopup, false);
    if (gm->diamondGenerator) gm->diamondGenerator->GenerateObjects();
    if (centralBar) centralBar->gameObject().SetActive(false);
    DeactivateIA();
    if (playerScript) playerScript->UpdateBallNumber();
    // Always the normal template of this level number: never a Round one, never a variety.
    if (const engine::Prefab* prefab = NormalTemplate()) {
        BuildLevel(*prefab);
    } else {
        engine::Log::Error("LevelManager: no level templates; the bonus field stays empty");
    }
    StartSequence(gm->StartGame());
    if (actualLevel) {
        if (actualLevel->m_IaScoreBoard) actualLevel->m_IaScoreBoard->Show();
        // Has to follow Show, which writes 0 on the board.
        actualLevel->UpdateCoinScore();
        if (actualLevel->skin && gm->prefScript && gm->prefScript->bonusLevelMaterial)
            actualLevel->skin->SetSharedMaterial(gm->prefScript->bonusLevelMaterial);
    }
}

void LevelManager::ActivateIA() {
    if (!iaScript) return;
    iaScript->gameObject().SetActive(true);
    SetLabelGroupActive(iaScript->ballNumberText, true);
    SetLabelGroupActive(iaScript->ballRecoltedText, true);
}

void LevelManager::DeactivateIA() {
    if (!iaScript) return;
    iaScript->gameObject().SetActive(false);
    SetLabelGroupActive(iaScript->ballNumberText, false);
    SetLabelGroupActive(iaScript->ballRecoltedText, false);
}

void LevelManager::MoveCentralBar(float value) {
    if (!centralBar) return;
    GameManager* gm = Game();
    engine::Transform& barTransform = centralBar->transform();
    const engine::Vector3 p = barTransform.position();
    // A missing player or spawn point turns its limit into an extreme value, which leaves the bar
    // free on that side.
    constexpr float kFar = std::numeric_limits<float>::max();
    const float yP =
        playerScript && playerScript->spawnPoint ? playerScript->spawnPoint->position().y : -kFar;
    const float yA = iaScript && iaScript->spawnPoint ? iaScript->spawnPoint->position().y : kFar;
    const float y = std::fmin(std::fmax(p.y + value, yP), yA);
    // The exact comparison works because the clamp returns yA itself: with the AI's line at 6, a
    // bar at 5.8 moved by 0.5 becomes exactly 6, and the match is marked finished.
    if (y == yA && gm) gm->gameFinished = true;
    if (gm && gm->cylinder && cylinder) {
        const float roll = -(cylinder->transform().position().y * cylindRotationSpeed);
        cylinder->transform().SetLocalEulerAngles({roll, 180.0f, 0.0f});
    }
    barTransform.SetPosition({p.x, y, p.z});
    if (actualLevel) {
        if (actualLevel->skin) actualLevel->skin->material().SetFloat("Height", y);
        for (auto& r : actualLevel->allObstacle)
            if (r) r->material().SetFloat("Height", y);
    }
    // Must come after SetPosition, because the check reads the height back from the bar's
    // transform.
    if (gm && gm->gameOn) CheckGameCondition();
}

void LevelManager::CheckGameCondition() {
    GameManager* gm = Game();
    if (!gm || !gm->gameOn || !centralBar) return;
    const float y = centralBar->transform().position().y;
    // The player's net is the lower limit and the AI's the upper one. Both tests are strict, so a
    // bar exactly level with a net decides nothing, and an open last chance holds back the loss
    // but not the win.
    if (playerScript && playerScript->filet && y < playerScript->filet->position().y &&
        !gm->lastChanceOpen)
        gm->GameLose();
    if (iaScript && iaScript->filet && y > iaScript->filet->position().y) {
        if (gm->leaderboard && !gm->isBonusLevel) {
            if (auto* wall = centralBar->GetComponent<WallCentral>()) wall->Explode();
            iaScript->gameObject().SetActive(false);
        }
        gm->GameWin();
    }
}

float LevelManager::DrawHeight() const {
    const float y = centralBar ? centralBar->transform().position().y : 0.0f;
    return RoundHeight(y);
}

// Relies on GetNewMultiplicators having checked the game manager, prefScript and the gate table;
// the same goes for PlaceGate.
void LevelManager::RefillBag(Player& target) {
    GameManager* gm = Game();
    const auto& tiers = gm->prefScript->mutiplicatorsData;
    const auto& balancing = RemoteConfigLoader::RemoteBalancing();
    const int divisor = balancing.weighDifferenceLevel;
    // Whole-number division followed by the clamp makes the blend either 0 or 1: with a divisor of
    // 10, levels 1 to 9 give 0 and level 10 onwards gives 1. A divisor of 0 counts as no blend.
    const int q = divisor != 0 ? gm->level / divisor : 0;
    const float blend = engine::Mathf::Clamp(static_cast<float>(q), 0.0f, 1.0f);
    for (size_t t = 0; t < tiers.size(); ++t) {
        int w = tiers[t].weightPlayer;
        if (target.isIA) {
            w = tiers[t].weightIA;
            if (balancing.mutiplicatorWeighAdaptativ) {
                const float diff = static_cast<float>(tiers[t].weightPlayer - tiers[t].weightIA);
                // At blend 0 the AI keeps its own weight, and at 1 it gets the player's.
                w = engine::Mathf::CeilToInt(static_cast<float>(tiers[t].weightIA) + diff * blend);
            }
        }
        // The bag holds tier indices, so a drawn entry can go straight into SetValue.
        target.multiplicatorAvaible.Add(static_cast<int>(t), w);
    }
}

engine::Ref<Multiplicator> LevelManager::PlaceGate(Player& target, MultiplicatorLine& row) {
    GameManager* gm = Game();
    const int top = static_cast<int>(gm->prefScript->mutiplicatorsData.size()) - 1;
    // The row must not be empty; the caller skips such rows.
    const int pick = random().Range(0, static_cast<int>(row.multiplicators.size()));
    engine::Ref<Multiplicator> gate = row.multiplicators[static_cast<size_t>(pick)];
    auto& bag = target.multiplicatorAvaible;
    if (bag.empty()) RefillBag(target);
    const bool massive = !target.isIA && gm->massivMultiplier;
    int tier = massive ? top : 0;
    if (!bag.empty()) {
        const int size = static_cast<int>(std::min<int64_t>(bag.size(), INT32_MAX));
        // The draw takes place even when the massive multiplier overrides its result, so the bag
        // is used up in the same way.
        const int taken = bag.Take(random().Range(0, size));
        if (!massive) tier = taken;
    } else {
        engine::Log::Error("LevelManager: every gate weight is 0; drawing the first tier");
    }
    if (!gate) return gate;
    gate->SetValue(tier);
    gate->ActivateMultiplicator();
    return gate;
}

void LevelManager::GetNewMultiplicators(Player& target) {
    GameManager* gm = Game();
    if (!actualLevel || !gm || !gm->prefScript) return;
    if (gm->prefScript->mutiplicatorsData.empty()) {
        engine::Log::Error("LevelManager: the gate table is empty; no gates drawn");
        return;
    }
    auto& rows = actualLevel->allLinesMultiplicator;
    const float b = DrawHeight();
    const float cannon = target.transform().position().y;
    // A row belongs to the target when it lies on the same side of the bar as the cannon. With the
    // bar at 0 and the cannon at -7, a row at -2 counts and one at 2 does not; a row exactly at
    // the bar's rounded height belongs to neither side.
    auto onSide = [&](float h) { return (h > b && cannon > b) || (h < b && cannon < b); };

    for (auto& row : rows) {
        if (!onSide(row.heigh)) continue;
        for (auto& gate : row.multiplicators)
            if (gate) gate->DeactivateMultiplicator(false);
    }

    std::vector<engine::Ref<Multiplicator>> chosen;
    bool skip = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].multiplicators.empty()) continue;
        if (i == 0) {
            // A random start, so the alternating rows are not always the same ones.
            i = static_cast<size_t>(random().Range(0, 2));
            if (i >= rows.size() || rows[i].multiplicators.empty()) continue;
        }
        if (!onSide(rows[i].heigh)) continue;
        if (!skip) {
            if (auto gate = PlaceGate(target, rows[i])) chosen.push_back(gate);
        }
        // Flips only on rows of this side that have gates, so every other one is filled: if rows 0
        // to 4 qualify, a start at 0 fills 0, 2 and 4, and a start at 1 fills 1 and 3.
        skip = !skip;
    }
    if (chosen.empty()) return;
    target.multiplicatorOnSide = chosen;
    // With fewer than four gates the human player's first one is raised to the top tier, index 4
    // in a table of five.
    if (!target.isIA && chosen.size() < 4) {
        chosen.front()->SetValue(static_cast<int>(gm->prefScript->mutiplicatorsData.size()) - 1);
    }
}

void LevelManager::NotifyBallScoreBoard(int _BallPower, bool _IsIA) {
    // Balls of both sides add to the score, but only the player's refresh the board.
    ScoringManager::IncreaseScore(_BallPower);
    if (_IsIA || !actualLevel || !actualLevel->m_IaScoreBoard) return;
    actualLevel->m_IaScoreBoard->UpdateScoreBoard(ScoringManager::CurrentScore());
}

}  // namespace game
