/*
 * Names each text ID once as a compile-time constant, which callers pass to LocManager::Get or
 * HasLoc. The compiler checks only the constant's name: an ID with no row in the table still
 * compiles and reads as an empty text at run time. A changed string therefore needs the same
 * change in the table's cell 0. A new key also has to be entered in All().
 */
#pragma once
// The IDs of the localisation table that code asks for, so a typo is a compile error and the
// shipped table can be checked against the list.
#include <span>
#include <string_view>

namespace game::LocKeys {

// Main menu.
inline constexpr std::string_view kGenericGameTitle = "Generic.GameTitle";  // "CANNON CLASH"
inline constexpr std::string_view kMenuTapToPlay = "Menu.TapToPlay";
inline constexpr std::string_view kSettingsTitle = "Settings.Title";
inline constexpr std::string_view kSettingsVibration = "Settings.Vibration";
inline constexpr std::string_view kSettingsSound = "Settings.Sound";
inline constexpr std::string_view kSettingsPrivacy = "Settings.Privacy";
inline constexpr std::string_view kSettingsQuality = "Settings.Quality";
// The quality names run from automatic through the lowest to the highest setting.
inline constexpr std::string_view kQualityAuto = "Quality.Auto";
inline constexpr std::string_view kQualityVeryLow = "Quality.VeryLow";
inline constexpr std::string_view kQualityLow = "Quality.Low";
inline constexpr std::string_view kQualityMedium = "Quality.Medium";
inline constexpr std::string_view kQualityHigh = "Quality.High";
inline constexpr std::string_view kQualityVeryHigh = "Quality.VeryHigh";
inline constexpr std::string_view kQualityUltra = "Quality.Ultra";
// Generic IDs are not tied to the group they are listed in; changing such a row changes every
// place that asks for it.
inline constexpr std::string_view kGenericOk = "Generic.Ok";
inline constexpr std::string_view kMatchmakingSearching = "Matchmaking.Searching";
inline constexpr std::string_view kLoseOpponentWins = "Lose.OpponentWins";
// The caller joins the number on: level 7 gives the text, a space and "7", so the row should hold
// no number or trailing space.
inline constexpr std::string_view kGenericLevel = "Generic.Level";    // before " <level>"
// Here the number comes first, so the row holds only the word that follows it.
inline constexpr std::string_view kUpgradesBalls = "Upgrades.Balls";  // after "<count>"
inline constexpr std::string_view kUpgradesGetMoreBalls = "Upgrades.GetMoreBalls";  // "+1 BALL"
inline constexpr std::string_view kGenericFree = "Generic.Free";
// A separate row from Quality.Auto, so the two can be translated differently.
inline constexpr std::string_view kMenuAuto = "Menu.Auto";
inline constexpr std::string_view kProfileCountry = "Profile.Country";  // title of the flag list
// Match.
inline constexpr std::string_view kTutorialDragToAim = "Tutorial.DragToAim";
inline constexpr std::string_view kBoostFreezeAI = "Boost.FreezeAI";
// End of level.
inline constexpr std::string_view kWinLevelComplete = "Win.LevelComplete";
inline constexpr std::string_view kGenericContinue = "Generic.Continue";
inline constexpr std::string_view kLoseDefeat = "Lose.Defeat";
inline constexpr std::string_view kGenericRetry = "Generic.Retry";
inline constexpr std::string_view kWinScore = "Win.Score";
inline constexpr std::string_view kWinBest = "Win.Best";
inline constexpr std::string_view kGiftUnlock = "Gift.Unlock";
// Bonus level offer.
inline constexpr std::string_view kBonusLevelTitle = "BonusLevel.Title";
inline constexpr std::string_view kBonusLevelDescription = "BonusLevel.Description";
inline constexpr std::string_view kBonusLevelPlayFree = "BonusLevel.PlayFree";
// Separate from BonusLevel.PlayFree, which has a row of its own.
inline constexpr std::string_view kGenericPlay = "Generic.Play";
inline constexpr std::string_view kGenericNoThanks = "Generic.NoThanks";
// Popups and loading.
inline constexpr std::string_view kSkinUnlockedNewBallUnlocked = "SkinUnlocked.NewBallUnlocked";
inline constexpr std::string_view kSkinUnlockedNewGift = "SkinUnlocked.NewGift";
inline constexpr std::string_view kSkinUnlockedSkinUnlocked = "SkinUnlocked.SkinUnlocked";
inline constexpr std::string_view kGenericLoading = "Generic.Loading";
// Upgrades, offline earnings and the gift bar (the keys their data assets name).
inline constexpr std::string_view kGenericClaim = "Generic.Claim";  // before " X<factor>!"
// Not the same row as Upgrades.Balls: this text stands before its number, that one after it.
inline constexpr std::string_view kUpgradesBallCount = "Upgrades.BallCount";  // before " X<n>"
inline constexpr std::string_view kUpgradesBallSpeed = "Upgrades.BallSpeed";
inline constexpr std::string_view kUpgradesOfflineEarnings = "Upgrades.OfflineEarnings";
inline constexpr std::string_view kOfflineWelcomeBack = "Offline.WelcomeBack";
inline constexpr std::string_view kOfflineEarnedWhileAway = "Offline.EarnedWhileAway";
// Data assets name these IDs as strings, so renaming one here means renaming it there too; the
// compiler will not notice a mismatch.
inline constexpr std::string_view kSkinProgressionCollected = "SkinProgression.Collected";
inline constexpr std::string_view kSkinProgressionUncollected = "SkinProgression.Uncollected";
// The skin shop.
inline constexpr std::string_view kShopTitle = "Shop.Title";
inline constexpr std::string_view kShopCannons = "Shop.Cannons";
// Has its own row beside Upgrades.Balls, which is worded to follow a count.
inline constexpr std::string_view kShopBalls = "Shop.Balls";
inline constexpr std::string_view kShopNotEnoughCoins = "Shop.NotEnoughCoins";
inline constexpr std::string_view kShopEquipped = "Shop.Equipped";
inline constexpr std::string_view kShopUse = "Shop.Use";

// Every key above, in this order.
std::span<const std::string_view> All();

}  // namespace game::LocKeys
