/*
 * Sets up a level's field and runs its variations. Initialisation settles which gate container is
 * used, applies the zoning ground, groups the gates into rows by height and hides what is to
 * appear later. GameStart then turns on a variation, picked by the level manager's force switches
 * or by varietyChoosen. The variations work on the rows and lists that Initialisation filled, so
 * it has to run first. OnLevelComplete and UpdateCoinScore serve the score board.
 */
#include "game/match/Level.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/ShapeRenderer.h"
#include "game/common/Layers.h"
#include "game/common/Seams.h"
#include "game/field/DestructibleObstacle.h"
#include "game/field/Destructor.h"
#include "game/field/Moving.h"
#include "game/field/Multiplicator.h"
#include "game/match/GameManager.h"
#include "game/match/LevelManager.h"
#include "game/match/LevelScoreBoard.h"
#include "game/match/PrefAndConst.h"
#include "game/match/RemoteConfigLoader.h"
#include "game/match/ZoningManager.h"
#include "sdk/Sdk.h"

namespace game {

namespace {

constexpr float kRowQueryWidth = 10.0f;
constexpr float kRowQueryHeight = 0.1f;
constexpr float kDestructorWaitMin = 5.0f;
constexpr float kDestructorWaitMax = 15.0f;

GameManager* Game() {
    return GameManager::instance().get();
}

PrefAndConst* Pref() {
    GameManager* gm = Game();
    return gm ? gm->prefScript.get() : nullptr;
}

struct Box2 {
    engine::Vector2 min, max;
    bool Contains(engine::Vector3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// World bounds of a box collider: its four corners through the transform.
Box2 WorldBounds(const engine::BoxCollider2D& box) {
    const engine::Vector2 half = box.size() * 0.5f;
    const engine::Vector2 c = box.offset();
    // Starts inside out, so the first corner replaces all four sides.
    Box2 b{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    // All four corners are needed because the box may be turned: a unit square turned by 45
    // degrees spans about 1.41 each way.
    for (float sx : {-1.0f, 1.0f}) {
        for (float sy : {-1.0f, 1.0f}) {
            engine::Vector3 w =
                box.transform().TransformPoint({c.x + sx * half.x, c.y + sy * half.y, 0});
            b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y)};
            b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y)};
        }
    }
    return b;
}

}  // namespace

float RoundHeight(float y) {
    // Heights are compared for equality later, so small differences within a row have to vanish:
    // 1.2301 and 1.2349 both become 1.23, while 1.236 becomes 1.24.
    return engine::Mathf::RoundToEven(y * 100.0f) / 100.0f;
}

LevelManager* Level::Manager() const {
    GameManager* gm = Game();
    if (gm && gm->levelManager) return gm->levelManager.get();
    return LevelManager::Instance();
}

void Level::Initialisation() {
    // This comes first because the row building below reads multiplicatorContainer, which this
    // call may replace.
    ChooseGateContainer();
    ApplyZoningGround();

    if (m_IaScoreBoard) m_IaScoreBoard->gameObject().SetActive(false);
    for (auto& confetti : m_Confettis)
        if (confetti) confetti->SetActive(false);

    allLinesMultiplicator.clear();
    if (multiplicatorContainer) {
        // The container has to be active before BuildRows, whose search does not ask for inactive
        // gates.
        multiplicatorContainer->gameObject().SetActive(true);
        PrefAndConst* pref = Pref();
        // A missing or zero mask falls back to the gates' own layer.
        const uint32_t mask = pref && pref->multiLayer ? pref->multiLayer : LayerBit(kLayerMulti);
        allLinesMultiplicator = BuildRows(*multiplicatorContainer, mask);
    } else {
        engine::Log::Warning("Level '" + gameObject().name() + "' has no gate container");
    }

    allObstacle.clear();
    if (obstacleContainer) {
        for (auto* r :
             obstacleContainer->gameObject().GetComponentsInChildren<engine::ShapeRenderer>())
            allObstacle.emplace_back(r);
    }
    GameManager* gm = Game();
    PrefAndConst* pref = Pref();
    if (gm && gm->isBonusLevel && pref && pref->bonusLevelMaterial) {
        for (auto& r : allObstacle) r->SetSharedMaterial(pref->bonusLevelMaterial);
    }

    // A gate found by two rows is set up once: a second Initialisation would take the hidden
    // scale as its base scale and the gate would never show again.
    std::unordered_set<const Multiplicator*> done;
    for (auto& line : allLinesMultiplicator) {
        for (auto& gate : line.multiplicators) {
            if (!gate || !done.insert(gate.get()).second) continue;
            gate->Initialisation();
            gate->DeactivateMultiplicator(true);
        }
    }

    allDestructors.clear();
    if (destructorContainer) {
        // The argument includes inactive destructors. The loop below switches them off, so a
        // second setup would miss them without it.
        for (auto* d : destructorContainer->gameObject().GetComponentsInChildren<Destructor>(true))
            allDestructors.emplace_back(d);
    }
    for (auto& d : allDestructors) d->gameObject().SetActive(false);

    if (destructibleContainer) {
        for (engine::Transform* child : destructibleContainer->children())
            child->gameObject().SetActive(false);
    }
}

void Level::ChooseGateContainer() {
    LevelManager* lm = Manager();
    // Variety 3 is the one GameStart reports as the big gates, so both places have to agree on the
    // number.
    const bool big = lm && (lm->forceBigMulti || lm->varietyChoosen == 3);
    engine::Ref<engine::Transform> removed =
        big ? multiplicatorContainer : bigMultiplicatorContainer;
    if (big) {
        if (!bigMultiplicatorContainer)
            engine::Log::Warning("Level '" + gameObject().name() +
                                 "' has no big gate container; keeping its normal gates");
        else
            multiplicatorContainer = bigMultiplicatorContainer;
    }
    // When big gates are wanted but missing, removed is the container still in use, and the
    // comparison saves it. The same holds on a repeated call, when both references already name
    // the big container.
    if (removed && removed != multiplicatorContainer) {
        // At once: the row query below must not find its gates.
        scene().DestroyImmediate(&removed->gameObject());
    }
    if (!big) bigMultiplicatorContainer.reset();
}

void Level::ApplyZoningGround() {
    if (!RemoteConfigLoader::RemoteSettings().zoningSystem || !skin) return;
    auto materials = skin->sharedMaterials();
    if (materials.size() < 4) {
        engine::Log::Warning("Level '" + gameObject().name() + "': the skin has " +
                             std::to_string(materials.size()) +
                             " materials, the zoning needs 4; ground left as is");
        return;
    }
    ZoningManager* zoning = ZoningManager::Instance();
    if (!zoning) return;
    auto ground = zoning->GetGroundMaterial();
    if (!ground) return;
    // Slots 1 to 3 take the ground material and slot 0 keeps its own, which is why four materials
    // are needed.
    for (size_t i = 1; i <= 3; ++i) materials[i] = ground;
    skin->SetSharedMaterials(std::move(materials));
    // The layers take their materials from the skin by slot, so they would keep the old ground
    // without this call.
    RefreshSkinLayers();
}

void Level::RefreshSkinLayers() {
    if (!skin) return;
    const auto& materials = skin->sharedMaterials();
    for (auto& layer : skinLayers) {
        if (!layer.renderer || layer.slot < 0 || layer.slot >= static_cast<int>(materials.size()))
            continue;
        layer.renderer->SetSharedMaterial(materials[static_cast<size_t>(layer.slot)]);
    }
}

// Collects the distinct rounded heights first, then asks the physics which gates lie at each.
// Gates at 3.001, 1 and 3 give two rows, at 1 and 3, lowest first.
std::vector<MultiplicatorLine> Level::BuildRows(engine::Transform& container, uint32_t layerMask) {
    std::vector<float> heights;
    for (auto* gate : container.gameObject().GetComponentsInChildren<Multiplicator>()) {
        const float h = RoundHeight(gate->transform().position().y);
        if (std::find(heights.begin(), heights.end(), h) == heights.end()) heights.push_back(h);
    }
    std::sort(heights.begin(), heights.end());

    auto& physics = container.scene().GetSystem<engine::Physics2D>();
    // Gates may have been moved or switched on since the last physics step; the query has to see
    // them where they are now.
    physics.SyncTransforms();
    std::vector<MultiplicatorLine> rows;
    for (float h : heights) {
        std::vector<engine::Ref<Multiplicator>> gates;
        // A collider that reaches into the boxes of two heights puts its gate into both rows.
        // Initialisation and RemoveCoveredGates both allow for such duplicates.
        for (auto* collider :
             physics.OverlapBox({0, h}, {kRowQueryWidth, kRowQueryHeight}, 0.0f, layerMask)) {
            auto* gate = collider->GetComponent<Multiplicator>();
            // The collider may sit on a child of the gate.
            if (!gate) gate = collider->GetComponentInParent<Multiplicator>();
            if (gate) gates.emplace_back(gate);
        }
        rows.emplace_back(std::move(gates), h);
    }
    return rows;
}

void Level::GameStart() {
    GameManager* gm = Game();
    if (!gm || !gm->newLD) return;
    LevelManager* lm = Manager();
    // A force switch overrules varietyChoosen, and several can act together. Big gates need
    // nothing here, since ChooseGateContainer has already put them in place. Forced variations
    // send no event.
    if (lm && (lm->forceSpike || lm->forceDestructible || lm->forceBigMulti ||
               lm->forceMovingMulti || lm->forceRound)) {
        if (lm->forceSpike) m_destructorLoop = StartSequence(DestructorLoop());
        if (lm->forceDestructible) AvtivateDestructibles();
        if (lm->forceMovingMulti) ActivateMovingMulti();
        return;
    }
    const char* event = nullptr;
    // Without a level manager the value is -1, which starts no variation and sends no event.
    switch (lm ? lm->varietyChoosen : -1) {
        case 0:
            m_destructorLoop = StartSequence(DestructorLoop());
            event = "Destructor LD";
            break;
        case 1:
            AvtivateDestructibles();
            event = "Destructible LD";
            break;
        case 2:
            ActivateMovingMulti();
            event = "MovingMulti LD";
            break;
        case 3:
            event = "BigMulti LD";
            break;
        case 4:
            event = "Round LD";
            break;
        default:
            break;
    }
    if (event) sdk::Sdk::Get(scene()).CustomEvent(event);
}

engine::Sequence Level::DestructorLoop() {
    // gameOn is looked at only between waits, so the loop may end up to 15 seconds after the
    // match.
    while (Game() && Game()->gameOn) {
        const float wait = random().Range(kDestructorWaitMin, kDestructorWaitMax);
        // The upper end is left out, as in the index draw below, so this gives one or two.
        const int count = random().Range(1, 3);
        for (auto& d : allDestructors)
            if (d && d->gameObject().activeInHierarchy()) d->DeactivateDestru();
        for (int i = 0; i < count && !allDestructors.empty(); ++i) {
            // The same destructor can be drawn twice, so a count of two may bring out only one.
            const int pick = random().Range(0, static_cast<int>(allDestructors.size()));
            auto& d = allDestructors[static_cast<size_t>(pick)];
            if (!d) continue;
            d->ActivateDestru();
            // Drawn every time so the random sequence does not depend on what is already moving.
            const bool slide = random().Range(0, 2) == 1;
            // Moving is added at most once and not taken off here, so a destructor that got it
            // still has it in later rounds.
            if (slide && !d->GetComponent<Moving>()) d->gameObject().AddComponent<Moving>();
        }
        co_await engine::Wait(wait);
    }
}

void Level::AvtivateDestructibles() {
    if (!destructibleContainer || destructibleContainer->childCount() == 0) return;
    const std::vector<engine::Transform*> blocks = destructibleContainer->children();
    // One to four draws, with repeats allowed: four draws may open fewer than four blocks.
    const int count = random().Range(1, 5);
    for (int i = 0; i < count; ++i) {
        engine::Transform* block =
            blocks[static_cast<size_t>(random().Range(0, static_cast<int>(blocks.size())))];
        block->gameObject().SetActive(true);
        // A gate standing inside the opened block is taken out of play.
        RemoveCoveredGates(block->gameObject());
    }
}

void Level::RemoveCoveredGates(engine::GameObject& obstacle) {
    auto* block = obstacle.GetComponent<DestructibleObstacle>();
    if (!block || !block->colid) return;
    const Box2 bounds = WorldBounds(*block->colid);
    std::vector<engine::Ref<Multiplicator>> covered;
    for (auto& line : allLinesMultiplicator) {
        std::vector<engine::Ref<Multiplicator>> kept;
        for (auto& gate : line.multiplicators) {
            // The gate's position decides, not its outline: a gate that only reaches into the
            // block with its edge stays.
            if (gate && bounds.Contains(gate->transform().position())) {
                // A gate can stand in two rows; listing it once means it is destroyed once.
                if (std::find(covered.begin(), covered.end(), gate) == covered.end())
                    covered.push_back(gate);
            } else {
                kept.push_back(gate);
            }
        }
        line.multiplicators = std::move(kept);
    }
    // Destroyed only after the rows have let go of them, so no row still lists a gate that is
    // going away.
    for (auto& gate : covered) scene().Destroy(&gate->gameObject());
}

void Level::ActivateMovingMulti() {
    // Only raises the flag; GameManager::RestartForGame lowers it again before the next match.
    if (GameManager* gm = Game()) gm->movingMulti = true;
}

void Level::OnLevelComplete() {
    GameManager* gm = Game();
    if (!gm || !gm->leaderboard || gm->isBonusLevel) return;
    for (auto& confetti : m_Confettis)
        if (confetti) confetti->SetActive(true);
    if (m_IaScoreBoard) m_IaScoreBoard->Show();
}

void Level::UpdateCoinScore() {
    if (!m_IaScoreBoard) return;
    int gains = 0;
    // When a source of level gains is set, its number is used and nothing is worked out here.
    if (const ILevelGains* source = Seams::Current().levelGains.get()) {
        gains = source->GetGains();
    } else if (GameManager* gm = Game()) {
        // The wheel's gain before any multiplier: the win's coins, or the bonus payout so far.
        const PrefAndConst* pref = gm->prefScript.get();
        const float win = pref ? static_cast<float>(pref->winGains) : 0.0f;
        if (gm->isBonusLevel) {
            // The same product as the bonus payout in GameManager::WinSequence, also rounded up; a
            // change to one needs the same change in the other, or the board and the payout
            // differ.
            const float base = RemoteConfigLoader::RemoteBonusLevel().percentWinCoinValue * win *
                               static_cast<float>(gm->collected);
            gains = engine::Mathf::CeilToInt(base);
        } else {
            gains = engine::Mathf::CeilToInt(win);
        }
    }
    m_IaScoreBoard->UpdateScoreBoard(gains);
}

}  // namespace game
