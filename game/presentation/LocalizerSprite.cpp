/*
 * Gives an image the sprite that LocManager holds for an ID: enabling the component runs Apply,
 * which finds the image and hands it the looked-up name.
 */
#include "game/presentation/LocalizerSprite.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/presentation/LocManager.h"

namespace game {

void LocalizerSprite::OnEnable() {
    Apply();
}

void LocalizerSprite::Apply() {
    // The image found is kept in the field, so later calls reuse it and an image set beforehand
    // wins.
    if (!image) image = gameObject().GetComponent<engine::ui::Image>();
    if (!image) {
        engine::Log::Warning("LocalizerSprite on " + gameObject().name() + " (\"" + locId +
                             "\"): no ui::Image to localise");
        return;
    }
    image->SetSprite(GetSprite());
}

const std::string& LocalizerSprite::GetSprite() const {
    return LocManager::GetSprite(locId);
}

void LocalizerSprite::OnBeforeSerialize() {
    locEntriesIDs.clear();
    for (const auto& row : LocManager::locData().locSpriteEntries) locEntriesIDs.push_back(row.ID);
    image = gameObject().GetComponent<engine::ui::Image>();
}

}  // namespace game
