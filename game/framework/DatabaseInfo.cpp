/*
 * Turns the database description from JSON into structs and back, under the same member names both
 * ways. Parse goes from the root through registries to lists with one reader function per level,
 * and ToJson nests its loops in the same order. A member added to one direction has to be added to
 * the other, or it is lost on a round trip.
 */
#include "game/framework/DatabaseInfo.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/serial/JsonFields.h"

namespace Tavory::Data {

namespace {

using engine::JsonReader;

void ReadList(JsonReader& r, DataListInfo& list) {
    r.Field("parsingName", list.parsingName);
    r.Field("fullName", list.fullName);
    r.Field("Name", list.Name);
    r.Field("isDirty", list.isDirty);
    r.Field("outDated", list.outDated);
}

void ReadRegistry(JsonReader& r, DataRegistryInfo& registry) {
    r.Field("baseFullname", registry.baseFullname);
    r.Field("targetEditorAssembly", registry.targetEditorAssembly);
    r.Field("autoRefreshDataTypes", registry.autoRefreshDataTypes);
    r.Object("parsingInfo", [&](JsonReader& p) {
        p.Field("path", registry.parsingInfo.path);
        p.Field("fileName", registry.parsingInfo.fileName);
        p.Field("readingParams", registry.parsingInfo.readingParams);
        p.Field("writingParams", registry.parsingInfo.writingParams);
    });
    // The reader fills a vector while the description keeps a deque, hence the copy. If Objects
    // reports failure, the registry stays without lists.
    std::vector<DataListInfo> lists;
    if (r.Objects("dataLists", lists, ReadList))
        registry.dataLists.assign(lists.begin(), lists.end());
}

}  // namespace

std::optional<DatabaseInfo> DatabaseInfo::Parse(std::string_view text, std::string_view asset) {
    auto json = engine::ParseJson(text, asset);
    if (!json) return std::nullopt;
    JsonReader r(*json, std::string(asset));
    // Valid JSON with another root, such as an array, is refused here.
    if (!r.RequireObject()) return std::nullopt;
    DatabaseInfo info;
    r.Field("IdCounter", info.IdCounter);
    std::vector<DataRegistryInfo> registries;
    if (r.Objects("registryInfo", registries, ReadRegistry))
        info.registryInfo.assign(registries.begin(), registries.end());
    return info;
}

std::string DatabaseInfo::ToJson() const {
    nlohmann::ordered_json root;
    root["IdCounter"] = IdCounter;
    // The reference points into root, and ordered_json stores its members in a vector: a key added
    // to root after this could leave it dangling, so IdCounter goes in first.
    auto& registries = root["registryInfo"] = nlohmann::ordered_json::array();
    for (const DataRegistryInfo& registry : registryInfo) {
        nlohmann::ordered_json r;
        r["baseFullname"] = registry.baseFullname;
        r["targetEditorAssembly"] = registry.targetEditorAssembly;
        r["autoRefreshDataTypes"] = registry.autoRefreshDataTypes;
        r["parsingInfo"] = {{"path", registry.parsingInfo.path},
                            {"fileName", registry.parsingInfo.fileName},
                            {"readingParams", registry.parsingInfo.readingParams},
                            {"writingParams", registry.parsingInfo.writingParams}};
        // Last key of r for the same reason.
        auto& lists = r["dataLists"] = nlohmann::ordered_json::array();
        for (const DataListInfo& list : registry.dataLists)
            lists.push_back({{"parsingName", list.parsingName},
                             {"fullName", list.fullName},
                             {"Name", list.Name},
                             {"isDirty", list.isDirty},
                             {"outDated", list.outDated}});
        registries.push_back(std::move(r));
    }
    // The false keeps non-ASCII text as it is, and invalid UTF-8 becomes the replacement character
    // where the default handler would throw.
    return root.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace Tavory::Data
