/*
 * Converts between the ways a type is stated: a numeric code, a reference with name and assembly,
 * and text for messages. The factories leave the fields a kind does not use at their defaults,
 * because comparison looks at every field. ArrayOf and ItemType step one array level up or down:
 * arrays of primitives, strings and objects have kinds of their own, while arrays of classes and
 * arrays of arrays are told by a [] suffix on the class name.
 */
#include "engine/serial/NrbfTypes.h"

namespace engine {

bool IsNrbfPrimitive(uint8_t code) {
    // A cast from a raw byte to NrbfPrimitive needs this test first: 0, 4 and anything above 16
    // have no enumerator.
    return code >= 1 && code <= 16 && code != 4;
}

std::string_view NrbfPrimitiveName(NrbfPrimitive p) {
    switch (p) {
        case NrbfPrimitive::Boolean:
            return "Boolean";
        case NrbfPrimitive::Byte:
            return "Byte";
        case NrbfPrimitive::Char:
            return "Char";
        case NrbfPrimitive::Decimal:
            return "Decimal";
        case NrbfPrimitive::Double:
            return "Double";
        case NrbfPrimitive::Int16:
            return "Int16";
        case NrbfPrimitive::Int32:
            return "Int32";
        case NrbfPrimitive::Int64:
            return "Int64";
        case NrbfPrimitive::SByte:
            return "SByte";
        case NrbfPrimitive::Single:
            return "Single";
        case NrbfPrimitive::TimeSpan:
            return "TimeSpan";
        case NrbfPrimitive::DateTime:
            return "DateTime";
        case NrbfPrimitive::UInt16:
            return "UInt16";
        case NrbfPrimitive::UInt32:
            return "UInt32";
        case NrbfPrimitive::UInt64:
            return "UInt64";
    }
    // Reached only by a value cast from a code without an enumerator.
    return "?";
}

NrbfTypeRef NrbfTypeRef::Primitive(NrbfPrimitive p) {
    NrbfTypeRef t;
    t.binaryType = NrbfBinaryType::Primitive;
    t.primitive = p;
    return t;
}

NrbfTypeRef NrbfTypeRef::String() {
    NrbfTypeRef t;
    t.binaryType = NrbfBinaryType::String;
    return t;
}

NrbfTypeRef NrbfTypeRef::Object() {
    return NrbfTypeRef{};
}

NrbfTypeRef NrbfTypeRef::SystemClass(std::string name) {
    NrbfTypeRef t;
    t.binaryType = NrbfBinaryType::SystemClass;
    t.className = std::move(name);
    return t;
}

NrbfTypeRef NrbfTypeRef::Class(std::string name, std::string assembly) {
    NrbfTypeRef t;
    t.binaryType = NrbfBinaryType::Class;
    t.className = std::move(name);
    t.assembly = std::move(assembly);
    return t;
}

NrbfTypeRef NrbfTypeRef::PrimitiveArray(NrbfPrimitive p) {
    // Starts from Primitive so that the item's code is kept; ItemType reads it back from the same
    // field.
    NrbfTypeRef t = Primitive(p);
    t.binaryType = NrbfBinaryType::PrimitiveArray;
    return t;
}

NrbfTypeRef NrbfTypeRef::StringArray() {
    NrbfTypeRef t;
    t.binaryType = NrbfBinaryType::StringArray;
    return t;
}

NrbfTypeRef NrbfTypeRef::ObjectArray() {
    NrbfTypeRef t;
    t.binaryType = NrbfBinaryType::ObjectArray;
    return t;
}

NrbfTypeRef NrbfTypeRef::ArrayOf() const {
    switch (binaryType) {
        case NrbfBinaryType::Primitive:
            return PrimitiveArray(primitive);
        case NrbfBinaryType::String:
            return StringArray();
        case NrbfBinaryType::Object:
            return ObjectArray();
        case NrbfBinaryType::SystemClass:
            // Array depth is the number of [] pairs: Foo becomes Foo[], and Foo[] becomes Foo[][].
            return SystemClass(className + "[]");
        case NrbfBinaryType::Class:
            return Class(className + "[]", assembly);
        // Arrays of arrays: the formatter names them like classes of the core library.
        case NrbfBinaryType::PrimitiveArray:
            // An Int32 array gives System.Int32[][]. Its own className is empty, so the name has
            // to be built from the primitive code.
            return SystemClass("System." + std::string(NrbfPrimitiveName(primitive)) + "[][]");
        case NrbfBinaryType::StringArray:
            return SystemClass("System.String[][]");
        case NrbfBinaryType::ObjectArray:
            return SystemClass("System.Object[][]");
    }
    return Object();
}

std::optional<NrbfTypeRef> NrbfTypeRef::ItemType() const {
    switch (binaryType) {
        case NrbfBinaryType::PrimitiveArray:
            return Primitive(primitive);
        case NrbfBinaryType::StringArray:
            return String();
        case NrbfBinaryType::ObjectArray:
            return Object();
        case NrbfBinaryType::SystemClass:
        case NrbfBinaryType::Class: {
            std::string_view name = className;
            // The length test refuses a bare [], which would leave an empty item name.
            if (name.size() < 3 || !name.ends_with("[]")) return std::nullopt;
            name.remove_suffix(2);
            // A Class item keeps the array's assembly and skips the core-library matching below,
            // whatever its name spells.
            if (binaryType == NrbfBinaryType::Class) return Class(std::string(name), assembly);
            // Arrays of core types written by name ("System.Int32[][]").
            for (uint8_t code = 1; code <= 16; ++code) {
                if (!IsNrbfPrimitive(code)) continue;
                auto p = static_cast<NrbfPrimitive>(code);
                // One pair is already gone: System.Int32[][] arrives as System.Int32[] and must
                // become a PrimitiveArray, or the result would not equal the reference ArrayOf
                // started from.
                if (name == "System." + std::string(NrbfPrimitiveName(p)) + "[]")
                    return PrimitiveArray(p);
            }
            if (name == "System.String[]") return StringArray();
            if (name == "System.Object[]") return ObjectArray();
            // Deeper arrays end here too: System.Int32[][][] yields the class name
            // System.Int32[][], which another call turns into an Int32 array.
            return SystemClass(std::string(name));
        }
        default:
            return std::nullopt;
    }
}

// The assembly is left out, so classes of one name from two assemblies read alike; compare
// references, not these texts.
std::string NrbfTypeRef::Describe() const {
    switch (binaryType) {
        case NrbfBinaryType::Primitive:
            return std::string(NrbfPrimitiveName(primitive));
        case NrbfBinaryType::String:
            return "String";
        case NrbfBinaryType::Object:
            return "Object";
        case NrbfBinaryType::SystemClass:
            return "system class " + className;
        case NrbfBinaryType::Class:
            return "class " + className;
        case NrbfBinaryType::ObjectArray:
            return "Object[]";
        case NrbfBinaryType::StringArray:
            return "String[]";
        case NrbfBinaryType::PrimitiveArray:
            return std::string(NrbfPrimitiveName(primitive)) + "[]";
    }
    return "?";
}

int NrbfClass::MemberIndex(std::string_view name) const {
    // If a name occurs twice, the first member wins.
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].name == name) return static_cast<int>(i);
    return -1;
}

NrbfTypeRef NrbfClass::Ref() const {
    // The kind takes part in comparison, so an empty assembly must give SystemClass here for the
    // result to equal a reference built by that factory.
    return IsSystem() ? NrbfTypeRef::SystemClass(fullName) : NrbfTypeRef::Class(fullName, assembly);
}

}  // namespace engine
