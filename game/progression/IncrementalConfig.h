#pragma once
// Designer data of one upgrade kind: how its value and price grow with the level, when a video
// grants the next level, and how its button looks. Shipped as JSON under
// assets/Resources/Incremental/; the offline-earnings kind adds the fields of
// IncrementalOfflineEarningsConfig.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Math.h"
#include "game/progression/EIncrementalType.h"

namespace engine {
class JsonReader;
class Resources;
}  // namespace engine

namespace game {

struct IncrementalViewConfig {
    engine::Color color = engine::Color::white();        // button background
    engine::Color shadowColor = engine::Color::black();  // button shadow
    std::string title;                                   // localisation key of the name
    std::string icon;                                    // sprite name ("icon/balls")
};

class IncrementalConfig {
public:
    virtual ~IncrementalConfig() = default;

    EIncrementalType type = EIncrementalType::BALLSCOUNT;
    int maxLevel = 1;  // levels in one value cycle, at least 1
    float startValue = 0;
    float maxValue = 1;  // end of a cycle, and what each finished cycle adds
    engine::AnimationCurve valueCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    int startPrice = 0;
    float incrementalPriceFactor = 1;  // exponent of the level in the price
    int rvStep = 0;                    // every multiple of it comes from a video; 0: none
    IncrementalViewConfig viewConfig;

    // Reads the fields present in `reader`; "type" is the enumeration name or its number. A
    // number out of its range (maxLevel from 1, no negative price or step, a value that fits
    // the kind) is clamped into it with one warning naming the field.
    virtual void Read(engine::JsonReader& reader);

    // The asset `name` ("Incremental/BallsCount"): an IncrementalOfflineEarningsConfig when its
    // type is OFFLINEEARNINGS. Null, logged, when it is missing or is not an object.
    static std::shared_ptr<IncrementalConfig> Load(const engine::Resources& resources,
                                                   std::string_view name);
};

}  // namespace game
