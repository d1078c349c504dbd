#pragma once
// Every key the game keeps in the device's key-value store (and the binary preference files),
// in one place: saved progress depends on these exact texts, so they never change.
namespace game::StoredKeys {

// The player's settings.
inline constexpr const char* kHaptic = "Haptic";  // 1: vibration on
inline constexpr const char* kSound = "Sound";    // 1: sound on
inline constexpr const char* kPlayerName = "PlayerName";
inline constexpr const char* kFlagNumber = "FlagNumber";

// Progress.
inline constexpr const char* kLevel = "Level";
inline constexpr const char* kBallLevel = "BallLevel";  // extra balls bought per volley
inline constexpr const char* kGamePlayed = "GamePlayed";
inline constexpr const char* kLastBonusLevel = "LastBonusLevel";
inline constexpr const char* kPlayerTotalScore = "PlayerTotalScore";
inline constexpr const char* kPlayerHighScore = "PlayerHighScore";
// The coin balance of earlier builds, moved into the currency collectible once.
inline constexpr const char* kLegacyCoins = "Monay";

// Incremental upgrades: the last quit time (text in the device culture), and per kind the level
// bought, under "<KIND>IncrementalLevel" (binary preference files).
inline constexpr const char* kIncrementalQuitTime = "IncrementalQuitTime";
inline constexpr const char* kIncrementalLevelSuffix = "IncrementalLevel";

}  // namespace game::StoredKeys
