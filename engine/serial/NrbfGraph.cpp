/*
 * Builds and queries an object graph whose nodes live in one vector and are named by their index.
 * Adding a node appends to that vector and returns its position, so an id stays valid as the graph
 * grows while a pointer from object() or array() may not. Lists are composed from the other two
 * kinds: AddList makes or reuses a backing array, then an object that refers to it, and ListItems
 * follows the same link back. Accepts and TypeName look at a value's node to find its actual type.
 */
#include "engine/serial/NrbfGraph.h"

#include <algorithm>

namespace engine {

namespace {

// The formatter names array types after their items; this is the one place we need a name
// for a type reference that is not a class.
std::string NameOf(const NrbfTypeRef& t) {
    // Array types recurse into their item type, adding one "[]" per level, so an array of Int32
    // arrays becomes "System.Int32[][]". A reference with no item type falls back to Object, which
    // ends the recursion.
    switch (t.binaryType) {
        case NrbfBinaryType::Primitive:
            return "System." + std::string(NrbfPrimitiveName(t.primitive));
        case NrbfBinaryType::String:
            return "System.String";
        case NrbfBinaryType::Object:
            return "System.Object";
        case NrbfBinaryType::SystemClass:
        case NrbfBinaryType::Class:
            return t.className;
        default:
            return NameOf(t.ItemType().value_or(NrbfTypeRef::Object())) + "[]";
    }
}

bool ClassMatches(const NrbfTypeRef& declared, const NrbfClass& actual) {
    bool named = actual.fullName == declared.className ||
                 std::find(actual.bases.begin(), actual.bases.end(), declared.className) !=
                     actual.bases.end();
    if (!named) return false;
    // A system class is matched without comparing assembly names; any other class must also agree
    // on its assembly.
    if (declared.binaryType == NrbfBinaryType::SystemClass) return actual.IsSystem();
    return actual.assembly == declared.assembly;
}

// What an unused slot of an array of `item` holds: null, or the primitive's zero.
NrbfValue EmptySlot(const NrbfTypeRef& item) {
    if (item.binaryType != NrbfBinaryType::Primitive) return {};
    switch (item.primitive) {
        case NrbfPrimitive::Char:
            return NrbfValue::Char(0);
        case NrbfPrimitive::Decimal:
            return NrbfValue::Decimal("0");
        case NrbfPrimitive::Double:
            return NrbfValue::Double(0.0);
        case NrbfPrimitive::Single:
            return NrbfValue::Single(0.0f);
        default:
            // Zero is built with the slot's own primitive kind, because Accepts compares kinds
            // exactly.
            return NrbfValue::FromInteger(item.primitive, 0, 0);
    }
}

}  // namespace

const NrbfObject* NrbfGraph::object(NodeId id) const {
    return id < m_nodes.size() ? std::get_if<NrbfObject>(&m_nodes[id]) : nullptr;
}

NrbfObject* NrbfGraph::object(NodeId id) {
    return id < m_nodes.size() ? std::get_if<NrbfObject>(&m_nodes[id]) : nullptr;
}

const NrbfArray* NrbfGraph::array(NodeId id) const {
    return id < m_nodes.size() ? std::get_if<NrbfArray>(&m_nodes[id]) : nullptr;
}

NrbfArray* NrbfGraph::array(NodeId id) {
    return id < m_nodes.size() ? std::get_if<NrbfArray>(&m_nodes[id]) : nullptr;
}

NrbfGraph::NodeId NrbfGraph::AddObject(const NrbfClass& type, std::vector<NrbfValue> members) {
    // Padding starts after the supplied values: with one value for a three-member class, slots 1
    // and 2 are filled according to their declared types.
    for (size_t i = members.size(); i < type.members.size(); ++i)
        members.push_back(EmptySlot(type.members[i].type));
    // The loop has already filled any gap, so this only drops surplus values. Member relies on
    // there being one value per class member.
    members.resize(type.members.size());
    m_nodes.emplace_back(NrbfObject{&type, std::move(members)});
    return static_cast<NodeId>(m_nodes.size() - 1);
}

NrbfGraph::NodeId NrbfGraph::AddArray(NrbfTypeRef item, std::vector<NrbfValue> items) {
    m_nodes.emplace_back(NrbfArray{std::move(item), std::move(items)});
    return static_cast<NodeId>(m_nodes.size() - 1);
}

NrbfGraph::NodeId NrbfGraph::AddList(const NrbfClass& listType, std::vector<NrbfValue> items) {
    const NrbfTypeRef item = listType.listItem.value_or(NrbfTypeRef::Object());
    const size_t count = items.size();
    NodeId array;
    if (count == 0) {
        // The assembly is part of the key so that same-named item types from different assemblies
        // do not share an array.
        std::string key = NameOf(item) + ", " + item.assembly;
        auto it = m_emptyArrays.find(key);
        if (it == m_emptyArrays.end()) it = m_emptyArrays.emplace(key, AddArray(item)).first;
        // Several lists may hold this node, so changing it through array() changes them all.
        array = it->second;
    } else {
        size_t capacity = 4;
        while (capacity < count) capacity *= 2;
        // Five items give capacity 8, with the last three slots empty; _size later tells ListItems
        // where the real items end.
        items.resize(capacity, EmptySlot(item));
        array = AddArray(item, std::move(items));
    }
    auto size = NrbfValue::Int32(static_cast<int32_t>(count));
    // These values are placed by position, so listType must declare _items, _size and _version in
    // that order.
    return AddObject(listType, {NrbfValue::Node(array), size, size});
}

NrbfGraph::NodeId NrbfGraph::AddBoxed(const NrbfClass& box, NrbfValue value) {
    return AddObject(box, {std::move(value)});
}

const NrbfValue* NrbfGraph::Member(NodeId id, std::string_view name) const {
    const NrbfObject* o = object(id);
    if (!o) return nullptr;
    int index = o->type->MemberIndex(name);
    return index < 0 ? nullptr : &o->members[static_cast<size_t>(index)];
}

std::span<const NrbfValue> NrbfGraph::ListItems(NodeId id) const {
    const NrbfObject* o = object(id);
    if (!o || !o->type->listItem) return {};
    const NrbfValue* items = Member(id, "_items");
    const NrbfValue* size = Member(id, "_size");
    if (!items || !size || !items->isNode()) return {};
    const NrbfArray* a = array(items->node());
    // A negative size has to be rejected before the cast below, which would turn it into a huge
    // count and expose the whole array.
    if (!a || size->asInt64() < 0) return {};
    // A stored size of 10 over a four-slot array yields four items. The span views the array's own
    // storage, so it must not be used after those items are resized.
    size_t n = std::min(a->items.size(), static_cast<size_t>(size->asInt64()));
    return {a->items.data(), n};
}

bool NrbfGraph::Accepts(const NrbfTypeRef& declared, const NrbfValue& value) const {
    if (declared.binaryType == NrbfBinaryType::Primitive)
        return value.primitive() == declared.primitive;
    if (value.isNull()) return true;
    switch (declared.binaryType) {
        case NrbfBinaryType::String:
            return value.isString();
        case NrbfBinaryType::Object:
            return true;
        default:
            break;
    }
    // Only class and array declarations get this far, and both need a node.
    if (!value.isNode()) return false;
    if (const NrbfObject* o = object(value.node())) {
        bool isClass = declared.binaryType == NrbfBinaryType::SystemClass ||
                       declared.binaryType == NrbfBinaryType::Class;
        return isClass && ClassMatches(declared, *o->type);
    }
    const NrbfArray* a = array(value.node());
    auto item = declared.ItemType();
    // Item types must be equal, with no conversion between array types: a String array does not
    // fit a slot declared as an Object array. A class declaration has no item type to match, so it
    // refuses arrays.
    return a && item && *item == a->item;
}

std::string NrbfGraph::TypeName(const NrbfValue& value) const {
    if (value.isNode()) {
        if (const NrbfObject* o = object(value.node())) return o->type->fullName;
        if (const NrbfArray* a = array(value.node())) return NameOf(a->item) + "[]";
    }
    if (value.isString()) return "System.String";
    if (auto p = value.primitive()) return "System." + std::string(NrbfPrimitiveName(*p));
    // Null ends up here, as does a node id that is out of range.
    return "System.Object";
}

}  // namespace engine
