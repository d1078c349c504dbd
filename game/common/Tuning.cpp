/*
 * Builds the game's tuning values from built-in defaults overlaid with a JSON resource. Load
 * fetches the resource and passes it to FromJson, which starts from a default Tuning and lets each
 * section overwrite the fields it names. Scalars are therefore merged one by one, while the tier
 * and color tables are replaced whole or not at all. The result is returned by value and keeps no
 * link to the JSON.
 */
#include "game/common/Tuning.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/serial/JsonFields.h"
#include "engine/storage/Resources.h"

namespace game {

namespace {

// Reads the enum as its number, with the present value as the fallback. LightBlue is the upper
// bound, so a ColorName added after it cannot be read until this limit is raised.
void ReadColorName(engine::JsonReader& r, const char* name, ColorName& out) {
    int v = static_cast<int>(out);
    if (r.Field(name, v, 0, static_cast<int>(ColorName::LightBlue)))
        out = static_cast<ColorName>(v);
}

void ReadPose(engine::JsonReader& r, const char* name, CameraPose& pose) {
    r.Object(name, [&](engine::JsonReader& p) {
        p.Field("position", pose.position);
        p.Field("rotation", pose.rotation);
        // Stays short of 180 degrees, where the tangent of the half angle used in a perspective
        // projection has no finite value.
        p.Field("fov", pose.fov, 1.0f, 179.0f);
    });
}

void ReadPrefAndConst(engine::JsonReader& p, Tuning& t) {
    p.Field("anglePerBall", t.anglePerBall, 0.0f, 90.0f);
    p.Field("addedSpeedToBall", t.addedSpeedToBall, 0.0f, 50.0f);
    p.Field("TimeAddedSpeed", t.TimeAddedSpeed, 0.0f, 10.0f);
    p.Field("ballDecal", t.ballDecal, 0.0f, 2.0f);
    p.Field("securityTime", t.securityTime, 0.0f, 10.0f);
    p.Field("defaulFixedDeltaTime", t.defaulFixedDeltaTime, 0.002f, 0.1f);
    p.Field("maxBallsPerPlayer", t.maxBallsPerPlayer, 1, 5000);
    p.Field("maxBallsIA", t.maxBallsIA, 1, 5000);
    p.Field("addBallEveryLevelIA", t.addBallEveryLevelIA, 1, 100000);
    p.Field("directionCheckNumber", t.directionCheckNumber, 1, 100);
    // Collected aside so that a table that is too short never touches the built-in one.
    std::vector<TierTuning> tiers;
    p.Elements("tiers", [&](engine::JsonReader& e, size_t) {
        // Starts from TierTuning's own defaults, not from the built-in row at the same position,
        // so an entry should name all its fields.
        TierTuning tier;
        e.Field("ballAdded", tier.ballAdded, 0, 99);
        e.Field("color", tier.color);
        ReadColorName(e, "ballColor", tier.ballColor);
        tiers.push_back(tier);
    });
    // Five or more tiers are all kept. One to four are refused with a warning, while a missing or
    // empty list keeps the built-in table silently.
    if (tiers.size() >= 5)
        t.tiers = std::move(tiers);
    else if (!tiers.empty())
        engine::Log::Warning("Tuning: the gate table needs five tiers; the built-in one is used");
    std::vector<std::pair<ColorName, engine::Color>> colors;
    p.Elements("colors", [&](engine::JsonReader& e, size_t) {
        // Fallbacks for an incomplete entry: without a name it counts as Blue, without a color it
        // is white.
        ColorName name = ColorName::Blue;
        engine::Color color = engine::Color::white();
        ReadColorName(e, "colorName", name);
        e.Field("normalColor", color);
        colors.emplace_back(name, color);
    });
    // A single entry is enough to replace the whole table; built-in colors that the file leaves
    // out are not merged back.
    if (!colors.empty()) t.colors = std::move(colors);
}

}  // namespace

// Fills the two tables that both loading paths fall back on. Each tier's color is the same
// constant that the color table holds under that tier's ballColor, so change a shade here and both
// follow.
Tuning::Tuning() {
    using engine::Color;
    const Color cyan = Color::FromBytes(0x3D, 0xE0, 0xFF),
                green = Color::FromBytes(0x4C, 0xD9, 0x64),
                gold = Color::FromBytes(0xFF, 0xC8, 0x3D),
                orange = Color::FromBytes(0xFF, 0x8A, 0x3D),
                purple = Color::FromBytes(0x9B, 0x5D, 0xE5),
                blue = Color::FromBytes(0x3D, 0x7B, 0xFF), red = Color::FromBytes(0xFF, 0x4D, 0x5E);
    // Five rows, the minimum that ReadPrefAndConst also asks of a file.
    tiers = {{1, cyan, ColorName::LightBlue},
             {2, green, ColorName::Green},
             {3, gold, ColorName::Yellow},
             {4, orange, ColorName::Orange},
             {9, purple, ColorName::Purple}};
    colors = {{ColorName::Blue, blue},     {ColorName::Red, red},     {ColorName::Orange, orange},
              {ColorName::Yellow, gold},   {ColorName::Green, green}, {ColorName::Purple, purple},
              {ColorName::LightBlue, cyan}};
}

// Never fails: without a usable resource it logs a warning and returns the defaults.
Tuning Tuning::Load(const engine::Resources& resources) {
    Tuning t;
    auto json = resources.LoadJson("Tuning");
    if (!json) {
        engine::Log::Warning(
            "Tuning: resource \"Tuning\" missing or unreadable; built-in values used");
        return t;
    }
    return FromJson(*json);
}

// A partial file is fine. {"cannon": {"angleMax": 120}} gives angleMax 89, the top of its range,
// and leaves everything else built in.
Tuning Tuning::FromJson(const nlohmann::json& json) {
    Tuning t;
    engine::JsonReader r(json, "Tuning");
    r.Object("prefAndConst", [&](engine::JsonReader& p) { ReadPrefAndConst(p, t); });
    r.Object("gameManager", [&](engine::JsonReader& g) {
        g.Field("packRV", t.packRV);
        g.Field("cylinder", t.cylinder);
        g.Field("enemySelection", t.enemySelection);
        g.Field("middleGameTime", t.middleGameTime, 0.0f, 600.0f);
    });
    r.Object("cannon", [&](engine::JsonReader& c) {
        // Kept under 90 degrees, so the cannon cannot turn fully sideways.
        c.Field("angleMax", t.angleMax, 0.0f, 89.0f);
        c.Field("rotateSpeed", t.rotateSpeed, 0.0f, 100.0f);
        c.Field("pushPower", t.pushPower, 0.0f, 1.0f);
        c.Field("aiPushPower", t.aiPushPower, 0.0f, 1.0f);
    });
    r.Object("levelManager", [&](engine::JsonReader& l) {
        // The range is symmetric because the sign gives the direction of rotation.
        l.Field("cylindRotationSpeed", t.cylindRotationSpeed, -3600.0f, 3600.0f);
    });
    r.Object("coin", [&](engine::JsonReader& c) {
        c.Field("rotationSpeed", t.coinRotationSpeed, -3600.0f, 3600.0f);
    });
    r.Object("ball",
             [&](engine::JsonReader& b) { b.Field("scorePower", t.ballScorePower, 0, 1000000); });
    r.Object("bonusCoins", [&](engine::JsonReader& b) {
        // Spacing has a positive minimum, so dividing a size by it stays finite: at most 50 / 0.05
        // = 1000 steps per axis.
        b.Field("spaceBetweenX", t.coinSpaceX, 0.05f, 10.0f);
        b.Field("spaceBetweenY", t.coinSpaceY, 0.05f, 10.0f);
        b.Field("xSize", t.coinXSize, 0.0f, 50.0f);
        b.Field("ySize", t.coinYSize, 0.0f, 50.0f);
        b.Field("random", t.coinRandom);
        b.Field("rotation", t.coinRotation);
        b.Field("origin", t.coinOrigin);
    });
    // The two poses are read independently; a file may adjust just one, or just its fov.
    r.Object("camera", [&](engine::JsonReader& c) {
        ReadPose(c, "menu", t.menuPose);
        ReadPose(c, "match", t.matchPose);
    });
    return t;
}

}  // namespace game
