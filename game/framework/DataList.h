#pragma once
// A typed list of database records (config or progress list, by its record type), and a
// registry: the lists whose record types share one base (configs, or progress records).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/framework/DataRecord.h"
#include "game/framework/DatabaseInfo.h"

namespace Tavory::Data {

class DataList {
public:
    explicit DataList(const RecordType& type) : m_type(&type) {}

    const RecordType& dataType() const { return *m_type; }
    const std::string& fullName() const { return m_type->fullName; }
    const std::string& parsingName() const { return m_type->parsingName; }
    bool isProgress() const { return m_type->kind == RecordKind::Progress; }

    // The description the database attached (owned by the database's description); may be
    // null for a list not yet added.
    DataListInfo* info() const { return m_info; }
    void SetInfo(DataListInfo* info) { m_info = info; }

    size_t count() const { return m_data.size(); }
    const std::vector<RecordPtr>& data() const { return m_data; }

    // nullptr when out of range / absent.
    RecordPtr At(size_t index) const;
    RecordPtr ById(int id) const;
    // A new record of the list's type with that id, appended.
    RecordPtr CreateInstance(int id);
    // False, adding nothing, when the record is not of the list's type.
    bool Add(RecordPtr record);
    void Duplicate(int duplicatedId, int newId);
    void Override(int id, const RecordPtr& overridingData);
    void Remove(int id);
    void RemoveAt(size_t index);
    void Dispose() { m_data.clear(); }

private:
    const RecordType* m_type;
    DataListInfo* m_info = nullptr;
    std::vector<RecordPtr> m_data;
};

class DataRegistry {
public:
    DataRegistry() = default;
    DataRegistry(const DataRegistry&) = delete;
    DataRegistry& operator=(const DataRegistry&) = delete;

    // The registry's description (owned by the database's description).
    DataRegistryInfo* info = nullptr;
    // Full name of the base every record type of the registry derives from.
    std::string dataType;

    size_t Count() const { return m_lists.size(); }
    DataList* operator[](std::string_view fullName) const;
    bool ContainsType(std::string_view fullName) const { return (*this)[fullName] != nullptr; }
    // Adds under the list's full name; a name already present keeps its list (false).
    bool AddDataList(std::unique_ptr<DataList> list);
    void RemoveCollection(std::string_view fullName);
    // The lists, in the order added.
    const std::vector<std::unique_ptr<DataList>>& GetEnumerable() const { return m_lists; }
    // With `considerInheritance`, the records of every list whose type is `fullName` or derives
    // from it; without, those of the list of exactly that type (empty when there is none).
    std::vector<RecordPtr> GetData(std::string_view fullName, bool considerInheritance) const;
    void Dispose();

private:
    std::vector<std::unique_ptr<DataList>> m_lists;
};

}  // namespace Tavory::Data
