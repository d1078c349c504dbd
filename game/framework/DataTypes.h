#pragma once
// The game's database record types by full name: the configs shipped with the app and the
// progress records saved on the device. A list description naming a type outside this table
// is out of date and never read.
#include <string>
#include <string_view>
#include <vector>

#include "game/framework/DataRecord.h"

namespace Tavory::Data {

class DataTypes {
public:
    static constexpr const char* kIData = "Tavory.Data.IData";
    static constexpr const char* kIConfig = "Tavory.Data.IConfig";
    static constexpr const char* kIProgress = "Tavory.Data.IProgress";
    static constexpr const char* kData = "Tavory.Data.Data";
    static constexpr const char* kConfig = "Tavory.Data.Config";
    static constexpr const char* kProgress = "Tavory.Data.Progress";
    static constexpr const char* kIDataList = "Tavory.Data.IDataList";

    static constexpr const char* kCategoryConfig = "Tavory.Meta.Collectibles.CategoryConfig";
    static constexpr const char* kLabelConfig = "Tavory.Meta.Collectibles.LabelConfig";
    static constexpr const char* kTradeInfo = "Tavory.Meta.Trade.TradeInfo";
    static constexpr const char* kShopConfig = "Tavory.Meta.Shop.ShopConfig";

    // nullptr for a name outside the table.
    static const RecordType* Find(std::string_view fullName);
    static const std::vector<const RecordType*>& All();

    // True for the record interfaces and base classes a registry may be built on.
    static bool IsBaseName(std::string_view fullName);

    // The list file name of a type: simple name without namespace; a generic one cut at its
    // back-quote and followed by "[", its arguments' parsing names joined by ",", and "]".
    static std::string ParsingName(std::string_view fullName);
    // The name without namespace and generic arguments' details ("CollectibleProgress`1").
    static std::string SimpleName(std::string_view fullName);

    // The current record type an old-generation progress record type converts into, or empty
    // when the old type has no successor.
    static std::string LegacySuccessor(std::string_view oldRecordFullName);
};

}  // namespace Tavory::Data
