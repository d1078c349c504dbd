#include "game/scene/StaticsReset.h"

#include "game/field/Player.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/PrefAndConst.h"
#include "game/match/RemoteConfigLoader.h"
#include "game/presentation/HapticManager.h"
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
    Tavory::Analysis::Optimization::AutoQuality::ResetStatics();
}

}  // namespace game
