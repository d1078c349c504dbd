/*
 * Builds and looks up the classes a codec may use, and composes the full names they are filed
 * under. Each class enters through Add, which moves it to the heap and files its address by full
 * name; the constructor and AddList prepare a description and pass it there. ListName works the
 * item type into the list's name, so lists of different classes are separate entries.
 */
#include "engine/serial/NrbfTypeTable.h"

namespace engine {

namespace {

// The constructor makes one box for each entry, and Boxed finds it again because both take the
// name from BoxedName.
constexpr NrbfPrimitive kBoxable[] = {
    NrbfPrimitive::Boolean, NrbfPrimitive::Byte,   NrbfPrimitive::Char,   NrbfPrimitive::Double,
    NrbfPrimitive::Int16,   NrbfPrimitive::Int32,  NrbfPrimitive::Int64,  NrbfPrimitive::SByte,
    NrbfPrimitive::Single,  NrbfPrimitive::UInt16, NrbfPrimitive::UInt32, NrbfPrimitive::UInt64,
};

std::string BoxedName(NrbfPrimitive p) {
    return "System." + std::string(NrbfPrimitiveName(p));
}

// The full name a generic argument is written with.
std::string ArgumentName(const NrbfTypeRef& t) {
    switch (t.binaryType) {
        case NrbfBinaryType::Primitive:
            return NrbfTypeTable::AssemblyQualified(BoxedName(t.primitive), {});
        case NrbfBinaryType::String:
            return NrbfTypeTable::AssemblyQualified("System.String", {});
        case NrbfBinaryType::Object:
            return NrbfTypeTable::AssemblyQualified("System.Object", {});
        case NrbfBinaryType::Class:
            return NrbfTypeTable::AssemblyQualified(t.className, t.assembly);
        default: {
            NrbfTypeRef named = t.binaryType == NrbfBinaryType::SystemClass
                                    ? t
                                    : t.ItemType().value_or(NrbfTypeRef::Object()).ArrayOf();
            return NrbfTypeTable::AssemblyQualified(named.className, {});
        }
    }
}

}  // namespace

NrbfTypeTable::NrbfTypeTable() {
    for (NrbfPrimitive p : kBoxable) {
        NrbfClass box;
        box.fullName = BoxedName(p);
        box.members = {{"m_value", NrbfTypeRef::Primitive(p)}};
        box.boxed = p;
        Add(std::move(box));
    }
}

const NrbfClass& NrbfTypeTable::Add(NrbfClass type) {
    // The first class of a name stays: a later description is dropped even if its members differ,
    // so references handed out earlier remain valid.
    if (auto it = m_byName.find(type.fullName); it != m_byName.end()) return *it->second;
    m_classes.push_back(std::make_unique<NrbfClass>(std::move(type)));
    const NrbfClass* added = m_classes.back().get();
    // The map points at the heap object, not at the vector's slot, so growth of the vector cannot
    // leave it dangling.
    m_byName.emplace(added->fullName, added);
    return *added;
}

const NrbfClass& NrbfTypeTable::AddList(const NrbfTypeRef& item) {
    NrbfClass list;
    // The assembly stays empty, so the list counts as a core-library class. For Int32 items the
    // argument in the name starts with System.Int32 and _items is an Int32 array.
    list.fullName = ListName(item);
    list.members = {{"_items", item.ArrayOf()},
                    {"_size", NrbfTypeRef::Primitive(NrbfPrimitive::Int32)},
                    {"_version", NrbfTypeRef::Primitive(NrbfPrimitive::Int32)}};
    list.listItem = item;
    return Add(std::move(list));
}

const NrbfClass* NrbfTypeTable::Find(std::string_view fullName) const {
    auto it = m_byName.find(fullName);
    return it == m_byName.end() ? nullptr : it->second;
}

const NrbfClass* NrbfTypeTable::Boxed(NrbfPrimitive p) const {
    return Find(BoxedName(p));
}

std::string NrbfTypeTable::AssemblyQualified(std::string_view fullName, std::string_view assembly) {
    std::string out(fullName);
    out += ", ";
    out += assembly.empty() ? std::string_view(kCoreLibrary) : assembly;
    return out;
}

std::string NrbfTypeTable::Generic(std::string_view definition,
                                   const std::vector<std::string>& assemblyQualifiedArguments) {
    std::string out(definition);
    out += '[';
    for (size_t i = 0; i < assemblyQualifiedArguments.size(); ++i) {
        if (i) out += ',';
        // Each argument needs its own brackets because its text contains commas: "A, X" and "B, Y"
        // give [[A, X],[B, Y]].
        out += '[';
        out += assemblyQualifiedArguments[i];
        out += ']';
    }
    out += ']';
    return out;
}

std::string NrbfTypeTable::ListName(const NrbfTypeRef& item) {
    return Generic("System.Collections.Generic.List`1", {ArgumentName(item)});
}

}  // namespace engine
