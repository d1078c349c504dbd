#pragma once
// What the upgrade manager tells the views: built fresh for each announcement, one entry per
// upgrade kind in the manager's order.
#include "game/progression/EIncrementalType.h"
#include "game/progression/IncrementalConfig.h"

namespace game {

struct IncrementalViewValuesData {
    EIncrementalType type = EIncrementalType::BALLSCOUNT;
    IncrementalViewConfig viewConfig;
};

struct IncrementalUpgradeValuesData {
    EIncrementalType type = EIncrementalType::BALLSCOUNT;
    float price = 0;
    int level = 0;
    bool isRV = false;
    bool interactable = false;
};

}  // namespace game
