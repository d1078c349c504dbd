#pragma once
// Shared by the MS-NRBF tests: a small type table of demo classes, and a builder for
// hand-made streams.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serial/NrbfTypeTable.h"

namespace nrbftest {

inline constexpr const char* kDemoAssembly =
    "Demo, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// Demo.Node { name: String, next: Demo.Node, value: Int32 }
// Demo.SpecialNode { extra: Int32, name, next, value }, which a Demo.Node slot may hold
// Demo.Holder { items: List<Demo.Node>, numbers: List<Int32>, words: String[], any: Object }
// Demo.Primitives { one member per primitive type, named after it }
inline const engine::NrbfTypeTable& DemoTable() {
    using namespace engine;
    static const NrbfTypeTable table = [] {
        NrbfTypeTable t;
        NrbfClass node;
        node.fullName = "Demo.Node";
        node.assembly = kDemoAssembly;
        node.members = {{"name", NrbfTypeRef::String()},
                        {"next", NrbfTypeRef::Class("Demo.Node", kDemoAssembly)},
                        {"value", NrbfTypeRef::Primitive(NrbfPrimitive::Int32)}};
        const NrbfClass& nodeType = t.Add(node);
        NrbfClass special = node;
        special.fullName = "Demo.SpecialNode";
        special.members.insert(special.members.begin(),
                               {"extra", NrbfTypeRef::Primitive(NrbfPrimitive::Int32)});
        special.bases = {"Demo.Node"};
        t.Add(special);
        const NrbfClass& nodes = t.AddList(nodeType.Ref());
        const NrbfClass& ints = t.AddList(NrbfTypeRef::Primitive(NrbfPrimitive::Int32));
        NrbfClass holder;
        holder.fullName = "Demo.Holder";
        holder.assembly = kDemoAssembly;
        holder.members = {{"items", nodes.Ref()},
                          {"numbers", ints.Ref()},
                          {"words", NrbfTypeRef::StringArray()},
                          {"any", NrbfTypeRef::Object()}};
        t.Add(holder);
        NrbfClass all;
        all.fullName = "Demo.Primitives";
        all.assembly = kDemoAssembly;
        for (uint8_t code = 1; code <= 16; ++code) {
            if (!IsNrbfPrimitive(code)) continue;
            auto p = static_cast<NrbfPrimitive>(code);
            all.members.push_back({std::string(NrbfPrimitiveName(p)), NrbfTypeRef::Primitive(p)});
        }
        t.Add(all);
        return t;
    }();
    return table;
}

// Little-endian stream assembly for malformed-input cases.
struct Bytes {
    std::vector<uint8_t> data;

    Bytes& U8(uint8_t v) {
        data.push_back(v);
        return *this;
    }
    Bytes& I32(int32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // A length-prefixed UTF-8 string.
    Bytes& Str(std::string_view s) {
        auto n = static_cast<uint32_t>(s.size());
        do {
            U8(static_cast<uint8_t>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
            n >>= 7;
        } while (n);
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& Header(int32_t rootId = 1) { return U8(0).I32(rootId).I32(-1).I32(1).I32(0); }
    Bytes& Library(int32_t id, std::string_view name = kDemoAssembly) {
        return U8(12).I32(id).Str(name);
    }
    // ClassWithMembersAndTypes of Demo.Node (library `library`), members in stored order;
    // the values follow.
    Bytes& NodeClass(int32_t id, int32_t library = 2) {
        U8(5).I32(id).Str("Demo.Node").I32(3).Str("name").Str("next").Str("value");
        U8(1).U8(4).U8(0);                    // String, Class, Primitive
        Str("Demo.Node").I32(library).U8(8);  // next's class, value's Int32
        return I32(library);
    }
    Bytes& End() { return U8(11); }
};

}  // namespace nrbftest
