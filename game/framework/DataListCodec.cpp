#include "game/framework/DataListCodec.h"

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
    T value{};
    if (r.Field(field.name, value)) record.Set(field.name, std::move(value));
}

void ReadRecord(engine::JsonReader& r, Record& record) {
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

// A stored member into the record's field `index`, when the kinds agree.
void ApplyMember(Record& record, size_t index, const NrbfValue& value) {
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
}

// For each member of a stored class, the index of the record type's field of that name or -1.
std::vector<int> FieldsOf(const engine::NrbfClass& stored, const RecordType& type) {
    std::vector<int> fields;
    for (const engine::NrbfMember& member : stored.members)
        fields.push_back(type.FieldIndex(member.name));
    return fields;
}

// Every record of a List<T> node, each receiving by name the members its type also has.
std::unique_ptr<DataList> Fill(const NrbfGraph& graph, uint32_t listNode, const RecordType& type) {
    auto list = std::make_unique<DataList>(type);
    const engine::NrbfClass* mapped = nullptr;
    std::vector<int> fields;
    for (const NrbfValue& item : graph.ListItems(listNode)) {
        const engine::NrbfObject* stored = item.isNode() ? graph.object(item.node()) : nullptr;
        if (stored == nullptr) continue;
        if (stored->type != mapped) {
            mapped = stored->type;
            fields = FieldsOf(*mapped, type);
        }
        auto record = std::make_shared<Record>(type);
        for (size_t i = 0; i < stored->members.size() && i < fields.size(); ++i)
            if (fields[i] >= 0)
                ApplyMember(*record, static_cast<size_t>(fields[i]), stored->members[i]);
        list->Add(std::move(record));
    }
    return list;
}

NrbfValue ToNrbf(const Record& record, const engine::NrbfMember& member, int field) {
    const FieldValue* value = field >= 0 ? &record.values()[static_cast<size_t>(field)] : nullptr;
    if (member.type.binaryType == engine::NrbfBinaryType::String) {
        const auto* text = value ? std::get_if<std::string>(value) : nullptr;
        return NrbfValue::String(text ? *text : std::string());
    }
    if (member.type.binaryType != engine::NrbfBinaryType::Primitive) return {};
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
        default:
            return NrbfValue::FromInteger(member.type.primitive, 0, 0);
    }
}

nlohmann::ordered_json ToJsonValue(const FieldValue& value) {
    return std::visit([](const auto& v) { return nlohmann::ordered_json(v); }, value);
}

std::unique_ptr<DataList> Unknown(std::string_view source, std::string_view reason) {
    engine::Log::Warning(
        std::string("A persistent binary type in your database isn't known to the serializer. ") +
        DataTypes::kIDataList);
    engine::Log::Info(std::string(source) + ": " + std::string(reason));
    return nullptr;
}

}  // namespace

std::unique_ptr<DataList> DataListCodec::FromJson(std::string_view text, const RecordType& type,
                                                  std::string_view asset) {
    auto json = engine::ParseJson(text, asset);
    if (!json) return nullptr;
    engine::JsonReader r(*json, std::string(asset));
    if (!r.RequireObject()) return nullptr;
    auto list = std::make_unique<DataList>(type);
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

std::string DataListCodec::ToJson(const DataList& list) {
    nlohmann::ordered_json root;
    auto& data = root["data"] = nlohmann::ordered_json::array();
    for (const RecordPtr& record : list.data()) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        const auto& fields = record->type().fields;
        for (size_t i = 0; i < fields.size(); ++i)
            object[fields[i].name] = ToJsonValue(record->values()[i]);
        data.push_back(std::move(object));
    }
    return root.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::unique_ptr<DataList> DataListCodec::FromBinary(std::span<const uint8_t> bytes,
                                                    std::string_view source, Outcome* outcome) {
    Outcome ignored;
    Outcome& result = outcome ? *outcome : ignored;
    result = Outcome::Damaged;
    if (bytes.empty()) {
        result = Outcome::Empty;
        return nullptr;
    }
    auto graph = engine::NrbfReader::Read(bytes, RecordTypes::Table());
    if (!graph) return Unknown(source, graph.error());
    const NrbfValue& root = graph->root();
    const engine::NrbfObject* list = root.isNode() ? graph->object(root.node()) : nullptr;
    const NrbfValue* data = list ? graph->Member(root.node(), "data") : nullptr;
    const engine::NrbfObject* items =
        data && data->isNode() ? graph->object(data->node()) : nullptr;
    if (items == nullptr || !items->type->listItem) return Unknown(source, "not a data list");
    const std::string& recordName = items->type->listItem->className;
    const std::string& listName = list->type->fullName;

    if (listName == RecordTypes::ProgressList(recordName)) {
        const RecordType* type = DataTypes::Find(recordName);
        if (type == nullptr) return Unknown(source, "no record type " + recordName);
        result = Outcome::Read;
        return Fill(*graph, data->node(), *type);
    }
    if (listName != RecordTypes::OldProgressList(recordName))
        return Unknown(source, "not a progress list: " + listName);

    std::string parsingName = DataTypes::ParsingName(recordName);
    engine::Log::Info("Converting " + parsingName);
    const RecordType* successor = DataTypes::Find(DataTypes::LegacySuccessor(recordName));
    result = Outcome::Dropped;
    if (successor == nullptr) {
        engine::Log::Warning("Failed To convert " + parsingName);
        return nullptr;
    }
    auto converted = Fill(*graph, data->node(), *successor);
    if (converted->count() == 0) return nullptr;
    result = Outcome::Read;
    return converted;
}

engine::NrbfResult<std::vector<uint8_t>> DataListCodec::ToBinary(const DataList& list) {
    const auto& table = RecordTypes::Table();
    const engine::NrbfClass* listClass = table.Find(RecordTypes::ProgressList(list.fullName()));
    const engine::NrbfClass* recordClass = table.Find(list.fullName());
    const engine::NrbfClass* items =
        recordClass ? table.Find(engine::NrbfTypeTable::ListName(recordClass->Ref())) : nullptr;
    if (listClass == nullptr || items == nullptr)
        return engine::NrbfError{"no binary form for lists of " + list.fullName()};

    NrbfGraph graph;
    std::vector<NrbfValue> records;
    records.reserve(list.count());
    const std::vector<int> fields = FieldsOf(*recordClass, list.dataType());
    for (const RecordPtr& record : list.data()) {
        std::vector<NrbfValue> members;
        members.reserve(recordClass->members.size());
        // A record of a derived type maps its own fields (rare: looked up each time).
        const std::vector<int> own = &record->type() == &list.dataType()
                                         ? std::vector<int>{}
                                         : FieldsOf(*recordClass, record->type());
        const std::vector<int>& map = own.empty() ? fields : own;
        for (size_t i = 0; i < map.size(); ++i)
            members.push_back(ToNrbf(*record, recordClass->members[i], map[i]));
        records.push_back(NrbfValue::Node(graph.AddObject(*recordClass, std::move(members))));
    }
    uint32_t itemsNode = graph.AddList(*items, std::move(records));
    graph.SetRoot(NrbfValue::Node(graph.AddObject(*listClass, {NrbfValue::Node(itemsNode)})));
    return engine::NrbfWriter::Write(graph);
}

}  // namespace Tavory::Data
