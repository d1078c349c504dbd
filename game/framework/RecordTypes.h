#pragma once
// The record types the game saves in MS-NRBF, by the full names stored in the files: the
// current generation (Tavory.*), and the previous one (TavoryPackages.*), kept only so that
// old saves can be read and converted. This table is the one door through which saved data
// becomes objects: a stored type that is not here is refused by the codec.
#include <string>
#include <string_view>

#include "engine/serial/NrbfTypeTable.h"

namespace Tavory::Data {

class RecordTypes {
public:
    // The assembly every game type is stored under.
    static constexpr const char* kAssembly =
        "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

    // Current generation.
    static constexpr const char* kCollectibleConfig = "Tavory.Meta.Collectibles.CollectibleConfig";
    static constexpr const char* kPackConfig = "Tavory.Meta.Collectibles.PackConfig";
    static constexpr const char* kWeightedRandomCollectibleConfig =
        "Tavory.Meta.Collectibles.WeightedRandomCollectibleConfig";
    static constexpr const char* kCompositeCollectibleConfig =
        "Tavory.Meta.Collectibles.CompositeCollectibleConfig";
    static constexpr const char* kCategoryProgress = "Tavory.Meta.Collectibles.CategoryProgress";
    static constexpr const char* kShopProgress = "Tavory.Meta.Shop.ShopProgress";
    // A registry kept whole in one file: its lists in the object array "lists".
    static constexpr const char* kDataAtlas = "Tavory.Data.DataAtlas";

    // Previous generation.
    static constexpr const char* kOldCollectibleConfig =
        "TavoryPackages.Tool.Collectible.CollectibleConfig";
    static constexpr const char* kOldPackConfig = "TavoryPackages.Tool.Collectible.PackConfig";
    static constexpr const char* kOldWeightedRandomCollectibleConfig =
        "TavoryPackages.Tool.Collectible.WeightedRandomCollectibleConfig";
    static constexpr const char* kOldCategoryProgress =
        "TavoryPackages.Tool.Collectible.CategoryProgress";
    static constexpr const char* kOldShopProgress = "TavoryPackages.Meta.Shop.ShopProgress";
    static constexpr const char* kOldRVModuleProgress =
        "TavoryPackages.Meta.RVModule.RVModuleProgress";
    static constexpr const char* kOldMissionProgress =
        "TavoryPackages.Meta.Missions.MissionProgress";
    static constexpr const char* kOldMission = "TavoryPackages.Meta.Missions.Mission";
    static constexpr const char* kOldDailyRewardProgress =
        "TavoryPackages.Meta.DailyReward.DailyRewardProgress";

    // Built once, never changed: the boxed primitives, every record type above, their
    // progress lists and the List<T> of each; every config type of the database with its
    // config list (a list of a config type also holds the configs derived from it).
    static const engine::NrbfTypeTable& Table();

    // "Definition`1[[Argument, Assembly-CSharp, ...]]" for a game type argument.
    static std::string Generic(std::string_view definition, std::string_view argument);
    // Tavory.Meta.Collectibles.CollectibleProgress`1 of a config's full name.
    static std::string CollectibleProgress(std::string_view configFullName);
    // TavoryPackages.Tool.Collectible.CollectibleProgress`1 of an old config's full name.
    static std::string OldCollectibleProgress(std::string_view configFullName);
    static std::string OldWeightedRandomCollectibleProgress();
    // Tavory.Data.ProgressList`1 and TavoryPackages.Tool.Data.ProgressList`1 of a record type.
    static std::string ProgressList(std::string_view recordFullName);
    // Tavory.Data.ConfigList`1 of a config type.
    static std::string ConfigList(std::string_view recordFullName);
    static std::string OldProgressList(std::string_view recordFullName);
};

}  // namespace Tavory::Data
