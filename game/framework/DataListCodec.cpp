/*
 * Converts record lists, and bundles of several lists, between memory and two stored forms: JSON
 * text and an NRBF binary object graph. Fields are matched by name in both, so a stored value the
 * record type does not have is ignored and one the input lacks keeps the record's default. Binary
 * reading parses the bytes into a graph, checks the list's class name and makes the records;
 * writing builds the graph from the leaves up, sets the root and then serialises. A single list
 * that cannot be read comes back as null, while a bundle leaves out a bad entry and keeps the
 * rest.
 */
#include "game/framework/DataListCodec.h"

#include <map>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/serial/JsonFields.h"
#include "engine/serial/NrbfGraph.h"
#include "engine/serial/NrbfReader.h"
#include "engine/serial/NrbfWriter.h"
#include "game/framework/DataTypes.h"
#include "game/framework/RecordTypes.h"

namespace Tavory::Data {

namespace {

using engine::NrbfGraph;
using engine::NrbfPrimitive;
using engine::NrbfValue;

template <class T>
void ReadField(engine::JsonReader& r, Record& record, const FieldSpec& field) {
    // The record is touched only on success, so a field that is not read keeps the value it was
    // constructed with.
    T value{};
    if (r.Field(field.name, value)) record.Set(field.name, std::move(value));
}

void ReadRecord(engine::JsonReader& r, Record& record) {
    // Driven by the record type and not by the input, so keys the type does not know are never
    // looked at.
    for (const FieldSpec& field : record.type().fields) {
        switch (field.type) {
            case FieldType::Int:
                ReadField<int>(r, record, field);
                break;
            case FieldType::Bool:
                ReadField<bool>(r, record, field);
                break;
            case FieldType::Float:
                ReadField<float>(r, record, field);
                break;
            case FieldType::Double:
                ReadField<double>(r, record, field);
                break;
            case FieldType::String:
                ReadField<std::string>(r, record, field);
                break;
            case FieldType::IntList:
                ReadField<std::vector<int>>(r, record, field);
                break;
            case FieldType::DoubleList:
                ReadField<std::vector<double>>(r, record, field);
                break;
        }
    }
}

// The numbers of a stored List<int> or List<double>.
template <class T>
std::vector<T> NumbersOf(const NrbfGraph& graph, const NrbfValue& value) {
    std::vector<T> out;
    // A null member counts as an empty list.
    if (!value.isNode()) return out;
    for (const NrbfValue& item : graph.ListItems(value.node())) {
        // Items of another kind are dropped, not converted: Int32 1, Double 2.0, Int32 3 read as
        // int gives {1, 3}.
        if constexpr (std::is_same_v<T, int>) {
            if (item.kind() == engine::NrbfKind::Int32)
                out.push_back(static_cast<int>(item.asInt64()));
        } else {
            if (item.kind() == engine::NrbfKind::Double) out.push_back(item.asDouble());
        }
    }
    return out;
}

// A stored member into the record's field `index`, when the kinds agree.
void ApplyMember(const NrbfGraph& graph, Record& record, size_t index, const NrbfValue& value) {
    // The value already in the slot tells the field's type. A scalar of another kind, such as a
    // Double stored for an int field, is ignored and the default stays. A list field is assigned
    // whatever comes, so a null there replaces its content with an empty list.
    const FieldValue& slot = record.values()[index];
    if (std::holds_alternative<int>(slot) && value.kind() == engine::NrbfKind::Int32)
        record.SetAt(index, static_cast<int>(value.asInt64()));
    else if (std::holds_alternative<double>(slot) && value.kind() == engine::NrbfKind::Double)
        record.SetAt(index, value.asDouble());
    else if (std::holds_alternative<float>(slot) && value.kind() == engine::NrbfKind::Single)
        record.SetAt(index, value.asSingle());
    else if (std::holds_alternative<bool>(slot) && value.kind() == engine::NrbfKind::Boolean)
        record.SetAt(index, value.asBool());
    else if (std::holds_alternative<std::string>(slot) && (value.isString() || value.isNull()))
        record.SetAt(index, value.text());
    else if (std::holds_alternative<std::vector<int>>(slot))
        record.SetAt(index, NumbersOf<int>(graph, value));
    else if (std::holds_alternative<std::vector<double>>(slot))
        record.SetAt(index, NumbersOf<double>(graph, value));
}

// For each member of a stored class, the index of the record type's field of that name or -1.
std::vector<int> FieldsOf(const engine::NrbfClass& stored, const RecordType& type) {
    // The result runs parallel to the stored members, so callers can walk both with one index.
    std::vector<int> fields;
    for (const engine::NrbfMember& member : stored.members)
        fields.push_back(type.FieldIndex(member.name));
    return fields;
}

// The record type an item is made as: its own stored type when that derives from the list's
// (a list of configs holds derived configs), the list's otherwise.
const RecordType& ItemType(const engine::NrbfClass& stored, const RecordType& listType) {
    // A class that is unknown, or does not derive from the list's type, is still read: the record
    // is made as the list's type and takes the members whose names match.
    const RecordType* own = DataTypes::Find(stored.fullName);
    return own != nullptr && own->Is(listType.fullName) ? *own : listType;
}

// Every record of a List<T> node, each receiving by name the members its type also has. An
// object the list holds twice gives the same record twice.
std::unique_ptr<DataList> Fill(const NrbfGraph& graph, uint32_t listNode, const RecordType& type) {
    auto list = std::make_unique<DataList>(type);
    // Indexed by node id, so a second reference to an object finds its record without a search;
    // ids of nodes that are not items stay null.
    std::vector<RecordPtr> byNode;  // records made so far, by node id
    const engine::NrbfClass* mapped = nullptr;
    const RecordType* itemType = &type;
    std::vector<int> fields;
    for (const NrbfValue& item : graph.ListItems(listNode)) {
        // Null items and items that are not objects are skipped, so the result can be shorter than
        // the stored list.
        const engine::NrbfObject* stored = item.isNode() ? graph.object(item.node()) : nullptr;
        if (stored == nullptr) continue;
        // Must come before the reference below is taken, because a resize can move the elements.
        if (item.node() >= byNode.size()) byNode.resize(item.node() + 1);
        RecordPtr& record = byNode[item.node()];
        if (!record) {
            // Names are looked up again only when the class changes from the last mapped one: a
            // run of 100 items of one class maps its members once.
            if (stored->type != mapped) {
                mapped = stored->type;
                itemType = &ItemType(*mapped, type);
                fields = FieldsOf(*mapped, *itemType);
            }
            record = std::make_shared<Record>(*itemType);
            // Bounded by both sizes, so an object with fewer values than its class has members is
            // not read past its end.
            for (size_t i = 0; i < stored->members.size() && i < fields.size(); ++i)
                if (fields[i] >= 0)
                    ApplyMember(graph, *record, static_cast<size_t>(fields[i]), stored->members[i]);
        }
        // Add does not refuse the record, since ItemType gives the list's type or one derived from
        // it.
        list->Add(record);
    }
    return list;
}

template <class T>
NrbfValue NumberList(NrbfGraph& graph, const engine::NrbfMember& member, const FieldValue* value) {
    const engine::NrbfClass* listClass = RecordTypes::Table().Find(member.type.className);
    if (listClass == nullptr) return {};
    // A missing field, or one of another type, still writes a list, with no items in it.
    const auto* numbers = value ? std::get_if<std::vector<T>>(value) : nullptr;
    std::vector<NrbfValue> items;
    if (numbers)
        for (T v : *numbers)
            items.push_back(std::is_same_v<T, int> ? NrbfValue::Int32(static_cast<int>(v))
                                                   : NrbfValue::Double(static_cast<double>(v)));
    return NrbfValue::Node(graph.AddList(*listClass, std::move(items)));
}

NrbfValue ToNrbf(NrbfGraph& graph, const Record& record, const engine::NrbfMember& member,
                 int field) {
    // A member without a field (-1) is not skipped: the stored class fixes the layout, so the
    // member gets the zero or empty value of its own kind. An Int32 member with no matching int
    // field is written as 0.
    const FieldValue* value = field >= 0 ? &record.values()[static_cast<size_t>(field)] : nullptr;
    if (member.type.binaryType == engine::NrbfBinaryType::String) {
        const auto* text = value ? std::get_if<std::string>(value) : nullptr;
        return NrbfValue::String(text ? *text : std::string());
    }
    // What is neither string nor primitive is written as a number list, and the item type of the
    // stored class, not the record's field, decides between double and int.
    if (member.type.binaryType != engine::NrbfBinaryType::Primitive) {
        const engine::NrbfClass* listClass = RecordTypes::Table().Find(member.type.className);
        if (listClass == nullptr || !listClass->listItem) return {};
        return listClass->listItem->primitive == NrbfPrimitive::Double
                   ? NumberList<double>(graph, member, value)
                   : NumberList<int>(graph, member, value);
    }
    switch (member.type.primitive) {
        case NrbfPrimitive::Int32: {
            const int* v = value ? std::get_if<int>(value) : nullptr;
            return NrbfValue::Int32(v ? *v : 0);
        }
        case NrbfPrimitive::Double: {
            const double* v = value ? std::get_if<double>(value) : nullptr;
            return NrbfValue::Double(v ? *v : 0.0);
        }
        case NrbfPrimitive::Single: {
            const float* v = value ? std::get_if<float>(value) : nullptr;
            return NrbfValue::Single(v ? *v : 0.0f);
        }
        case NrbfPrimitive::Boolean: {
            const bool* v = value ? std::get_if<bool>(value) : nullptr;
            return NrbfValue::Boolean(v ? *v : false);
        }
        // Primitives with no matching field type are written as zero of the declared primitive.
        default:
            return NrbfValue::FromInteger(member.type.primitive, 0, 0);
    }
}

nlohmann::ordered_json ToJsonValue(const FieldValue& value) {
    // The visit uses the alternative held, so an int stays an integer in JSON and a vector becomes
    // an array.
    return std::visit([](const auto& v) { return nlohmann::ordered_json(v); }, value);
}

// Logs why a list cannot be read and returns null, so callers can leave in one statement; the
// outcome they report must be set before the call.
std::unique_ptr<DataList> Unknown(std::string_view source, std::string_view reason) {
    engine::Log::Warning(
        std::string("A persistent binary type in your database isn't known to the serializer. ") +
        DataTypes::kIDataList);
    engine::Log::Info(std::string(source) + ": " + std::string(reason));
    return nullptr;
}

}  // namespace

namespace {

// The list of `type` in a JSON value {"data": [records]}; nullptr, logged, without the array.
std::unique_ptr<DataList> ListFromJson(const nlohmann::json& json, const RecordType& type,
                                       std::string_view asset) {
    engine::JsonReader r(json, std::string(asset));
    if (!r.RequireObject()) return nullptr;
    auto list = std::make_unique<DataList>(type);
    // Elements that are not objects are skipped. The others are all made as `type`, because a JSON
    // record carries no type name of its own.
    bool isList = r.Elements("data", [&](engine::JsonReader& element, size_t) {
        if (!element.RequireObject()) return;
        auto record = std::make_shared<Record>(type);
        ReadRecord(element, *record);
        list->Add(std::move(record));
    });
    // No record array at all is a damaged list, not an empty one: an empty config list would
    // unpair every saved progress record.
    if (!isList) {
        engine::Log::Error(std::string(asset) + ": no \"data\" array; the list is not read");
        return nullptr;
    }
    return list;
}

nlohmann::ordered_json ListToJson(const DataList& list) {
    nlohmann::ordered_json root;
    // ordered_json keeps its keys in a vector, so adding another key to `root` while this
    // reference is in use would invalidate it.
    auto& data = root["data"] = nlohmann::ordered_json::array();
    for (const RecordPtr& record : list.data()) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        // Names come from the record's own type, not the list's, because the values are indexed by
        // that type's fields.
        const auto& fields = record->type().fields;
        for (size_t i = 0; i < fields.size(); ++i)
            object[fields[i].name] = ToJsonValue(record->values()[i]);
        data.push_back(std::move(object));
    }
    return root;
}

// A list type an atlas of `baseFullname` may hold; nullptr, logged, otherwise.
const RecordType* AtlasListType(std::string_view fullName, std::string_view baseFullname,
                                std::string_view asset) {
    // The name comes from the stored data, so it may be unknown or belong elsewhere, such as a
    // progress type in a bundle of configs.
    const RecordType* type = DataTypes::Find(fullName);
    if (type != nullptr && type->Is(baseFullname)) return type;
    engine::Log::Warning(std::string(asset) + ": a list of " +
                         engine::JsonPreview(nlohmann::json(std::string(fullName))) +
                         " has no place in this registry; left out");
    return nullptr;
}

}  // namespace

std::unique_ptr<DataList> DataListCodec::FromJson(std::string_view text, const RecordType& type,
                                                  std::string_view asset) {
    auto json = engine::ParseJson(text, asset);
    return json ? ListFromJson(*json, type, asset) : nullptr;
}

std::optional<DataListCodec::Lists> DataListCodec::AtlasFromJson(std::string_view text,
                                                                 std::string_view baseFullname,
                                                                 std::string_view asset) {
    auto json = engine::ParseJson(text, asset);
    if (!json) return std::nullopt;
    engine::JsonReader r(*json, std::string(asset));
    Lists lists;
    // An entry is wrapper and list in one: "fullName" and "data" sit in the same object, which is
    // why the entry itself is passed on as the list.
    bool isAtlas = r.Elements("lists", [&](engine::JsonReader& entry, size_t) {
        std::string fullName;
        if (!entry.RequireObject() || !entry.Field("fullName", fullName)) return;
        if (const RecordType* type = AtlasListType(fullName, baseFullname, asset))
            if (auto list = ListFromJson(entry.json(), *type, asset))
                lists.push_back(std::move(list));
    });
    // An empty array is a registry without lists; a missing one gives nullopt, so a caller can
    // tell the two apart.
    if (!isAtlas) {
        engine::Log::Error(std::string(asset) + ": no \"lists\" array; the registry is not read");
        return std::nullopt;
    }
    return lists;
}

std::string DataListCodec::AtlasToJson(const std::vector<const DataList*>& lists) {
    nlohmann::ordered_json root;
    auto& entries = root["lists"] = nlohmann::ordered_json::array();
    for (const DataList* list : lists) {
        nlohmann::ordered_json entry = ListToJson(*list);
        // AtlasFromJson skips an entry without this name, as nothing else in it tells the record
        // type.
        entry["fullName"] = list->fullName();
        entries.push_back(std::move(entry));
    }
    // Invalid UTF-8 in a string is written as the replacement character; with the default handler
    // dump would throw and no text would be produced.
    return root.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string DataListCodec::ToJson(const DataList& list) {
    return ListToJson(list).dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {

using Outcome = DataListCodec::Outcome;

// The data list object at `root` of a read graph (see FromBinary).
std::unique_ptr<DataList> ListFromGraph(const NrbfGraph& graph, const NrbfValue& root,
                                        std::string_view source, Outcome& result) {
    // Stands for the early returns below, until the list's class is recognised and Read or Dropped
    // replaces it.
    result = Outcome::Damaged;
    const engine::NrbfObject* list = root.isNode() ? graph.object(root.node()) : nullptr;
    const NrbfValue* data = list ? graph.Member(root.node(), "data") : nullptr;
    const engine::NrbfObject* items = data && data->isNode() ? graph.object(data->node()) : nullptr;
    // `items` is set only when the root and its "data" member both led to objects, so this one
    // test covers the whole path and `list` is not null after it.
    if (items == nullptr || !items->type->listItem) return Unknown(source, "not a data list");
    // The record type is taken from the item class of the inner list; the outer class must then
    // bear one of the names built from that same record name.
    const std::string& recordName = items->type->listItem->className;
    const std::string& listName = list->type->fullName;

    if (listName == RecordTypes::ProgressList(recordName) ||
        listName == RecordTypes::ConfigList(recordName)) {
        const RecordType* type = DataTypes::Find(recordName);
        if (type == nullptr) return Unknown(source, "no record type " + recordName);
        result = Outcome::Read;
        return Fill(graph, data->node(), *type);
    }
    // Only the older progress class gets past this test, and its records are carried over to a
    // successor type.
    if (listName != RecordTypes::OldProgressList(recordName))
        return Unknown(source, "not a data list: " + listName);

    std::string parsingName = DataTypes::ParsingName(recordName);
    engine::Log::Info("Converting " + parsingName);
    const RecordType* successor = DataTypes::Find(DataTypes::LegacySuccessor(recordName));
    // Set ahead of both failing exits: an old list with no successor type, or one that yields no
    // records, counts as dropped and not as damaged.
    result = Outcome::Dropped;
    if (successor == nullptr) {
        engine::Log::Warning("Failed To convert " + parsingName);
        return nullptr;
    }
    // Matching by name does the conversion: members the successor also has are kept, the others
    // are left behind, and its further fields stay at their defaults.
    auto converted = Fill(graph, data->node(), *successor);
    if (converted->count() == 0) return nullptr;
    result = Outcome::Read;
    return converted;
}

// A data list as objects of `graph`; the node of the list object.
engine::NrbfResult<uint32_t> ListIntoGraph(NrbfGraph& graph, const DataList& list) {
    const auto& table = RecordTypes::Table();
    const bool config = list.dataType().kind == RecordKind::Config;
    const engine::NrbfClass* listClass =
        table.Find(config ? RecordTypes::ConfigList(list.fullName())
                          : RecordTypes::ProgressList(list.fullName()));
    const engine::NrbfClass* recordClass = table.Find(list.fullName());
    // A missing record class makes this null as well, so the check below covers all three lookups.
    const engine::NrbfClass* items =
        recordClass ? table.Find(engine::NrbfTypeTable::ListName(recordClass->Ref())) : nullptr;
    if (listClass == nullptr || items == nullptr)
        return engine::NrbfError{"no binary form for lists of " + list.fullName()};

    std::vector<NrbfValue> records;
    records.reserve(list.count());
    // Each record as its own class (a derived config keeps its own fields), mapped once per type.
    const RecordType* mappedType = nullptr;
    const engine::NrbfClass* stored = recordClass;
    std::vector<int> fields;
    for (const RecordPtr& record : list.data()) {
        if (&record->type() != mappedType) {
            mappedType = &record->type();
            const engine::NrbfClass* own = table.Find(mappedType->fullName);
            // A type with no class of its own in the table is stored as the list's record class,
            // which keeps just the fields that class has.
            stored = own != nullptr ? own : recordClass;
            fields = FieldsOf(*stored, *mappedType);
        }
        std::vector<NrbfValue> members;
        members.reserve(stored->members.size());
        // The members follow the order of the stored class, not of the record's fields, because
        // the graph object takes them by position.
        for (size_t i = 0; i < fields.size(); ++i)
            members.push_back(ToNrbf(graph, *record, stored->members[i], fields[i]));
        records.push_back(NrbfValue::Node(graph.AddObject(*stored, std::move(members))));
    }
    // Children are added before the objects that point to them, since a parent is built from their
    // node ids: number lists, then records, then the item list and last the list object.
    uint32_t itemsNode = graph.AddList(*items, std::move(records));
    return graph.AddObject(*listClass, {NrbfValue::Node(itemsNode)});
}

}  // namespace

std::unique_ptr<DataList> DataListCodec::FromBinary(std::span<const uint8_t> bytes,
                                                    std::string_view source, Outcome* outcome) {
    Outcome ignored;
    // When the caller passes null the outcome goes to a local, so the code below needs no checks.
    Outcome& result = outcome ? *outcome : ignored;
    result = Outcome::Damaged;
    // No bytes at all is reported apart from damage, and without a warning.
    if (bytes.empty()) {
        result = Outcome::Empty;
        return nullptr;
    }
    auto graph = engine::NrbfReader::Read(bytes, RecordTypes::Table());
    if (!graph) return Unknown(source, graph.error());
    return ListFromGraph(*graph, graph->root(), source, result);
}

engine::NrbfResult<std::vector<uint8_t>> DataListCodec::ToBinary(const DataList& list) {
    NrbfGraph graph;
    auto node = ListIntoGraph(graph, list);
    // The error is wrapped anew because the two results carry different value types.
    if (!node) return engine::NrbfError{node.error()};
    graph.SetRoot(NrbfValue::Node(*node));
    return engine::NrbfWriter::Write(graph);
}

std::optional<DataListCodec::Lists> DataListCodec::AtlasFromBinary(std::span<const uint8_t> bytes,
                                                                   std::string_view baseFullname,
                                                                   std::string_view source) {
    // Empty input becomes an error result, so it shares the check and the message below with bytes
    // that fail to parse.
    auto graph = bytes.empty() ? engine::NrbfResult<NrbfGraph>(engine::NrbfError{"empty file"})
                               : engine::NrbfReader::Read(bytes, RecordTypes::Table());
    // From here each step gives null when the one before it failed, so `entries` alone tells
    // whether the path from root to array held.
    const engine::NrbfObject* atlas =
        graph && graph->root().isNode() ? graph->object(graph->root().node()) : nullptr;
    const NrbfValue* member = atlas && atlas->type->fullName == RecordTypes::kDataAtlas
                                  ? graph->Member(graph->root().node(), "lists")
                                  : nullptr;
    const engine::NrbfArray* entries =
        member && member->isNode() ? graph->array(member->node()) : nullptr;
    if (entries == nullptr) {
        engine::Log::Error(std::string(source) + ": not a registry file (" +
                           (graph ? std::string("no list array") : graph.error()) + ")");
        return std::nullopt;
    }
    Lists lists;
    for (const NrbfValue& entry : entries->items) {
        // Not looked at afterwards: a damaged list and a dropped one are left out in the same way.
        Outcome outcome;
        auto list = ListFromGraph(*graph, entry, source, outcome);
        // Checked after reading, so a converted list is judged by its successor type and not by
        // the old name.
        if (list && AtlasListType(list->fullName(), baseFullname, source))
            lists.push_back(std::move(list));
    }
    return lists;
}

engine::NrbfResult<std::vector<uint8_t>> DataListCodec::AtlasToBinary(
    const std::vector<const DataList*>& lists) {
    const engine::NrbfClass* atlas = RecordTypes::Table().Find(RecordTypes::kDataAtlas);
    if (atlas == nullptr) return engine::NrbfError{"no registry class"};
    NrbfGraph graph;
    std::vector<NrbfValue> nodes;
    for (const DataList* list : lists) {
        auto node = ListIntoGraph(graph, *list);
        // One list without a binary form fails the whole write, so a bundle with a list missing is
        // never returned.
        if (!node) return engine::NrbfError{node.error()};
        nodes.push_back(NrbfValue::Node(*node));
    }
    // An array of Object, because the lists in it are of different classes; AtlasFromBinary looks
    // for an array here, not for a List.
    uint32_t array = graph.AddArray(engine::NrbfTypeRef::Object(), std::move(nodes));
    graph.SetRoot(NrbfValue::Node(graph.AddObject(*atlas, {NrbfValue::Node(array)})));
    return engine::NrbfWriter::Write(graph);
}

}  // namespace Tavory::Data
