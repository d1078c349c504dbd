/*
 * Puts class-wide state back by hand, one owner after another. Classes with a ResetStatics of
 * their own clear themselves, while the remaining shared hooks and data are set to null directly.
 * Nothing registers itself, so a new static has to be added to this list.
 */
#include "game/scene/StaticsReset.h"

#include "game/field/Player.h"
#include "game/framework/Category.h"
#include "game/framework/ShopButton.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/PrefAndConst.h"
#include "game/match/RemoteConfigLoader.h"
#include "game/presentation/HapticManager.h"
#include "game/presentation/LocManager.h"
#include "game/progression/IncrementalManager.h"
#include "game/progression/ScoringManager.h"
#include "game/quality/AutoQuality.h"
#include "game/services/TavoryManager.h"

namespace game {

void ResetGameStatics() {
    GameManager::ResetStatics();
    PrefAndConst::ResetStatics();
    Player::ResetStatics();
    Level::ResetStatics();
    RemoteConfigLoader::ResetStatics();
    TavoryManager::ResetStatics();
    HapticManager::ResetStatics();
    ScoringManager::ResetStatics();
    IncrementalManager::ResetStatics();
    Tavory::Analysis::Optimization::AutoQuality::ResetStatics();
    // No reset method is called for these; null is assigned, so they must be set again before a
    // next game can use them.
    Tavory::Meta::Shop::ShopButton::s_CrossPromoOn = nullptr;
    Tavory::Meta::Shop::ShopButton::s_SkinShopOn = nullptr;
    Tavory::Meta::Shop::ShopButton::s_SetCrossPromo = nullptr;
    Tavory::Meta::Collectibles::Category::s_EconomicMultiplier = nullptr;
    LocManager::_SetLocData(nullptr);
}

}  // namespace game
