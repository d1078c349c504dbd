#pragma once
// The game's access point to localised texts, sprites and fonts. The language is always the
// device's (engine::Platform, where the --lang option overrides it); there is no in-game
// choice. Labels take the language's font through UpdateTMP before a localised text goes in.
//
//     LocManager::UpdateTMP(levelText);
//     levelText->SetText(LocManager::Get(LocKeys::kGenericLevel) + " " + std::to_string(level));
//
// Main thread only. Returned references stay valid until the table is replaced.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/SystemLanguage.h"
#include "game/common/GameContext.h"
#include "game/presentation/LocalizationData.h"

namespace engine {
class TextMesh;
namespace ui {
class Text;
}
}  // namespace engine

namespace game {

class LocManager {
public:
    // The table. On first use, and after _SetLocData(nullptr), it is loaded from the shipped
    // resource "LocalizationData" of the current scene's Storage (the located assets without a
    // scene) and then kept for the scene's life.
    static LocalizationData& locData();

    // Text of `id` in the device language: empty for an unknown ID, English for a language
    // without a column, and an empty cell stays empty.
    static const std::string& Get(std::string_view id);
    // Sprite name of `id` in the device language; empty (no sprite) for an unknown ID.
    static const std::string& GetSprite(std::string_view id);
    // Whether a text row has this ID (sprite rows do not count).
    static bool HasLoc(std::string_view id);

    // Gives the label the font of the device language. Null labels are ignored.
    static void UpdateTMP(engine::ui::Text& label);
    static void UpdateTMP(engine::TextMesh& label);
    static void UpdateTMP(engine::ui::Text* label);
    static void UpdateTMP(engine::TextMesh* label);

    // Loads the table if needed and gives the device language.
    static engine::Language CurrentLanguage();

    // Replaces the table (tools and tests); null makes the next use load the shipped one.
    static void _SetLocData(std::shared_ptr<LocalizationData> data);

    // "hh:mm:ss" of the span's hours within the day (0 to 23, not the total), minutes and
    // seconds, each at least two digits; a negative span gives negative parts ("-01:-02:-03").
    static std::string ParseTimespan(std::chrono::nanoseconds t);

    // Class-wide members, one set per scene (GameContext).
    struct Statics {
        std::shared_ptr<LocalizationData> _locData;
    };
    static Statics& statics() { return ClassWide<Statics>(); }
};

}  // namespace game
