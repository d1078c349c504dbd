/*
 * Turns the "WinMenu" JSON asset into a tuning the win menu can run with. Load falls back to the
 * built-in values when there is no JSON; otherwise FromJson writes the fields over those values
 * and finishes with Validate. Validate replaces or adjusts bad wheel values one by one, with a
 * warning for each kind of repair, so one wrong number does not discard the rest of the asset.
 */
#include "game/progression/WinMenuTuning.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/serial/JsonFields.h"
#include "engine/storage/Resources.h"

namespace game {

WinMenuTuning WinMenuTuning::Load(const engine::Resources& resources) {
    auto json = resources.LoadJson("WinMenu");
    if (!json) {
        engine::Log::Warning("WinMenu: resource missing or unreadable; built-in values used");
        return {};
    }
    return FromJson(*json);
}

WinMenuTuning WinMenuTuning::FromJson(const nlohmann::json& json) {
    WinMenuTuning t;
    engine::JsonReader r(json, "WinMenu");
    r.Object("wheel", [&](engine::JsonReader& w) {
        w.Field("maxAngle", t.maxAngle);
        w.Field("tweenTimeGame", t.tweenTimeGame);
        w.Field("tweenGainText", t.tweenGainText);
        w.Field("tweenScaleMultiplierTime", t.tweenScaleMultiplierTime);
        w.Field("tweenScaleValue", t.tweenScaleValue);
        w.Objects("angleLimits", t.angleLimits, [](engine::JsonReader& e, SectorTuning& s) {
            e.Field("angle", s.angle);
            e.Field("gain", s.gain);
        });
    });
    r.Object("gift", [&](engine::JsonReader& g) {
        g.Field("label", t.giftLabel);
        g.Field("category", t.giftCategory);
        g.Field("successLabel", t.successLabel);
        g.Field("unCollectedSprite", t.bar.unCollectedSprite);
        g.Field("baseSprite", t.bar.baseSprite);
        g.Field("unCollectedText", t.bar.unCollectedText);
        g.Field("collectedText", t.bar.collectedText);
    });
    t.Validate();
    return t;
}

// The order matters: an empty list is filled first so the later steps have sectors to work on, and
// thresholds are clamped before sorting so the order is judged on their final values.
void WinMenuTuning::Validate() {
    if (angleLimits.empty()) {
        engine::Log::Warning("WinMenu: the wheel has no sectors; using the built-in ones");
        angleLimits = WinMenuTuning().angleLimits;
    }
    for (auto& sector : angleLimits) {
        // The upper bound of 0.99 keeps every threshold below 1: 1.5 becomes 0.99, and -0.2
        // becomes 0.
        const float clamped = std::clamp(sector.angle, 0.0f, 0.99f);
        if (clamped != sector.angle) {
            engine::Log::Warning("WinMenu: a sector threshold of " + std::to_string(sector.angle) +
                                 " is outside [0, 1); clamped");
            sector.angle = clamped;
        }
    }
    // Strictly greater, as the standard sort functions require, so two equal thresholds count as
    // already in order. The stable sort keeps such equals as listed, while 0.17, 0.75, 0.45
    // becomes 0.75, 0.45, 0.17.
    const auto wider = [](const SectorTuning& a, const SectorTuning& b) {
        return a.angle > b.angle;
    };
    if (!std::is_sorted(angleLimits.begin(), angleLimits.end(), wider)) {
        engine::Log::Warning("WinMenu: the sectors are not listed from the widest down; sorted");
        std::stable_sort(angleLimits.begin(), angleLimits.end(), wider);
    }
    // Written as a negated comparison so that a NaN fails it too; 0.05 itself is also replaced.
    if (!(tweenTimeGame > 0.05f)) {
        engine::Log::Warning("WinMenu: tweenTimeGame must be above 0.05 s; using 1.2");
        tweenTimeGame = 1.2f;
    }
    // The same negated form: 90 is accepted, while 0, 91 and NaN all give 60.
    if (!(maxAngle > 0 && maxAngle <= 90)) {
        engine::Log::Warning("WinMenu: maxAngle must be in (0, 90]; using 60");
        maxAngle = 60;
    }
}

}  // namespace game
