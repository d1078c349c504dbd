#pragma once
// The offline-earnings kind: its value is coins per second of absence; an absence earns at
// most the cap, which grows with the level along its own curve.
#include "game/progression/IncrementalConfig.h"

namespace game {

class IncrementalOfflineEarningsConfig final : public IncrementalConfig {
public:
    IncrementalOfflineEarningsConfig() { type = EIncrementalType::OFFLINEEARNINGS; }

    int minOfflineEarningsSeconds = 60;  // shortest absence that earns anything
    int rvFactor = 3;                    // multiplier of the video claim
    int startCapValue = 0;
    int maxCapValue = 0;  // end of a cycle, and what each finished cycle adds
    // Read at whole level positions 0 .. maxLevel-1; the result is divided by maxLevel.
    engine::AnimationCurve capValueCurve;

    void Read(engine::JsonReader& reader) override;
};

}  // namespace game
