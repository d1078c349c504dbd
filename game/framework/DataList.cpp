/*
 * Keeps records in insertion order, found by a linear search on their ids, and groups such lists
 * in a registry by full type name. Ids need not be unique: ById and Remove take the first match,
 * while Duplicate and Override act on all of them. Records are shared pointers, so one obtained
 * here outlives its removal, and a change to it shows wherever else it is held.
 */
#include "game/framework/DataList.h"

#include <algorithm>

namespace Tavory::Data {

RecordPtr DataList::At(size_t index) const {
    return index < m_data.size() ? m_data[index] : nullptr;
}

RecordPtr DataList::ById(int id) const {
    for (const RecordPtr& record : m_data)
        if (record->id() == id) return record;
    return nullptr;
}

RecordPtr DataList::CreateInstance(int id) {
    auto record = std::make_shared<Record>(*m_type);
    record->SetId(id);
    m_data.push_back(record);
    return record;
}

bool DataList::Add(RecordPtr record) {
    // A record of a type derived from the list's is accepted too.
    if (!record || !record->type().Is(m_type->fullName)) return false;
    m_data.push_back(std::move(record));
    return true;
}

void DataList::Duplicate(int duplicatedId, int newId) {
    // The clones are gathered first because appending inside the loop would invalidate its
    // iterators; with newId equal to duplicatedId the loop would also meet its own clones.
    std::vector<RecordPtr> clones;
    for (const RecordPtr& record : m_data) {
        if (record->id() != duplicatedId) continue;
        RecordPtr clone = record->Clone();
        clone->SetId(newId);
        clones.push_back(std::move(clone));
    }
    m_data.insert(m_data.end(), clones.begin(), clones.end());
}

void DataList::Override(int id, const RecordPtr& overridingData) {
    if (!overridingData || !overridingData->type().Is(m_type->fullName)) return;
    // Matching slots share the one record, not copies of it, and it keeps its own id even when
    // that differs from `id`.
    for (RecordPtr& record : m_data)
        if (record->id() == id) record = overridingData;
}

void DataList::Remove(int id) {
    auto it = std::find_if(m_data.begin(), m_data.end(),
                           [id](const RecordPtr& record) { return record->id() == id; });
    if (it != m_data.end()) m_data.erase(it);
}

void DataList::RemoveAt(size_t index) {
    if (index < m_data.size()) m_data.erase(m_data.begin() + static_cast<std::ptrdiff_t>(index));
}

DataList* DataRegistry::operator[](std::string_view fullName) const {
    for (const auto& list : m_lists)
        if (list->fullName() == fullName) return list.get();
    return nullptr;
}

bool DataRegistry::AddDataList(std::unique_ptr<DataList> list) {
    // A refused list is destroyed on return, since the caller has already given up ownership.
    if (!list || ContainsType(list->fullName())) return false;
    m_lists.push_back(std::move(list));
    return true;
}

void DataRegistry::RemoveCollection(std::string_view fullName) {
    std::erase_if(m_lists, [&](const auto& list) { return list->fullName() == fullName; });
}

std::vector<RecordPtr> DataRegistry::GetData(std::string_view fullName,
                                             bool considerInheritance) const {
    std::vector<RecordPtr> records;
    for (const auto& list : m_lists) {
        bool match =
            considerInheritance ? list->dataType().Is(fullName) : list->fullName() == fullName;
        if (match) records.insert(records.end(), list->data().begin(), list->data().end());
    }
    return records;
}

void DataRegistry::Dispose() {
    for (auto& list : m_lists) list->Dispose();
    m_lists.clear();
}

}  // namespace Tavory::Data
