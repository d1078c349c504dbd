#pragma once
// Keeps an image showing the device language's sprite of `locId`: applied each time the
// component is enabled (no sprite for an unknown ID). Set the fields before it is enabled, or
// call Apply() after changing them.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Image;
}

namespace game {

class LocalizerSprite : public engine::Behaviour {
public:
    // Unset, the image on this object is taken.
    engine::Ref<engine::ui::Image> image;
    std::string locId;
    // Every sprite ID of the table, in table order; filled by OnBeforeSerialize.
    std::vector<std::string> locEntriesIDs;

    void OnEnable() override;

    // Gives the image GetSprite(). Without an image it logs and does nothing.
    void Apply();
    // The sprite name of locId in the device language; empty when the ID is unknown.
    const std::string& GetSprite() const;
    // What saving the component refreshes: the sprite ID list and the image on this object.
    void OnBeforeSerialize();
};

}  // namespace game
