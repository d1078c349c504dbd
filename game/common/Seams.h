#pragma once
// The small interfaces through which parts of the game read what other parts (or later features)
// provide. The scene assembly injects them into the current scene's Seams; a part finds null
// where nothing was injected and falls back to its own default.
//
//     game::Seams::Current().levelGains = std::make_shared<MyGains>();
#include <memory>

#include "game/common/GameContext.h"

namespace game {

// The incremental upgrades' values the cannons and the controller read (only with the remote
// `incremental` switch on).
class IUpgradeValues {
public:
    virtual ~IUpgradeValues() = default;
    virtual float BallCountValue() const = 0;  // balls per volley bought so far
    virtual float BallCountMax() const = 0;    // the ball-count upgrade's last value
    virtual float BallSpeedValue() const = 0;  // ball speed of the current speed upgrade
};

// The coins a won level pays, when something else than the level's own rule decides it.
class ILevelGains {
public:
    virtual ~ILevelGains() = default;
    virtual int GetGains() const = 0;
};

// What the shop buttons need from the game: its remote switches and the cross-promotion.
class IShopSwitches {
public:
    virtual ~IShopSwitches() = default;
    virtual bool CrossPromoOn() const = 0;
    virtual bool SkinShopOn() const = 0;
    virtual void SetCrossPromo(bool show) = 0;
};

// The remote economic multiplier applied to trade prices.
class IEconomy {
public:
    virtual ~IEconomy() = default;
    virtual float EconomicMultiplier() const = 0;
};

// The seams of one scene (a class-wide block of its GameContext).
struct Seams {
    std::shared_ptr<IUpgradeValues> upgrades;
    std::shared_ptr<ILevelGains> levelGains;
    std::shared_ptr<IShopSwitches> shop;
    std::shared_ptr<IEconomy> economy;

    static Seams& Current() { return ClassWide<Seams>(); }
};

}  // namespace game
