#pragma once
// Type vocabulary of MS-NRBF, the .NET binary object-graph format: primitive and member type
// codes as the format numbers them, a member's declared type, and the description of one
// class as the type table holds it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// PrimitiveTypeEnumeration (4 is unused by the format).
enum class NrbfPrimitive : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

// BinaryTypeEnumeration: how a member's type is stated in a record.
enum class NrbfBinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// True for the codes above that name a primitive (not 4, not Null 17, not String 18).
bool IsNrbfPrimitive(uint8_t code);
// The .NET name of a primitive without namespace, e.g. "Int32".
std::string_view NrbfPrimitiveName(NrbfPrimitive p);

// The declared type of a member or of an array's items.
struct NrbfTypeRef {
    NrbfBinaryType binaryType = NrbfBinaryType::Object;
    NrbfPrimitive primitive = NrbfPrimitive::Int32;  // Primitive and PrimitiveArray only
    std::string className;  // SystemClass and Class; "T[]" for an array of T
    std::string assembly;   // Class only: the assembly the class lives in

    static NrbfTypeRef Primitive(NrbfPrimitive p);
    static NrbfTypeRef String();
    static NrbfTypeRef Object();
    static NrbfTypeRef SystemClass(std::string name);
    static NrbfTypeRef Class(std::string name, std::string assembly);
    static NrbfTypeRef PrimitiveArray(NrbfPrimitive p);
    static NrbfTypeRef StringArray();
    static NrbfTypeRef ObjectArray();

    // The type of an array whose items are of this type, and back (nullopt for a non-array).
    NrbfTypeRef ArrayOf() const;
    std::optional<NrbfTypeRef> ItemType() const;
    // Readable form for messages, e.g. "Int32", "String", "class Foo[]".
    std::string Describe() const;

    bool operator==(const NrbfTypeRef&) const = default;
};

struct NrbfMember {
    std::string name;
    NrbfTypeRef type;
};

// One class the codec may read or write. Classes live in an NrbfTypeTable, which owns them and
// keeps their addresses for its whole life.
struct NrbfClass {
    std::string fullName;
    // Empty for a class of the core library (written without a library record).
    std::string assembly;
    // In stored order: the most-derived class's fields first, then each base's.
    std::vector<NrbfMember> members;
    // Full names of classes a member declared as one of them may also hold.
    std::vector<std::string> bases;
    // Set for System.Collections.Generic.List`1: the item type.
    std::optional<NrbfTypeRef> listItem;
    // Set for a boxed primitive (System.Int32 and friends, one member m_value).
    std::optional<NrbfPrimitive> boxed;

    // Index in `members`, or -1.
    int MemberIndex(std::string_view name) const;
    bool IsSystem() const { return assembly.empty(); }
    // The declared type of a member that holds an object of this class.
    NrbfTypeRef Ref() const;
};

}  // namespace engine
