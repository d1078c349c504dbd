/*
 * Builds, on first use, the table that describes each stored record type by name, members and
 * order. Config types are derived from the field specs, while progress records of both generations
 * are laid out by hand. A record goes in first, then its List, then the wrapper that holds this
 * list in "data", because each step needs the Ref() of the one before. The wrapper and generic
 * names come from the public name helpers, so a name built elsewhere with them matches the
 * registered one.
 */
#include "game/framework/RecordTypes.h"

#include <vector>

#include "game/framework/DataTypes.h"

namespace Tavory::Data {

namespace {

using engine::NrbfClass;
using engine::NrbfMember;
using engine::NrbfPrimitive;
using engine::NrbfTypeRef;
using engine::NrbfTypeTable;

NrbfMember Int(std::string name) {
    return {std::move(name), NrbfTypeRef::Primitive(NrbfPrimitive::Int32)};
}
NrbfMember Double(std::string name) {
    return {std::move(name), NrbfTypeRef::Primitive(NrbfPrimitive::Double)};
}
NrbfMember Float(std::string name) {
    return {std::move(name), NrbfTypeRef::Primitive(NrbfPrimitive::Single)};
}
NrbfMember String(std::string name) {
    return {std::move(name), NrbfTypeRef::String()};
}

// Stores the class under kAssembly, which Generic also writes into type arguments, so both ways of
// naming a game type agree.
const NrbfClass& AddClass(NrbfTypeTable& table, std::string fullName,
                          std::vector<NrbfMember> members) {
    NrbfClass type;
    type.fullName = std::move(fullName);
    type.assembly = RecordTypes::kAssembly;
    type.members = std::move(members);
    return table.Add(std::move(type));
}

// A progress record: its own fields first, then Progress<T>'s and Data's, as they are stored.
// Its list, wrapped in the progress list of its generation, comes with it.
void AddProgress(NrbfTypeTable& table, std::string fullName, std::vector<NrbfMember> own,
                 bool current) {
    // The order is part of the layout: a category record becomes usedCollectibleId, nextId,
    // lastId, amount, configId, configName, id.
    own.push_back(Int("configId"));
    own.push_back(String("configName"));
    own.push_back(Int("id"));
    // The name is copied here, not moved, because the wrapper's name below is made from it.
    const NrbfClass& record = AddClass(table, fullName, std::move(own));
    const NrbfClass& list = table.AddList(record.Ref());
    AddClass(table,
             current ? RecordTypes::ProgressList(fullName) : RecordTypes::OldProgressList(fullName),
             {{"data", list.Ref()}});
}

// Both generations of the shop record use this list, so a field added here also changes how old
// saves are described.
std::vector<NrbfMember> ShopFields() {
    return {Int("numberOfPurchaseDone"), Int("moduleOpenCount"), Int("rewardedVideoWatched"),
            Int("totalSecondSpentInShop"), Int("lastOpeningTotalSecondSpentInShop")};
}

// Shared by the current and the old category record, with the same consequence.
std::vector<NrbfMember> CategoryFields() {
    return {Int("usedCollectibleId"), Int("nextId"), Int("lastId"), Double("amount")};
}

// For the list types this also registers the List in the table, so it is there before the record
// that refers to it. Two fields of one list type ask for the same List twice.
NrbfMember MemberOf(NrbfTypeTable& table, const FieldSpec& field) {
    switch (field.type) {
        case FieldType::Int:
            return Int(field.name);
        case FieldType::Bool:
            return {field.name, NrbfTypeRef::Primitive(NrbfPrimitive::Boolean)};
        case FieldType::Float:
            return Float(field.name);
        case FieldType::Double:
            return Double(field.name);
        case FieldType::String:
            return String(field.name);
        case FieldType::IntList:
            return {field.name, table.AddList(NrbfTypeRef::Primitive(NrbfPrimitive::Int32)).Ref()};
        case FieldType::DoubleList:
            return {field.name, table.AddList(NrbfTypeRef::Primitive(NrbfPrimitive::Double)).Ref()};
    }
    // The switch has no default, so a compiler can warn when a new FieldType lacks a case.
    return Int(field.name);
}

// A config record: its own fields, then Config's name and Data's id, as they are stored; its
// list, wrapped in a config list, comes with it.
void AddConfig(NrbfTypeTable& table, const RecordType& type) {
    std::vector<NrbfMember> members;
    // Both names are held back because they are appended after the loop; specs of id, name, price
    // give the members price, name, id.
    for (const FieldSpec& field : type.fields)
        if (field.name != "id" && field.name != "name") members.push_back(MemberOf(table, field));
    members.push_back(String("name"));
    members.push_back(Int("id"));
    // Filled here and not through AddClass, which takes no bases; the bases are what ties a
    // derived config to the list of its parent type.
    NrbfClass record;
    record.fullName = type.fullName;
    record.assembly = RecordTypes::kAssembly;
    record.members = std::move(members);
    record.bases = type.bases;
    const NrbfClass& added = table.Add(std::move(record));
    const NrbfClass& list = table.AddList(added.Ref());
    AddClass(table, RecordTypes::ConfigList(type.fullName), {{"data", list.Ref()}});
}

NrbfTypeTable Build() {
    NrbfTypeTable table;
    // Other kinds are passed over, as the progress layouts are spelled out below.
    for (const RecordType* type : DataTypes::All())
        if (type->kind == RecordKind::Config) AddConfig(table, *type);
    // An object array can hold lists of different element types side by side.
    AddClass(table, RecordTypes::kDataAtlas, {{"lists", NrbfTypeRef::ObjectArray()}});
    // Each config argument makes a separate stored type name, so the same one-field layout is
    // registered four times.
    for (const char* config :
         {RecordTypes::kCollectibleConfig, RecordTypes::kPackConfig,
          RecordTypes::kWeightedRandomCollectibleConfig, RecordTypes::kCompositeCollectibleConfig})
        AddProgress(table, RecordTypes::CollectibleProgress(config), {Double("amount")}, true);
    AddProgress(table, RecordTypes::kCategoryProgress, CategoryFields(), true);
    AddProgress(table, RecordTypes::kShopProgress, ShopFields(), true);

    for (const char* config : {RecordTypes::kOldCollectibleConfig, RecordTypes::kOldPackConfig})
        AddProgress(table, RecordTypes::OldCollectibleProgress(config), {Double("amount")}, false);
    // The old weighted random record keeps two counts ahead of amount, so it can't join the loop
    // above; its current counterpart has amount alone.
    AddProgress(table, RecordTypes::OldWeightedRandomCollectibleProgress(),
                {Int("showCount"), Int("pickCount"), Double("amount")}, false);
    AddProgress(table, RecordTypes::kOldCategoryProgress, CategoryFields(), false);
    AddProgress(table, RecordTypes::kOldShopProgress, ShopFields(), false);
    AddProgress(table, RecordTypes::kOldRVModuleProgress, {Int("moduleOpenCount")}, false);
    AddProgress(table, RecordTypes::kOldDailyRewardProgress,
                {Int("moduleOpenCount"), Int("currentLoginDay")}, false);
    // The element type comes first, then its list, then the progress record whose member refers to
    // that list.
    const NrbfClass& mission = AddClass(table, RecordTypes::kOldMission,
                                        {String("title"), String("description"), Float("baseValue"),
                                         Float("value"), Float("goalValue")});
    const NrbfClass& missions = table.AddList(mission.Ref());
    AddProgress(table, RecordTypes::kOldMissionProgress, {{"missions", missions.Ref()}}, false);
    return table;
}

}  // namespace

const NrbfTypeTable& RecordTypes::Table() {
    // The language runs this initialiser once even if several threads make the first call
    // together.
    static const NrbfTypeTable table = Build();
    return table;
}

// Arguments can be generic themselves: ProgressList(CollectibleProgress(config)) puts one
// bracketed, assembly-qualified name inside another.
std::string RecordTypes::Generic(std::string_view definition, std::string_view argument) {
    return NrbfTypeTable::Generic(definition,
                                  {NrbfTypeTable::AssemblyQualified(argument, kAssembly)});
}

std::string RecordTypes::CollectibleProgress(std::string_view configFullName) {
    return Generic("Tavory.Meta.Collectibles.CollectibleProgress`1", configFullName);
}

std::string RecordTypes::OldCollectibleProgress(std::string_view configFullName) {
    return Generic("TavoryPackages.Tool.Collectible.CollectibleProgress`1", configFullName);
}

std::string RecordTypes::OldWeightedRandomCollectibleProgress() {
    return Generic("TavoryPackages.Tool.Collectible.WeightedRandomCollectibleProgress`1",
                   kOldWeightedRandomCollectibleConfig);
}

std::string RecordTypes::ProgressList(std::string_view recordFullName) {
    return Generic("Tavory.Data.ProgressList`1", recordFullName);
}

std::string RecordTypes::ConfigList(std::string_view recordFullName) {
    return Generic("Tavory.Data.ConfigList`1", recordFullName);
}

std::string RecordTypes::OldProgressList(std::string_view recordFullName) {
    return Generic("TavoryPackages.Tool.Data.ProgressList`1", recordFullName);
}

}  // namespace Tavory::Data
