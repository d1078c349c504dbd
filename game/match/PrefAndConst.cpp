/*
 * Holds the values a match is tuned by: ball colours, prices and gains, gate weights, the ball
 * limit and the opponents' names. Initialisation fills them from the remote balancing and the
 * colour table, then follows the quality level, which sets the ball limit and the ball pool. It
 * must run before balls or effects are coloured, because the colour lookup is empty until then.
 * The remaining methods are helpers for aiming, touch checks, opponents and colours that read
 * these tables.
 */
#include "game/match/PrefAndConst.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PoolManager.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/EventSystem.h"
#include "game/field/Ball.h"
#include "game/field/Player.h"
#include "game/match/GameManager.h"
#include "game/match/RemoteConfigLoader.h"
#include "game/presentation/BallSkin.h"
#include "game/quality/AutoQuality.h"
#include "game/quality/GameplayDeviceParameterData.h"

namespace game {

namespace {

// Repeated names are kept. GetRandomIdentity draws by position, so a name listed twice, such as
// "Leo", comes up twice as often as one listed once.
std::vector<std::string> OpponentNames() {
    std::vector<std::string> names = {
        // Given names.
        "Liam", "Emma", "Noah", "Olivia", "Leo", "Nina", "Ethan", "Chloe", "Mateo", "Zoe",
        // Common surnames and short given names.
        "Smith", "Johnson", "William", "Jones", "Brown", "Davis", "Miller", "Wilson", "Moore",
        "Taylor", "Anderson", "Thom", "Jackson", "White", "Harry", "Hall", "Allen", "Young",
        "Hermandez", "King", "Wright", "Lopez", "Hull", "Scott", "Green", "Adams", "Baker",
        "Gonzales", "Nelson", "Carter", "Stewart", "Sanchez", "Morris", "Roger", "Reed", "Cook",
        "Morgan", "Bell", "Murphy", "Rivera",
        // Given names and handles ("Leo" again).
        "Sofia", "Max", "Ivy", "Kenji", "Aria", "PixelPete", "Nova", "Felix", "Luna", "Rafa",
        "Maya", "Jin", "Elsa", "Theo", "Iris", "Diego", "Sami", "Kai", "Lena", "Oscar", "ZigZag",
        "BlitzKid", "Momo", "Ruby", "Axel", "Clara", "Tomi", "Nadia", "Vik", "Pablo", "Hana",
        "Ravi", "Juno", "Marco", "Elif", "Bo", "Quinn", "Ines", "Tariq", "Frida", "NoobMaster",
        "Ace", "Leo",
        // Short nicknames.
        "Bingo", "Darling", "Micro", "Spud", "Dumdum", "Answer", "Candy", "Mac", "Tiger", "Slayer",
        "Queen Bee", "Diamond", "Pig", "Smasher", "Captain", "Genius", "Pig", "Berry", "Growl",
        "Special", "Micro", "Petit", "Cloud", "Ripper", "Mitzi", "Grouch", "Wheels", "Sassy",
        "Stout", "Sugar", "Dapper", "Daddy", "Dizzy", "Rebel", "Captain", "Little", "Chuck",
        "Mistletoe", "Baldy",
        // Compound fantasy names.
        "Panthermal", "Knighttime", "Cheatah", "Dinomite", "SteelDots", "CluelessJuvenile ",
        "CandyDuckling", "DroopyAlmond", "AngerBall", "RichT-Rex", "Lemurmur", "Griffinished",
        "Piagnome", "Salamantis", "WhiteYak", "DiscreteSloth", "CharmingWitch", "CorruptQuail",
        "MemoryWhelp", "NinjaKnight", "Flamingoal", "Brassassin", "Sha-Doh", "Wolferal",
        "FactWeasel", "PerfectToffee", "LoveValkyrie", "AwkwardVillain", "ClassicMallard",
        "WindCookie", "Wrathhog", "Camperor", "Diwrecktor", "Stoutlaw", "ExpertRaider",
        "PerkyKingfisher", "StylishToffee", "DreamDevil", "CheatingFerret", "BronzeNestling"};
    const char* doubled[] = {"Grampaladin", "Chosenpai",      "GiantPandamonium", "Recyclops",
                             "PaleManatee", "CrookedSwallow", "FamilyHamster",    "FastMantis",
                             "CruelDaemon", "StormFairy"};
    // Adds the ten names two times over, giving each of them double weight in the draw.
    for (int round = 0; round < 2; ++round)
        for (const char* n : doubled) names.emplace_back(n);
    for (const char* n : {"Wolfire", "Crocodino", "Typogre", "Spaladin", "EvilNightingale",
                          "SwampBlossom", "InnocentBullfrog"})
        names.emplace_back(n);
    return names;
}

}  // namespace

PrefAndConst::PrefAndConst() : allPlayerNames(OpponentNames()) {}

// Results are computed from the balancing values and not from the members' old contents, so
// running it again does not multiply prices twice.
void PrefAndConst::Initialisation() {
    CreateColorDatas();
    const auto& b = RemoteConfigLoader::RemoteBalancing();
    // Prices round down and gains round up, both in the player's favour: with a multiplier of 1.5,
    // a price of 25 becomes 37 and a gain of 25 becomes 38.
    priceBall = engine::Mathf::FloorToInt(b.economicMultiplier * static_cast<float>(b.priceBall));
    baseBalls = b.baseBall;
    winGains = engine::Mathf::CeilToInt(b.economicMultiplier * static_cast<float>(b.winGains));

    // A table that is too short is logged and keeps the weights it has; tiers beyond the fifth are
    // left alone too.
    if (mutiplicatorsData.size() < 5) {
        engine::Log::Error("The gate table needs at least five tiers; it has " +
                           std::to_string(mutiplicatorsData.size()));
    } else {
        // Weights are assigned by position, so the table's first five tiers must be in the order
        // x2, x3, x4, x5, x10.
        const int player[5] = {b.multiplicatorx2WeightPlayer, b.multiplicatorx3WeightPlayer,
                               b.multiplicatorx4WeightPlayer, b.multiplicatorx5WeightPlayer,
                               b.multiplicatorx10WeightPlayer};
        const int ia[5] = {b.multiplicatorx2WeightIA, b.multiplicatorx3WeightIA,
                           b.multiplicatorx4WeightIA, b.multiplicatorx5WeightIA,
                           b.multiplicatorx10WeightIA};
        for (size_t i = 0; i < 5; ++i) {
            mutiplicatorsData[i].weightPlayer = player[i];
            mutiplicatorsData[i].weightIA = ia[i];
        }
    }

    // Has to be filled before OnQualityChanged runs below, since that searches this list.
    s_GameplayDeviceParameterDatas() = GameplayDeviceParameterData::LoadAll(scene());
    using Tavory::Analysis::Optimization::AutoQuality;
    // The event reports only later changes, hence the direct call after it for the level already
    // in force.
    m_qualityHandler = engine::ScopedHandler<int>(AutoQuality::qualityChanged(),
                                                  [this](int rank) { OnQualityChanged(rank); });
    // The level in force: a forced level or the check may differ from the device rank.
    OnQualityChanged(AutoQuality::QualityLevel());
}

void PrefAndConst::OnDestroy() {
    // The handler captures this, so it is dropped here, before a later quality change could call
    // into a destroyed component.
    m_qualityHandler.Reset();
}

void PrefAndConst::CreateColorDatas() {
    colorDictionary.clear();
    for (auto& entry : colorOrganizer) {
        // Each colour gets its own clone, because tinting skinMaterial itself would recolour
        // everything that uses it.
        auto material = skinMaterial ? skinMaterial->Clone() : engine::Material::Create();
        material->SetColor(kBallColorProperty, entry.colorData.normalColor);
        material->SetColor(entry.colorData.normalColor);
        // Material and gradient are set before the emplace below, which copies colorData; later
        // edits to the table entry do not reach the dictionary.
        entry.colorData.skinMaterial = material;
        // The colour stays constant along the trail while the alpha falls from 1 at position 0 to
        // 0 at position 1, so it is half transparent midway.
        entry.colorData.trailGradient.SetKeys(
            {{entry.colorData.normalColor, 0.0f}, {entry.colorData.normalColor, 1.0f}},
            {{1.0f, 0.0f}, {0.0f, 1.0f}});
        if (colorDictionary.count(entry.colorName))
            engine::Log::Warning("Colour " + std::to_string(static_cast<int>(entry.colorName)) +
                                 " appears twice in the colour table; the first entry is kept");
        else
            colorDictionary.emplace(entry.colorName, entry.colorData);
    }
}

// The pointer leads into colorDictionary and dies when CreateColorDatas clears it, so use it at
// once and do not keep it. An unknown colour is logged and gives null.
const ColorData* PrefAndConst::FindColor(ColorName color) const {
    auto it = colorDictionary.find(color);
    if (it == colorDictionary.end()) {
        engine::Log::Error("No colour " + std::to_string(static_cast<int>(color)) +
                           " in the colour table");
        return nullptr;
    }
    return &it->second;
}

// The first entry with the rank wins. A rank without an entry leaves the previous ball limit and
// pool in place.
void PrefAndConst::OnQualityChanged(int _QualityRank) {
    for (const auto& data : s_GameplayDeviceParameterDatas()) {
        if (data.qualityLevel == _QualityRank) {
            RefreshGameplayParameters(data);
            return;
        }
    }
}

// The limit is set first because it is also the pool's prewarm size. With prewarming off the pool
// is asked for with 0 balls; without a pool manager only the limit changes.
void PrefAndConst::RefreshGameplayParameters(const GameplayDeviceParameterData& _Data) {
    maxBallsPerPlayer = _Data.maxBallCount;
    if (auto* pool = Tavory::Pattern::PoolManager::Instance())
        pool->CreatePool("Ball", ballPrefab, prewarmBallPool ? maxBallsPerPlayer : 0, false);
}

bool PrefAndConst::IsPointerOverUIObject() const {
    // Asked on the frame of a press: a quick tap may already have closed the control it hit.
    auto* events = scene().FindSystem<engine::ui::EventSystem>();
    // Without an event system the answer is false, so the press counts as one on the field.
    return events && (events->pressBeganOverUI() || events->IsPointerOverGameObject());
}

engine::Vector3 PrefAndConst::GoOnlyForward(const Player& target, engine::Vector3 dir) const {
    // An upward aim is mirrored down for the AI, and a downward one up for the human; the sideways
    // part is kept.
    if ((target.isIA && dir.y > 0) || (!target.isIA && dir.y < 0)) dir.y = -dir.y;
    // Pushes a nearly flat or nearly vertical aim off its axis. It adds one step of 0.1 rather
    // than clamping to 0.25: 0.05 becomes 0.15 and 0.2 becomes 0.3. The result is not normalised
    // again.
    if (std::fabs(dir.y) < 0.25f) dir.y += dir.y >= 0 ? 0.1f : -0.1f;
    if (std::fabs(dir.x) < 0.25f) dir.x += dir.x >= 0 ? 0.1f : -0.1f;
    return dir;
}

// An empty name list gives an empty name, and no flags gives flag 0. Draws come from the scene's
// generator, name before flag, so each call moves its sequence on.
Identity PrefAndConst::GetRandomIdentity() {
    auto& rng = scene().random();
    const int name =
        allPlayerNames.empty() ? -1 : rng.Range(0, static_cast<int>(allPlayerNames.size()));
    const int flag = flagCount > 0 ? rng.Range(0, flagCount) : 0;
    return Identity(name < 0 ? std::string() : allPlayerNames[static_cast<size_t>(name)], flag);
}

void PrefAndConst::ChangeBallColor(Ball& target, ColorName color) {
    // Set before the lookup, so the ball carries the new colour name even if the table lacks it;
    // only its look then stays unchanged.
    target.colorData = color;
    const ColorData* data = FindColor(color);
    if (!data) return;
    // With ballTakeMultiColor off the body keeps its material, but the trail below still takes the
    // colour. Balls of one colour share a single material, so changing it would alter them all.
    if (GameManager::instance() && GameManager::instance()->ballTakeMultiColor) {
        // A ball without a skin object wears the colour on its own body.
        if (auto* skin = target.GetComponentInChildren<BallSkin>())
            skin->ChangeBallColor(data->skinMaterial);
        else if (auto* body = target.GetComponent<engine::ShapeRenderer>())
            body->SetSharedMaterial(data->skinMaterial);
    }
    if (target.trail && target.trail->gameObject().activeInHierarchy())
        target.trail->SetColorGradient(data->trailGradient);
}

void PrefAndConst::ChangeFxBallColor(engine::GameObject& fx, ColorName color) {
    const ColorData* data = FindColor(color);
    auto* particles = fx.GetComponentInChildren<engine::ParticleSystem>(true);
    if (!data || !particles) return;
    // Giving both ends of the start colour range the same value leaves no random spread between
    // particles.
    particles->startColorMin = data->normalColor;
    particles->startColorMax = data->normalColor;
}

}  // namespace game
