#pragma once
// Database records: a record type says which fields a kind of config or progress record stores
// (by name, with defaults) and what it derives from; a Record holds one record's values. Types
// live in DataTypes' fixed table; records point at them, so a type never comes from input.
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Tavory::Data {

enum class FieldType { Int, Bool, Float, Double, String, IntList, DoubleList };

using FieldValue =
    std::variant<int, bool, float, double, std::string, std::vector<int>, std::vector<double>>;

struct FieldSpec {
    std::string name;
    FieldType type;
    FieldValue defaultValue;
};

enum class RecordKind { Config, Progress };

struct RecordType {
    std::string fullName;
    std::string simpleName;
    std::string parsingName;
    RecordKind kind = RecordKind::Config;
    // Full names of every class and interface it derives from or implements, transitively.
    std::vector<std::string> bases;
    // Stored fields, its own and its bases' ("id", and "name" or "configId"/"configName").
    std::vector<FieldSpec> fields;
    // Progress records: full name of the config type they hold.
    std::string configType;

    // True for the type itself and for what it derives from or implements.
    bool Is(std::string_view fullNameOrBase) const;
    int FieldIndex(std::string_view name) const;
};

class Record;
using RecordPtr = std::shared_ptr<Record>;

class Record {
public:
    // Every field at its type's default.
    explicit Record(const RecordType& type);

    const RecordType& type() const { return *m_type; }
    int id() const;
    void SetId(int id);

    // Configs: "name"; progress records: "configName" and "configId".
    std::string name() const;
    int configId() const;
    std::string configName() const;
    // Progress records: binds the config (held, never stored) and copies its id and name.
    void SetConfig(const RecordPtr& config);
    const RecordPtr& config() const { return m_config; }

    // A field by name, or the type's zero value when the record has no such field of that type.
    int GetInt(std::string_view field) const;
    bool GetBool(std::string_view field) const;
    float GetFloat(std::string_view field) const;
    double GetDouble(std::string_view field) const;
    std::string GetString(std::string_view field) const;
    std::vector<int> GetIntList(std::string_view field) const;
    std::vector<double> GetDoubleList(std::string_view field) const;
    // False, changing nothing, when the field is absent or `value` is not of its type.
    bool Set(std::string_view field, FieldValue value);

    // The same by position in type().fields; false for a bad index or type.
    bool SetAt(size_t index, FieldValue value);

    const std::vector<FieldValue>& values() const { return m_values; }
    const FieldValue* Find(std::string_view field) const;

    // Configs: "<id> - <name>"; progress: "<id>", then " - <configName>" when not empty.
    std::string ToString() const;
    // A copy of every field; the bound config is shared.
    RecordPtr Clone() const;

private:
    template <class T>
    T Get(std::string_view field) const;

    const RecordType* m_type;
    std::vector<FieldValue> m_values;
    RecordPtr m_config;
};

}  // namespace Tavory::Data
