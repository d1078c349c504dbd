#pragma once
// A decoded MS-NRBF object graph, or one to encode: nodes (objects and arrays) addressed by
// index, and the root value. Nodes refer to each other through NrbfValue::Node, so shared
// objects stay shared and cycles are allowed.
//
// Objects point at their class in an NrbfTypeTable: the graph must not outlive that table.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/serial/NrbfTypes.h"
#include "engine/serial/NrbfValue.h"

namespace engine {

struct NrbfObject {
    const NrbfClass* type = nullptr;
    // One value per member of `type`, in the class's member order.
    std::vector<NrbfValue> members;
};

struct NrbfArray {
    NrbfTypeRef item;
    std::vector<NrbfValue> items;
};

class NrbfGraph {
public:
    using NodeId = uint32_t;

    const NrbfValue& root() const { return m_root; }
    void SetRoot(NrbfValue root) { m_root = std::move(root); }

    size_t nodeCount() const { return m_nodes.size(); }
    // nullptr when the node is of the other kind or out of range.
    const NrbfObject* object(NodeId id) const;
    NrbfObject* object(NodeId id);
    const NrbfArray* array(NodeId id) const;
    NrbfArray* array(NodeId id);

    // `members` follow type's member order; missing trailing ones are null, or zero for
    // primitives.
    NodeId AddObject(const NrbfClass& type, std::vector<NrbfValue> members = {});
    NodeId AddArray(NrbfTypeRef item, std::vector<NrbfValue> items = {});
    // A List<T> object as the .NET list holds one after adding its items one by one: capacity
    // 4, 8, 16, ... (unused slots null, or zero for primitives), _version = count; every empty list
    // of the same item type in the graph shares one empty array, as the runtime's lists do.
    NodeId AddList(const NrbfClass& listType, std::vector<NrbfValue> items);
    // A boxed primitive (the graph of a preference value): `box` is the table's class for it.
    NodeId AddBoxed(const NrbfClass& box, NrbfValue value);

    // The member of an object node by name; nullptr when absent.
    const NrbfValue* Member(NodeId object, std::string_view name) const;
    // The items of a List<T> object node (its first _size slots); empty for anything else.
    std::span<const NrbfValue> ListItems(NodeId list) const;
    // True when a slot declared as `declared` may hold `value` (null fits any non-primitive).
    bool Accepts(const NrbfTypeRef& declared, const NrbfValue& value) const;

    // The full type name of a value as the format names it ("System.String", a class's full
    // name, "Foo[]" for an array).
    std::string TypeName(const NrbfValue& value) const;

private:
    std::vector<std::variant<NrbfObject, NrbfArray>> m_nodes;
    std::map<std::string, NodeId> m_emptyArrays;
    NrbfValue m_root;
};

}  // namespace engine
