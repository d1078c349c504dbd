/*
 * Gathers the key constants in one array that callers can walk, for example to look for each ID in
 * a table. The list is kept by hand: a key added to the header compiles and works without being
 * here, but a check based on All() would then miss it.
 */
#include "game/presentation/LocKeys.h"

#include <array>

namespace game::LocKeys {

// The array is static, so the returned span stays valid after the call. Its length is deduced from
// the entries, so adding a key needs no count to change.
std::span<const std::string_view> All() {
    static constexpr std::array kAll{
        kGenericGameTitle,
        kMenuTapToPlay,
        kSettingsTitle,
        kSettingsVibration,
        kSettingsSound,
        kSettingsPrivacy,
        kSettingsQuality,
        kQualityAuto,
        kQualityVeryLow,
        kQualityLow,
        kQualityMedium,
        kQualityHigh,
        kQualityVeryHigh,
        kQualityUltra,
        kGenericOk,
        kMatchmakingSearching,
        kLoseOpponentWins,
        kGenericLevel,
        kUpgradesBalls,
        kUpgradesGetMoreBalls,
        kGenericFree,
        kMenuAuto,
        kProfileCountry,
        kTutorialDragToAim,
        kBoostFreezeAI,
        kWinLevelComplete,
        kGenericContinue,
        kLoseDefeat,
        kGenericRetry,
        kWinScore,
        kWinBest,
        kGiftUnlock,
        kBonusLevelTitle,
        kBonusLevelDescription,
        kBonusLevelPlayFree,
        kGenericPlay,
        kGenericNoThanks,
        kSkinUnlockedNewBallUnlocked,
        kSkinUnlockedNewGift,
        kSkinUnlockedSkinUnlocked,
        kGenericLoading,
        kGenericClaim,
        kUpgradesBallCount,
        kUpgradesBallSpeed,
        kUpgradesOfflineEarnings,
        kOfflineWelcomeBack,
        kOfflineEarnedWhileAway,
        kSkinProgressionCollected,
        kSkinProgressionUncollected,
        kShopTitle,
        kShopCannons,
        kShopBalls,
        kShopNotEnoughCoins,
        kShopEquipped,
        kShopUse,
    };
    return kAll;
}

}  // namespace game::LocKeys
