/*
 * Forwards static calls to one LocalizationData per scene, which locData() loads when first
 * needed. Texts, sprites and fonts all go through that table, so replacing it with _SetLocData
 * switches them together. Time formatting stands apart and uses no table.
 */
#include "game/presentation/LocManager.h"

#include <cstdint>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/render/TextMesh.h"
#include "engine/storage/Resources.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Text.h"

namespace game {

namespace {

// The custom numeric format "#00": at least two digits, the sign in front.
std::string TwoDigits(std::int64_t value) {
    // 5 becomes "05", -3 becomes "-03" and 123 stays "123"; padding the digits before adding the
    // sign keeps the minus in front.
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

}  // namespace

LocalizationData& LocManager::locData() {
    auto& _locData = statics()._locData;
    // A null pointer means not loaded. A failed load still stores an empty table, so it is not
    // tried again on each call.
    if (!_locData) {
        engine::Scene* scene = engine::Scene::Current();
        _locData = std::make_shared<LocalizationData>(
            scene ? LocalizationData::Load(scene->GetSystem<engine::Storage>().resources())
                  : LocalizationData::Load(engine::Resources::Locate()));
    }
    return *_locData;
}

const std::string& LocManager::Get(std::string_view id) {
    return locData().Get(id);
}

const std::string& LocManager::GetSprite(std::string_view id) {
    return locData().GetSprite(id);
}

bool LocManager::HasLoc(std::string_view id) {
    return locData().HasLoc(id);
}

void LocManager::UpdateTMP(engine::ui::Text& label) {
    label.SetFontKey(locData().GetFont());
}

void LocManager::UpdateTMP(engine::TextMesh& label) {
    label.SetFontKey(locData().GetFont());
}

void LocManager::UpdateTMP(engine::ui::Text* label) {
    if (label) UpdateTMP(*label);
}

void LocManager::UpdateTMP(engine::TextMesh* label) {
    if (label) UpdateTMP(*label);
}

engine::Language LocManager::CurrentLanguage() {
    // Called only for its side effect of loading the table; the language itself does not come from
    // it.
    locData();
    return LocalizationData::CurrentLanguage();
}

void LocManager::_SetLocData(std::shared_ptr<LocalizationData> data) {
    // If this was the last owner, the old table is destroyed and references into it dangle.
    statics()._locData = std::move(data);
}

std::string LocManager::ParseTimespan(std::chrono::nanoseconds t) {
    using namespace std::chrono;
    // Truncating division keeps each part's sign, as the parts of a negative span carry it.
    const std::int64_t hours = duration_cast<std::chrono::hours>(t).count() % 24;
    const std::int64_t minutes = duration_cast<std::chrono::minutes>(t).count() % 60;
    const std::int64_t seconds = duration_cast<std::chrono::seconds>(t).count() % 60;
    // For -3723 seconds the parts are -1, -62 % 60 = -2 and -3723 % 60 = -3. A span of 25 hours
    // shows "01:00:00", since whole days are dropped.
    return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

}  // namespace game
