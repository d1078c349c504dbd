#pragma once
// The only classes the MS-NRBF codec will ever read or write. The caller builds the table from
// its own record types; a class named in the input that the table lacks is an error, so data
// can never make the program create a type of its choosing.
//
// A new table already holds the boxed primitives (System.Int32, System.Boolean, System.Single,
// System.Double, ...: one member m_value), as the formatter writes a boxed value at the root.
// Classes are owned by the table and keep their addresses for its whole life: graphs read with
// a table point into it and must not outlive it.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serial/NrbfTypes.h"

namespace engine {

class NrbfTypeTable {
public:
    // The assembly-qualified suffix of core-library types inside generic arguments, as the
    // formatter of the engine's runtime writes it.
    static constexpr const char* kCoreLibrary =
        "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

    NrbfTypeTable();
    NrbfTypeTable(NrbfTypeTable&&) = default;
    NrbfTypeTable& operator=(NrbfTypeTable&&) = default;
    NrbfTypeTable(const NrbfTypeTable&) = delete;
    NrbfTypeTable& operator=(const NrbfTypeTable&) = delete;

    // Adds a class; a class of the same full name already present is kept and returned.
    const NrbfClass& Add(NrbfClass type);
    // Adds System.Collections.Generic.List`1 of `item` (members _items, _size, _version).
    const NrbfClass& AddList(const NrbfTypeRef& item);

    const NrbfClass* Find(std::string_view fullName) const;
    // The boxed form of `p`; nullptr for Decimal, TimeSpan and DateTime, which box as structs.
    const NrbfClass* Boxed(NrbfPrimitive p) const;
    // Every class, in the order added.
    const std::vector<std::unique_ptr<NrbfClass>>& classes() const { return m_classes; }

    // "Name, Assembly"; a core-library type (empty assembly) gets kCoreLibrary.
    static std::string AssemblyQualified(std::string_view fullName, std::string_view assembly);
    // A closed generic name: "Ns.Type`1" with {"A, Asm"} gives "Ns.Type`1[[A, Asm]]".
    static std::string Generic(std::string_view definition,
                               const std::vector<std::string>& assemblyQualifiedArguments);
    // The full name of List<item>.
    static std::string ListName(const NrbfTypeRef& item);

private:
    std::vector<std::unique_ptr<NrbfClass>> m_classes;
    std::map<std::string, const NrbfClass*, std::less<>> m_byName;
};

}  // namespace engine
