/*
 * Keeps one record's values in a vector parallel to its type's field list, so position i means the
 * same field in both. Access by name first searches the type for that position; the typed getters
 * and the setters then check which alternative the variant holds. The record keeps a plain pointer
 * to its type, which must outlive it with its field list unchanged.
 */
#include "game/framework/DataRecord.h"

#include <algorithm>

namespace Tavory::Data {

bool RecordType::Is(std::string_view fullNameOrBase) const {
    return fullName == fullNameOrBase ||
           std::find(bases.begin(), bases.end(), fullNameOrBase) != bases.end();
}

int RecordType::FieldIndex(std::string_view name) const {
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name) return static_cast<int>(i);
    return -1;
}

Record::Record(const RecordType& type) : m_type(&type) {
    m_values.reserve(type.fields.size());
    for (const FieldSpec& field : type.fields) m_values.push_back(field.defaultValue);
}

const FieldValue* Record::Find(std::string_view field) const {
    int index = m_type->FieldIndex(field);
    return index < 0 ? nullptr : &m_values[static_cast<size_t>(index)];
}

// Nothing is converted: an int field read as double gives 0.0, just like an absent field. A caller
// that must tell a stored zero from a missing field needs Find.
template <class T>
T Record::Get(std::string_view field) const {
    const FieldValue* value = Find(field);
    if (value == nullptr) return T{};
    const T* typed = std::get_if<T>(value);
    return typed ? *typed : T{};
}

int Record::GetInt(std::string_view field) const {
    return Get<int>(field);
}
bool Record::GetBool(std::string_view field) const {
    return Get<bool>(field);
}
float Record::GetFloat(std::string_view field) const {
    return Get<float>(field);
}
double Record::GetDouble(std::string_view field) const {
    return Get<double>(field);
}
std::string Record::GetString(std::string_view field) const {
    return Get<std::string>(field);
}
std::vector<int> Record::GetIntList(std::string_view field) const {
    return Get<std::vector<int>>(field);
}
std::vector<double> Record::GetDoubleList(std::string_view field) const {
    return Get<std::vector<double>>(field);
}

bool Record::Set(std::string_view field, FieldValue value) {
    int index = m_type->FieldIndex(field);
    return index >= 0 && SetAt(static_cast<size_t>(index), std::move(value));
}

bool Record::SetAt(size_t index, FieldValue value) {
    // Comparing variant indexes makes a field keep the type its default gave it. Setting a Double
    // field to the int 5 returns false; it takes 5.0.
    if (index >= m_values.size() || m_values[index].index() != value.index()) return false;
    m_values[index] = std::move(value);
    return true;
}

int Record::id() const {
    return GetInt("id");
}
void Record::SetId(int id) {
    Set("id", id);
}
std::string Record::name() const {
    return GetString("name");
}
int Record::configId() const {
    return GetInt("configId");
}
std::string Record::configName() const {
    return GetString("configName");
}

void Record::SetConfig(const RecordPtr& config) {
    m_config = config;
    // Null drops the binding but leaves the stored configId and configName as they were.
    if (!config) return;
    Set("configId", config->id());
    Set("configName", config->name());
}

std::string Record::ToString() const {
    std::string text = std::to_string(id());
    if (m_type->kind == RecordKind::Config) return text + " - " + name();
    std::string configName = this->configName();
    return configName.empty() ? text : text + " - " + configName;
}

RecordPtr Record::Clone() const {
    return std::make_shared<Record>(*this);
}

}  // namespace Tavory::Data
