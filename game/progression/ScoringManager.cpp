#include "game/progression/ScoringManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/Storage.h"

namespace game {

namespace {
// 32-bit sums that wrap rather than overflow, as the saved format's int does.
int32_t WrappingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
}  // namespace

engine::PlayerPrefs* ScoringManager::Prefs() {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) {
        engine::Log::Warning("ScoringManager: no scene, scores are not saved");
        return nullptr;
    }
    return &scene->GetSystem<engine::Storage>().prefs();
}

void ScoringManager::Initialize() {
    engine::PlayerPrefs* prefs = Prefs();
    s_TotalScore = prefs ? prefs->GetInt(c_PLAYER_TOTAL_SCORE, 0) : 0;
    s_HighScore = prefs ? prefs->GetInt(c_PLAYER_HIGH_SCORE, 0) : 0;
    s_CurrentScore = 0;
}

void ScoringManager::IncreaseScore(int _Delta) {
    s_CurrentScore = WrappingAdd(s_CurrentScore, _Delta);
}

void ScoringManager::Reset() {
    s_CurrentScore = 0;
}

void ScoringManager::SetTotalScore() {
    s_TotalScore = WrappingAdd(s_TotalScore, s_CurrentScore);
    if (engine::PlayerPrefs* prefs = Prefs()) prefs->SetInt(c_PLAYER_TOTAL_SCORE, s_TotalScore);
}

bool ScoringManager::IsNewHighScore() {
    if (s_CurrentScore <= s_HighScore) return false;
    s_HighScore = s_CurrentScore;
    if (engine::PlayerPrefs* prefs = Prefs()) prefs->SetInt(c_PLAYER_HIGH_SCORE, s_HighScore);
    return true;
}

void ScoringManager::ResetStatics() {
    s_TotalScore = 0;
    s_HighScore = 0;
    s_CurrentScore = 0;
}

}  // namespace game
