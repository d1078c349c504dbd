#pragma once
// MS-NRBF graphs as JSON, for tools and tests: { "rootType": <full type name>, "root": <value> }.
//
// - objects: { "$type": <full type name>, <member>: <value>, ... } with the stored member names;
// - List<T> objects and arrays: a JSON array of the list's items (its count, not capacity);
// - boxed primitives (System.Int32, ...): the plain value;
// - integers and booleans: JSON numbers and true/false; Char, Decimal and strings: strings;
//   TimeSpan: ticks; DateTime: its raw 64 bits (ticks and kind);
// - Single and Double: numbers printed as the shortest text that reads back as the same value
//   of that type, always with '.' or an exponent; "NaN", "Infinity", "-Infinity" as strings;
// - sharing: a node reached more than once carries "$id": n where first printed (depth first,
//   members in order, n from 1) and is { "$ref": n } afterwards; a shared list or array is
//   { "$id": n, "$values": [...] }. Strings are values: never shared.
//
// Callers that hold the results include <nlohmann/json.hpp> themselves.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/serial/NrbfGraph.h"
#include "engine/serial/NrbfResult.h"
#include "engine/serial/NrbfTypeTable.h"

namespace engine {

class NrbfJson {
public:
    // Fails only for a graph nested deeper than NrbfReader::kMaxDepth.
    static NrbfResult<nlohmann::ordered_json> ToJson(const NrbfGraph& graph);
    // Text of a document made by ToJson, indented by two spaces, with the float rules above;
    // control characters in strings are escaped as \u00XX.
    static std::string Print(const nlohmann::ordered_json& document);
    // The graph a document of this shape describes, through the classes of `types` only: every
    // "$type" must be a class of the table that fits where it stands, and every member of its
    // class must be given. Lists get the capacity and empty-array sharing of NrbfGraph::AddList.
    // A value in a slot declared Object takes the plainest type: Int32 (Int64 when it does not
    // fit), Double, Boolean, String, or the object its "$type" names.
    static NrbfResult<NrbfGraph> FromJson(const nlohmann::ordered_json& document,
                                          const NrbfTypeTable& types);
};

}  // namespace engine
