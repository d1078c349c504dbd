/*
 * Builds the table of record types once, on first use, and answers lookups in it by full name. The
 * table's constructor describes the config types and then the progress types; both go through a
 * helper that puts the shared fields first, and end in Store, which derives the short names and
 * indexes the type. The rest works on names alone: it shortens .NET type names, generic ones
 * included, and maps old progress names to current ones. Type pointers handed out stay valid for
 * as long as the table, a function-local static, exists.
 */
#include "game/framework/DataTypes.h"

#include <limits>
#include <map>
#include <memory>

#include "game/framework/RecordTypes.h"

namespace Tavory::Data {

namespace {

FieldSpec IntF(std::string name, int value = 0) {
    return {std::move(name), FieldType::Int, value};
}
FieldSpec BoolF(std::string name, bool value) {
    return {std::move(name), FieldType::Bool, value};
}
FieldSpec FloatF(std::string name, float value) {
    return {std::move(name), FieldType::Float, value};
}
FieldSpec DoubleF(std::string name, double value = 0.0) {
    return {std::move(name), FieldType::Double, value};
}
FieldSpec StringF(std::string name, std::string value = {}) {
    return {std::move(name), FieldType::String, std::move(value)};
}
FieldSpec IntListF(std::string name) {
    return {std::move(name), FieldType::IntList, std::vector<int>{}};
}
FieldSpec DoubleListF(std::string name) {
    return {std::move(name), FieldType::DoubleList, std::vector<double>{}};
}

// These eight fields follow "id" and "name" in every type built on them, so they take positions 2
// to 9 there. Inserting one shifts all later positions, which matters to code that uses
// Record::SetAt. An omitted maxAmount reads as the largest finite double, not as zero.
std::vector<FieldSpec> CollectibleFields() {
    return {StringF("icon"),
            StringF("color"),
            StringF("prefab"),
            StringF("visualPrefab"),
            BoolF("enable", true),
            DoubleF("baseAmount"),
            DoubleF("maxAmount", std::numeric_limits<double>::max()),
            IntListF("labels")};
}

// The first list is taken by value, so the caller's list stays intact and can be extended again
// for the next type.
std::vector<FieldSpec> Concat(std::vector<FieldSpec> a, const std::vector<FieldSpec>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Table {
public:
    Table() {
        const std::vector<std::string> configBases = {DataTypes::kConfig, DataTypes::kData,
                                                      DataTypes::kIConfig, DataTypes::kIData};
        // Field lists grow by appending, which keeps inherited positions equal across types:
        // collectiblesIds is at 10 in each composite type, and a pack's amounts come next at 11.
        auto collectible = CollectibleFields();
        auto composite = Concat(collectible, {IntListF("collectiblesIds")});
        std::string collectibleName = RecordTypes::kCollectibleConfig;
        std::string compositeName = RecordTypes::kCompositeCollectibleConfig;
        AddConfig(collectibleName, {}, collectible, configBases);
        AddConfig(compositeName, {collectibleName}, composite, configBases);
        // Each ancestor is written out, not just the nearest, because RecordType::Is searches this
        // flat list and does not climb. Without collectibleName here, a pack would no longer count
        // as a collectible.
        AddConfig(RecordTypes::kPackConfig, {compositeName, collectibleName},
                  Concat(composite, {IntListF("amounts")}), configBases);
        AddConfig(RecordTypes::kWeightedRandomCollectibleConfig, {compositeName, collectibleName},
                  composite, configBases);
        AddConfig(
            DataTypes::kCategoryConfig, {compositeName, collectibleName},
            Concat(composite, {IntF("row", 2), IntF("column", 3), FloatF("multiplier", 1.0f),
                               StringF("purchasableText"), IntF("currencyId"), IntF("fallbackId")}),
            configBases);
        AddConfig(DataTypes::kLabelConfig, {}, {}, configBases);
        AddConfig(DataTypes::kTradeInfo, {},
                  {IntF("convertibleSourceId"), IntListF("convertibleRef"),
                   DoubleListF("conversionRate")},
                  configBases);
        AddConfig(DataTypes::kShopConfig, {}, {IntF("packDataId"), IntListF("categoryIds")},
                  configBases);

        // These four progress types differ only in the config they hold, so their names are built
        // from the config's name. Category progress stores more fields and has a fixed name of its
        // own, hence the separate call below.
        for (const char* config : {RecordTypes::kCollectibleConfig, RecordTypes::kPackConfig,
                                   RecordTypes::kWeightedRandomCollectibleConfig,
                                   RecordTypes::kCompositeCollectibleConfig})
            AddProgress(RecordTypes::CollectibleProgress(config), config, {DoubleF("amount")});
        AddProgress(RecordTypes::kCategoryProgress, DataTypes::kCategoryConfig,
                    {DoubleF("amount"), IntF("nextId"), IntF("lastId"), IntF("usedCollectibleId")});
        AddProgress(
            RecordTypes::kShopProgress, DataTypes::kShopConfig,
            {IntF("numberOfPurchaseDone"), IntF("moduleOpenCount"), IntF("rewardedVideoWatched"),
             IntF("totalSecondSpentInShop"), IntF("lastOpeningTotalSecondSpentInShop")});
    }

    const RecordType* Find(std::string_view name) const {
        // The map's transparent comparator, std::less<>, lets a string_view be looked up without
        // building a std::string.
        auto it = m_byName.find(name);
        return it == m_byName.end() ? nullptr : it->second;
    }
    const std::vector<const RecordType*>& all() const { return m_all; }

private:
    void AddConfig(std::string fullName, std::vector<std::string> bases, std::vector<FieldSpec> own,
                   const std::vector<std::string>& common) {
        auto type = std::make_unique<RecordType>();
        type->kind = RecordKind::Config;
        // Position 0 is "id" for configs and progress records alike. A config whose name was never
        // set reads "Name", not an empty string.
        type->fields = {IntF("id"), StringF("name", "Name")};
        type->fields.insert(type->fields.end(), own.begin(), own.end());
        bases.insert(bases.end(), common.begin(), common.end());
        type->bases = std::move(bases);
        Store(std::move(fullName), std::move(type));
    }

    void AddProgress(std::string fullName, std::string config, std::vector<FieldSpec> own) {
        auto type = std::make_unique<RecordType>();
        type->kind = RecordKind::Progress;
        // A type's own fields start at position 3 here, against 2 for configs, so "amount" of a
        // collectible's progress is at 3.
        type->fields = {IntF("id"), IntF("configId"), StringF("configName")};
        type->fields.insert(type->fields.end(), own.begin(), own.end());
        type->bases = {DataTypes::kProgress, DataTypes::kData, DataTypes::kIProgress,
                       DataTypes::kIData};
        type->configType = std::move(config);
        Store(std::move(fullName), std::move(type));
    }

    // Full names must be unique: emplace keeps the first entry for a name, while the list of all
    // types would get both. The raw pointers are taken before ownership moves into m_owned, and
    // they stay valid as that vector grows because the types themselves live on the heap.
    void Store(std::string fullName, std::unique_ptr<RecordType> type) {
        type->fullName = fullName;
        type->simpleName = DataTypes::SimpleName(fullName);
        type->parsingName = DataTypes::ParsingName(fullName);
        m_all.push_back(type.get());
        m_byName.emplace(std::move(fullName), type.get());
        m_owned.push_back(std::move(type));
    }

    std::vector<std::unique_ptr<RecordType>> m_owned;
    std::vector<const RecordType*> m_all;
    std::map<std::string, const RecordType*, std::less<>> m_byName;
};

const Table& TheTable() {
    // Initialised exactly once, even when several threads arrive together, and const afterwards,
    // so lookups need no lock. The constructor calls SimpleName and ParsingName through Store, so
    // neither may use this table: re-entering the initialisation would be undefined behaviour.
    static const Table table;
    return table;
}

// The generic arguments of "Name`1[[Arg, Asm],[Arg2, Asm]]" as their full names (assembly
// parts dropped).
std::vector<std::string_view> GenericArguments(std::string_view fullName, size_t open) {
    // Depth 1 is the outer bracket, depth 2 one argument, and anything deeper belongs to a nested
    // generic and is passed over. For "[[Y`1[[Z, A]], B]]" the comma after Z is at depth 4 and
    // ignored; the one before B is at depth 2 and ends the argument "Y`1[[Z, A]]". The results are
    // views into fullName and must not outlive its text.
    std::vector<std::string_view> arguments;
    int depth = 0;
    size_t start = 0;
    bool inName = false;
    for (size_t i = open; i < fullName.size(); ++i) {
        char c = fullName[i];
        if (c == '[') {
            ++depth;
            if (depth == 2) {
                start = i + 1;
                inName = true;
            }
        } else if (c == ']') {
            // An argument without an assembly part has no comma to end it, so its closing bracket
            // does. After a comma inName is already false, which prevents adding it twice.
            if (depth == 2 && inName) arguments.push_back(fullName.substr(start, i - start));
            if (depth == 2) inName = false;
            --depth;
        } else if (c == ',' && depth == 2 && inName) {
            arguments.push_back(fullName.substr(start, i - start));
            inName = false;
        }
        if (depth == 0) break;
    }
    return arguments;
}

}  // namespace

const RecordType* DataTypes::Find(std::string_view fullName) {
    return TheTable().Find(fullName);
}

const std::vector<const RecordType*>& DataTypes::All() {
    return TheTable().all();
}

bool DataTypes::IsBaseName(std::string_view fullName) {
    for (const char* name : {kIData, kIConfig, kIProgress, kData, kConfig, kProgress})
        if (fullName == name) return true;
    return false;
}

std::string DataTypes::SimpleName(std::string_view fullName) {
    // The arguments are cut off first because they contain dots too. "N.Outer+Inner`1[[A.B, Asm]]"
    // becomes "N.Outer+Inner`1" and then "Inner`1"; '+' separates a nested type from its outer
    // one.
    std::string_view head = fullName.substr(0, fullName.find('['));
    size_t dot = head.find_last_of(".+");
    return std::string(dot == head.npos ? head : head.substr(dot + 1));
}

std::string DataTypes::ParsingName(std::string_view fullName) {
    std::string simple = SimpleName(fullName);
    size_t open = fullName.find('[');
    if (open == fullName.npos) return simple;
    // The arity mark goes and each argument is shortened by the same function, so nesting works to
    // any depth: "N.Box`1[[N.Pair`2[[N.A, X],[N.B, X]], X]]" gives "Box[Pair[A,B]]".
    std::string name = simple.substr(0, simple.find('`')) + "[";
    bool first = true;
    for (std::string_view argument : GenericArguments(fullName, open)) {
        if (!first) name += ",";
        name += ParsingName(argument);
        first = false;
    }
    return name + "]";
}

// Takes the old name exactly, brackets included, and returns an empty string for any other,
// current names among them. Each successor listed is a name the table registers, so Find succeeds
// on it; a new entry should keep to that.
std::string DataTypes::LegacySuccessor(std::string_view oldRecordFullName) {
    static const std::map<std::string, std::string, std::less<>> successors = {
        {RecordTypes::kOldCategoryProgress, RecordTypes::kCategoryProgress},
        {RecordTypes::kOldShopProgress, RecordTypes::kShopProgress},
        {RecordTypes::OldCollectibleProgress(RecordTypes::kOldCollectibleConfig),
         RecordTypes::CollectibleProgress(RecordTypes::kCollectibleConfig)},
        {RecordTypes::OldCollectibleProgress(RecordTypes::kOldPackConfig),
         RecordTypes::CollectibleProgress(RecordTypes::kPackConfig)},
        {RecordTypes::OldWeightedRandomCollectibleProgress(),
         RecordTypes::CollectibleProgress(RecordTypes::kWeightedRandomCollectibleConfig)},
    };
    auto it = successors.find(oldRecordFullName);
    return it == successors.end() ? std::string() : it->second;
}

}  // namespace Tavory::Data
