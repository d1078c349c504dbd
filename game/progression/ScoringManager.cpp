/*
 * Gathers points for the running level and folds them into the saved total and record.
 * SetTotalScore and IsNewHighScore both read the current score, so they must run before Reset
 * clears it. The store is fetched anew for each load or save; without a scene the scores change in
 * memory only.
 */
#include "game/progression/ScoringManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/Storage.h"

namespace game {

namespace {
// 32-bit sums that wrap rather than overflow, as the saved format's int does.
int32_t WrappingAdd(int32_t a, int32_t b) {
    // Signed overflow is undefined, while unsigned addition wraps: 2147483647 + 1 becomes
    // -2147483648.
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
    statics().s_TotalScore = prefs ? prefs->GetInt(c_PLAYER_TOTAL_SCORE, 0) : 0;
    statics().s_HighScore = prefs ? prefs->GetInt(c_PLAYER_HIGH_SCORE, 0) : 0;
    statics().s_CurrentScore = 0;
}

void ScoringManager::IncreaseScore(int _Delta) {
    statics().s_CurrentScore = WrappingAdd(statics().s_CurrentScore, _Delta);
}

void ScoringManager::Reset() {
    statics().s_CurrentScore = 0;
}

void ScoringManager::SetTotalScore() {
    statics().s_TotalScore = WrappingAdd(statics().s_TotalScore, statics().s_CurrentScore);
    if (engine::PlayerPrefs* prefs = Prefs())
        prefs->SetInt(c_PLAYER_TOTAL_SCORE, statics().s_TotalScore);
}

bool ScoringManager::IsNewHighScore() {
    // A tie is no record. Asking twice gives different answers: with a record of 10 and a score of
    // 12 the first call returns true and raises the record, and the second returns false.
    if (statics().s_CurrentScore <= statics().s_HighScore) return false;
    statics().s_HighScore = statics().s_CurrentScore;
    if (engine::PlayerPrefs* prefs = Prefs())
        prefs->SetInt(c_PLAYER_HIGH_SCORE, statics().s_HighScore);
    return true;
}

}  // namespace game
