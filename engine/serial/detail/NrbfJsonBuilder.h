/*
 * A builder serves one document: Run moves the graph out but leaves the ids and the error behind,
 * so the next document needs a new builder. The private methods return false after storing a
 * message, and those with an out parameter deliver their value through it. Build is the centre of
 * the recursion, and depth counts the levels above the current value.
 */
#pragma once
// Builds an NrbfGraph from the JSON shape of NrbfJson (the encode direction).
#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/serial/NrbfGraph.h"
#include "engine/serial/NrbfResult.h"
#include "engine/serial/NrbfTypeTable.h"

namespace engine::detail {

class NrbfJsonBuilder {
public:
    explicit NrbfJsonBuilder(const NrbfTypeTable& types) : m_types(types) {}

    NrbfResult<NrbfGraph> Run(const nlohmann::ordered_json& document);

private:
    using Json = nlohmann::ordered_json;

    bool Fail(const std::string& path, const std::string& message);
    bool Build(const Json& j, const NrbfTypeRef& declared, const std::string& path, int depth,
               NrbfValue& out);
    bool BuildPrimitive(const Json& j, NrbfPrimitive p, const std::string& path, NrbfValue& out);
    bool BuildInteger(const Json& j, NrbfPrimitive p, const std::string& path, NrbfValue& out);
    bool BuildFloat(const Json& j, NrbfPrimitive p, const std::string& path, NrbfValue& out);
    bool BuildUntyped(const Json& j, const std::string& path, int depth, NrbfValue& out);
    bool BuildObject(const Json& j, const NrbfTypeRef& declared, const std::string& path, int depth,
                     NrbfValue& out);
    bool BuildItems(const Json& j, const NrbfTypeRef& item, const std::string& path, int depth,
                    std::vector<NrbfValue>& items, int64_t& id);
    bool BuildRef(const Json& j, const NrbfTypeRef& declared, const std::string& path,
                  NrbfValue& out);
    bool Register(int64_t id, uint32_t node, const std::string& path);
    bool Fits(const NrbfTypeRef& declared, const NrbfValue& v, const std::string& path);

    // Held by reference, so the table must outlive the builder.
    const NrbfTypeTable& m_types;
    NrbfGraph m_graph;
    // Maps each registered "$id" to its node, for later "$ref" values.
    std::map<int64_t, uint32_t> m_ids;
    std::string m_error;
};

}  // namespace engine::detail
