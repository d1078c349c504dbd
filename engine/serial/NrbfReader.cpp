/*
 * Decodes an MS-NRBF byte stream into an NrbfGraph, building objects only of classes in the given
 * type table. After the header, records are read one by one until the message end; records nested
 * in members or array items are read by recursion, and objects and arrays become graph nodes.
 * References to ids are only noted while reading and are filled in once all records are in,
 * because a target may come later. Then the root is looked up and the depth of the linked graph is
 * checked. Parsing steps return false on failure, and the first message recorded becomes the
 * result.
 */
#include "engine/serial/NrbfReader.h"

#include <algorithm>
#include <exception>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/serial/detail/ByteCursor.h"
#include "engine/serial/detail/NrbfRecordType.h"
#include "engine/serial/detail/NrbfText.h"
#include "engine/serial/detail/Utf8.h"

namespace engine {

namespace {

using detail::ByteCursor;
using detail::NrbfRecordType;

// Slots (array items, object members) a stream may allocate beyond one per input byte: a
// .NET list's spare capacity is written as one short null run, so small files may hold a few
// more slots than bytes.
constexpr size_t kSlotAllowance = 1024;
// Bytes of text that references to shared strings may copy, beyond four times the input.
constexpr size_t kStringAllowance = 64 * 1024;

// Fewest bytes an item of this type can take in the stream. ReadArrayItems divides the remaining
// input by it to reject an impossible length before allocating, so a value too high here would
// refuse valid arrays, while one too low only lets more through.
size_t MinimumSize(NrbfPrimitive p) {
    switch (p) {
        case NrbfPrimitive::Int16:
        case NrbfPrimitive::UInt16:
            return 2;
        case NrbfPrimitive::Int32:
        case NrbfPrimitive::UInt32:
        case NrbfPrimitive::Single:
            return 4;
        case NrbfPrimitive::Double:
        case NrbfPrimitive::Int64:
        case NrbfPrimitive::UInt64:
        case NrbfPrimitive::TimeSpan:
        case NrbfPrimitive::DateTime:
            return 8;
        default:
            return 1;  // Boolean, Byte, SByte, Char (UTF-8), Decimal (text)
    }
}

// How the records of one stream's class map onto a class of the table.
struct ClassLayout {
    const NrbfClass* type = nullptr;
    std::vector<uint32_t> order;  // stored member i is the class's member order[i]
};

class Parser {
public:
    // Both budgets grow with the input: a 100-byte stream may use 1124 slots and copy 65936 bytes
    // of shared text in total.
    Parser(std::span<const uint8_t> data, const NrbfTypeTable& types)
        : m_in(data),
          m_types(types),
          m_slotBudget(data.size() + kSlotAllowance),
          m_stringBudget(4 * data.size() + kStringAllowance) {
        m_objects.reserve(data.size() / 32);  // records with ids are rarely smaller
    }

    NrbfResult<NrbfGraph> Run();

private:
    // An object of the stream: a node of the graph, or a string of m_strings.
    struct Entry {
        bool isString = false;
        uint32_t index = 0;
    };
    // A reference met while reading: this slot of the node holder waits for the object with this
    // id.
    struct Pending {
        uint32_t holder = 0;
        uint32_t slot = 0;
        int32_t id = 0;
    };
    // Lowers the depth again on every way out of a record, the early failure returns included.
    struct DepthGuard {
        explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
        ~DepthGuard() { --m_depth; }
        int& m_depth;
    };

    bool Fail(const std::string& message);
    bool Truncated() { return Fail("Unexpected end of data"); }
    template <class T>
    bool Read(T& out) {
        return m_in.Read(out) || Truncated();
    }

    bool ReadHeader(int32_t& rootId);
    bool ReadLength(uint32_t& out);
    bool ReadString(std::string& out);
    bool ReadPrimitiveCode(NrbfPrimitive& out);
    bool ReadPrimitive(NrbfPrimitive p, NrbfValue& out);
    template <class T>
    bool ReadInteger(NrbfPrimitive p, NrbfValue& out) {
        T v{};
        if (!Read(v)) return false;
        // Signed and unsigned values go into separate arguments of FromInteger, so a UInt64 above
        // the signed range keeps its value.
        if constexpr (std::is_signed_v<T>) {
            out = NrbfValue::FromInteger(p, v, 0);
        } else {
            out = NrbfValue::FromInteger(p, 0, v);
        }
        return true;
    }
    bool ReadChar(NrbfValue& out);
    bool ReadCount(int32_t& out, const char* what);
    bool ReadLibrary();
    bool ReadTypeRef(uint8_t code, NrbfTypeRef& out);
    bool CheckKnownType(const NrbfTypeRef& t);

    bool ReadObjectRecord(uint8_t code, NrbfValue& out);
    bool ReadClassRecord(NrbfRecordType kind, NrbfValue& out);
    bool BuildLayout(const NrbfClass& type, bool system, const std::string& library,
                     const std::vector<std::string>& names, const std::vector<NrbfTypeRef>* wire,
                     ClassLayout& out);
    bool ReadClassWithId(NrbfValue& out);
    bool ReadObjectBody(int32_t id, const ClassLayout& layout, NrbfValue& out);
    bool ReadMember(const NrbfTypeRef& declared, uint32_t holder, uint32_t slot);
    bool ReadRecordValue(const NrbfTypeRef& declared, uint32_t holder, uint32_t slot,
                         NrbfValue& out, uint32_t* nullRun);
    bool ReadSingleArray(NrbfRecordType kind, NrbfValue& out);
    bool ReadBinaryArray(NrbfValue& out);
    bool ReadArrayItems(int32_t id, const NrbfTypeRef& item, int32_t length, NrbfValue& out);

    bool DefineNode(int32_t id, uint32_t node);
    bool DefineString(int32_t id, const std::string& text);
    bool CheckNewId(int32_t id);
    bool ChargeSlots(size_t count);
    const NrbfTypeRef& DeclaredType(uint32_t holder, uint32_t slot) const;
    void Store(uint32_t holder, uint32_t slot, NrbfValue value);
    bool Fits(const NrbfTypeRef& declared, const NrbfValue& value);
    bool Resolve();
    bool CheckDepth();

    ByteCursor m_in;
    const NrbfTypeTable& m_types;
    NrbfGraph m_graph;
    std::string m_error;
    std::unordered_map<int32_t, Entry> m_objects;
    // Texts of the strings that have an id, for references to copy from; Entry::index points in
    // here.
    std::vector<std::string> m_strings;
    std::unordered_map<int32_t, std::string> m_libraries;
    // Keyed by the id of the object whose record described the class, not by class name.
    std::unordered_map<int32_t, ClassLayout> m_layouts;
    std::vector<Pending> m_pending;
    // Slots that the rest of the stream may still allocate.
    size_t m_slotBudget = 0;
    size_t m_stringBudget = 0;
    // Class and array records currently open in the recursion.
    int m_depth = 0;
};

// Returns false so that callers can fail in one return statement. Only the first message is kept,
// so a caller that fails in turn cannot hide the original cause. The offset is where the cursor
// stands, which is after the bytes that were just read.
bool Parser::Fail(const std::string& message) {
    if (m_error.empty()) m_error = message + " (at byte " + std::to_string(m_in.offset()) + ")";
    return false;
}

NrbfResult<NrbfGraph> Parser::Run() {
    int32_t rootId = 0;
    bool ok = ReadHeader(rootId);
    while (ok) {
        uint8_t code = 0;
        if (!m_in.Read(code)) {
            ok = Fail("Unexpected end of data before the message end");
            break;
        }
        auto kind = static_cast<NrbfRecordType>(code);
        if (kind == NrbfRecordType::MessageEnd) break;
        if (kind == NrbfRecordType::BinaryLibrary) {
            ok = ReadLibrary();
        } else if (kind == NrbfRecordType::BinaryObjectString) {
            // A string is dealt with here because ReadObjectRecord takes only class and array
            // records.
            int32_t id = 0;
            std::string text;
            ok = Read(id) && ReadString(text) && DefineString(id, text);
        } else {
            // The value can be dropped: the node is already in the graph, and references or the
            // root find it by id.
            NrbfValue ignored;
            ok = ReadObjectRecord(code, ignored);
        }
    }
    // The order matters: the depth walk starts at the root and has to see the links that Resolve
    // fills in.
    ok = ok && Resolve();
    if (ok) {
        auto it = m_objects.find(rootId);
        if (it == m_objects.end()) {
            ok = Fail("The root object " + std::to_string(rootId) + " is missing");
        } else if (it->second.isString) {
            m_graph.SetRoot(NrbfValue::String(m_strings[it->second.index]));
        } else {
            m_graph.SetRoot(NrbfValue::Node(it->second.index));
        }
    }
    ok = ok && CheckDepth();
    if (!ok) return NrbfError{m_error};
    return std::move(m_graph);
}

bool Parser::ReadHeader(int32_t& rootId) {
    uint8_t code = 0;
    if (!m_in.Read(code) || code != static_cast<uint8_t>(NrbfRecordType::SerializedStreamHeader))
        return Fail("Not an MS-NRBF stream: no serialization header");
    int32_t headerId = 0, major = 0, minor = 0;
    if (!Read(rootId) || !Read(headerId) || !Read(major) || !Read(minor)) return false;
    if (major != 1 || minor != 0)
        return Fail("Unsupported format version " + std::to_string(major) + "." +
                    std::to_string(minor));
    // Ids of zero or below are never entered in m_objects, so such a root could not be found.
    if (rootId <= 0) return Fail("Invalid root id " + std::to_string(rootId));
    return true;
}

// The prefix holds seven bits per byte, lowest first, with the top bit set while more follow: the
// bytes AC 02 give 0x2C + (2 << 7) = 300.
bool Parser::ReadLength(uint32_t& out) {
    out = 0;
    for (int i = 0; i < 5; ++i) {
        uint8_t b = 0;
        if (!Read(b)) return false;
        // The fifth byte lands at bit 28, so 0x07 is the most it may hold, for a length of up to
        // 2147483647. The test also refuses a continuation bit there.
        if (i == 4 && b > 0x07) return Fail("String length prefix out of range");
        out |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) return true;
    }
    return true;  // not reached: the fifth byte ends the prefix or fails above
}

bool Parser::ReadString(std::string& out) {
    uint32_t length = 0;
    if (!ReadLength(length)) return false;
    // Checked before anything is copied, so a false length costs no memory and the ReadBytes below
    // has enough data to succeed.
    if (length > m_in.remaining())
        return Fail("String of " + std::to_string(length) + " bytes runs past the end of data");
    std::span<const uint8_t> bytes;
    m_in.ReadBytes(length, bytes);
    out.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!detail::IsValidUtf8(out)) return Fail("String is not valid UTF-8");
    return true;
}

bool Parser::ReadPrimitiveCode(NrbfPrimitive& out) {
    uint8_t code = 0;
    if (!Read(code)) return false;
    if (!IsNrbfPrimitive(code)) return Fail("Unknown primitive type " + std::to_string(code));
    out = static_cast<NrbfPrimitive>(code);
    return true;
}

// A Char is stored as bare UTF-8 without a length, so the lead byte, looked at without consuming
// it, tells how many bytes to take: E2 means 3.
bool Parser::ReadChar(NrbfValue& out) {
    uint8_t lead = 0;
    if (!m_in.Peek(lead)) return Truncated();
    std::span<const uint8_t> bytes;
    size_t want = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
    // Takes what is left when the character is cut short, so that the failure below can tell
    // missing data from bad bytes.
    if (!m_in.ReadBytes(std::min(want, m_in.remaining()), bytes)) return Truncated();
    char32_t cp = 0;
    size_t used = 0;
    if (!detail::DecodeUtf8(bytes, cp, used))
        return bytes.size() < want ? Truncated() : Fail("Char is not valid UTF-8");
    // A .NET char is one UTF-16 unit and cannot hold a code point that needs a surrogate pair.
    if (cp > 0xFFFF) return Fail("Char outside the Basic Multilingual Plane");
    out = NrbfValue::Char(cp);
    return true;
}

bool Parser::ReadPrimitive(NrbfPrimitive p, NrbfValue& out) {
    switch (p) {
        case NrbfPrimitive::Boolean: {
            uint8_t v = 0;
            if (!Read(v)) return false;
            out = NrbfValue::Boolean(v != 0);
            return true;
        }
        case NrbfPrimitive::Char:
            return ReadChar(out);
        // The stream holds a Decimal as text and it is kept as text, so no digits are lost to a
        // binary conversion.
        case NrbfPrimitive::Decimal: {
            std::string text;
            if (!ReadString(text)) return false;
            if (!detail::IsDecimalText(text))
                return Fail("Decimal \"" + text + "\" is not a number");
            out = NrbfValue::Decimal(std::move(text));
            return true;
        }
        case NrbfPrimitive::Double: {
            double v = 0;
            if (!Read(v)) return false;
            out = NrbfValue::Double(v);
            return true;
        }
        case NrbfPrimitive::Single: {
            float v = 0;
            if (!Read(v)) return false;
            out = NrbfValue::Single(v);
            return true;
        }
        case NrbfPrimitive::Byte:
            return ReadInteger<uint8_t>(p, out);
        case NrbfPrimitive::UInt16:
            return ReadInteger<uint16_t>(p, out);
        case NrbfPrimitive::UInt32:
            return ReadInteger<uint32_t>(p, out);
        case NrbfPrimitive::UInt64:
        case NrbfPrimitive::DateTime:
            return ReadInteger<uint64_t>(p, out);
        case NrbfPrimitive::SByte:
            return ReadInteger<int8_t>(p, out);
        case NrbfPrimitive::Int16:
            return ReadInteger<int16_t>(p, out);
        case NrbfPrimitive::Int32:
            return ReadInteger<int32_t>(p, out);
        case NrbfPrimitive::Int64:
        case NrbfPrimitive::TimeSpan:
            return ReadInteger<int64_t>(p, out);
    }
    return Fail("Unknown primitive type");
}

// The count is signed in the stream. Refusing negatives here lets callers cast it to size_t, where
// -1 would turn into a huge number.
bool Parser::ReadCount(int32_t& out, const char* what) {
    if (!Read(out)) return false;
    if (out < 0) return Fail(std::string("Negative ") + what + " " + std::to_string(out));
    return true;
}

bool Parser::ReadLibrary() {
    int32_t id = 0;
    std::string name;
    if (!Read(id) || !ReadString(name)) return false;
    if (id <= 0) return Fail("Invalid library id " + std::to_string(id));
    if (!CheckNewId(id)) return false;
    m_libraries.emplace(id, std::move(name));
    return true;
}

// Reads only what follows the type code, which the caller has already taken: a primitive code, a
// name, a name and a library id, or nothing.
bool Parser::ReadTypeRef(uint8_t code, NrbfTypeRef& out) {
    switch (static_cast<NrbfBinaryType>(code)) {
        case NrbfBinaryType::Primitive:
        case NrbfBinaryType::PrimitiveArray: {
            NrbfPrimitive p;
            if (!ReadPrimitiveCode(p)) return false;
            out = code == 0 ? NrbfTypeRef::Primitive(p) : NrbfTypeRef::PrimitiveArray(p);
            return true;
        }
        case NrbfBinaryType::String:
            out = NrbfTypeRef::String();
            return true;
        case NrbfBinaryType::Object:
            out = NrbfTypeRef::Object();
            return true;
        case NrbfBinaryType::ObjectArray:
            out = NrbfTypeRef::ObjectArray();
            return true;
        case NrbfBinaryType::StringArray:
            out = NrbfTypeRef::StringArray();
            return true;
        case NrbfBinaryType::SystemClass: {
            std::string name;
            if (!ReadString(name)) return false;
            out = NrbfTypeRef::SystemClass(std::move(name));
            return true;
        }
        case NrbfBinaryType::Class: {
            std::string name;
            int32_t library = 0;
            if (!ReadString(name) || !Read(library)) return false;
            // The library must have been declared by an earlier record. Its id is replaced by the
            // assembly name, so the result can be compared with the table's types whatever ids the
            // stream uses.
            auto it = m_libraries.find(library);
            if (it == m_libraries.end())
                return Fail("Unknown library id " + std::to_string(library));
            out = NrbfTypeRef::Class(std::move(name), it->second);
            return true;
        }
    }
    return Fail("Unknown member type code " + std::to_string(code));
}

// The class an array's items are named by must be one of ours, like any class record.
bool Parser::CheckKnownType(const NrbfTypeRef& t) {
    // Strips array levels one at a time: for an array of arrays of a class, that class is looked
    // up. Primitives, strings and Object carry no class name and pass.
    NrbfTypeRef inner = t;
    while (auto item = inner.ItemType()) inner = *item;
    if (inner.binaryType != NrbfBinaryType::Class &&
        inner.binaryType != NrbfBinaryType::SystemClass)
        return true;
    const NrbfClass* type = m_types.Find(inner.className);
    if (!type) return Fail("Type '" + inner.className + "' is not in the type table");
    if (type->Ref() != inner)
        return Fail("Type '" + inner.className + "' is stored with another assembly");
    return true;
}

// Reads the rest of a class or array record whose type byte has been consumed. Records nest
// through ReadRecordValue, which calls back here, so the depth counted here bounds the recursion
// on the call stack. Links made by references are not counted; CheckDepth covers those.
bool Parser::ReadObjectRecord(uint8_t code, NrbfValue& out) {
    DepthGuard guard(m_depth);
    if (m_depth > NrbfReader::kMaxDepth)
        return Fail("Records nested deeper than " + std::to_string(NrbfReader::kMaxDepth) +
                    " levels");
    auto kind = static_cast<NrbfRecordType>(code);
    switch (kind) {
        case NrbfRecordType::ClassWithId:
            return ReadClassWithId(out);
        case NrbfRecordType::SystemClassWithMembers:
        case NrbfRecordType::ClassWithMembers:
        case NrbfRecordType::SystemClassWithMembersAndTypes:
        case NrbfRecordType::ClassWithMembersAndTypes:
            return ReadClassRecord(kind, out);
        case NrbfRecordType::BinaryArray:
            return ReadBinaryArray(out);
        case NrbfRecordType::ArraySinglePrimitive:
        case NrbfRecordType::ArraySingleObject:
        case NrbfRecordType::ArraySingleString:
            return ReadSingleArray(kind, out);
        default:
            return Fail("Unexpected record type " + std::to_string(code));
    }
}

// Handles four kinds of record: system ones carry no library id, and untyped ones no member types.
// The parts come in a fixed order: id, name, member count, member names, type codes with their
// details, library id, member values.
bool Parser::ReadClassRecord(NrbfRecordType kind, NrbfValue& out) {
    const bool system = kind == NrbfRecordType::SystemClassWithMembers ||
                        kind == NrbfRecordType::SystemClassWithMembersAndTypes;
    const bool typed = kind == NrbfRecordType::SystemClassWithMembersAndTypes ||
                       kind == NrbfRecordType::ClassWithMembersAndTypes;
    int32_t id = 0, count = 0;
    std::string name;
    if (!Read(id) || !ReadString(name) || !ReadCount(count, "member count")) return false;
    // Known before anything is allocated for its members.
    const NrbfClass* type = m_types.Find(name);
    if (!type) return Fail("Type '" + name + "' is not in the type table");
    if (static_cast<size_t>(count) != type->members.size())
        return Fail("Type '" + name + "' has " + std::to_string(type->members.size()) +
                    " members, the data has " + std::to_string(count));
    std::vector<std::string> names(static_cast<size_t>(count));
    for (auto& n : names)
        if (!ReadString(n)) return false;
    std::vector<NrbfTypeRef> wire;
    if (typed) {
        std::span<const uint8_t> codes;
        // All type codes come first, as one block of a byte each; the details that some of them
        // need follow in the same member order.
        if (!m_in.ReadBytes(names.size(), codes)) return Truncated();
        wire.resize(names.size());
        for (size_t i = 0; i < wire.size(); ++i)
            if (!ReadTypeRef(codes[i], wire[i])) return false;
    }
    std::string library;
    if (!system) {
        int32_t libraryId = 0;
        if (!Read(libraryId)) return false;
        auto it = m_libraries.find(libraryId);
        if (it == m_libraries.end()) return Fail("Unknown library id " + std::to_string(libraryId));
        library = it->second;
    }
    ClassLayout layout;
    // For an untyped record the null pointer makes BuildLayout skip the comparison of types; the
    // values are then read by the table's declarations.
    if (!BuildLayout(*type, system, library, names, typed ? &wire : nullptr, layout)) return false;
    // A later ClassWithId reuses the first layout stored under an id.
    const ClassLayout& kept = m_layouts.emplace(id, std::move(layout)).first->second;
    // The layout is stored before the body is read, so a member of the same class may already use
    // it through ClassWithId. The reference stays valid while nested records insert more layouts,
    // since an unordered_map does not move its elements.
    return ReadObjectBody(id, kept, out);
}

// Needs as many names as the type has members, which ReadClassRecord has checked. With every name
// known and none repeated, order is then a full permutation, so reading a body fills each member
// exactly once.
bool Parser::BuildLayout(const NrbfClass& type, bool system, const std::string& library,
                         const std::vector<std::string>& names,
                         const std::vector<NrbfTypeRef>* wire, ClassLayout& out) {
    const std::string& name = type.fullName;
    if (system != type.IsSystem() || library != type.assembly)
        return Fail("Type '" + name + "' is stored in '" + (system ? "the core library" : library) +
                    "', not in '" + (type.IsSystem() ? "the core library" : type.assembly) + "'");
    out.type = &type;
    out.order.resize(names.size());
    std::vector<bool> seen(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        int index = type.MemberIndex(names[i]);
        if (index < 0) return Fail("Type '" + name + "' has no member '" + names[i] + "'");
        if (seen[static_cast<size_t>(index)])
            return Fail("Member '" + names[i] + "' of '" + name + "' is stored twice");
        seen[static_cast<size_t>(index)] = true;
        // With table members {a, b} and a stream that stores b before a, order becomes {1, 0}: the
        // first stored value goes to slot 1.
        out.order[i] = static_cast<uint32_t>(index);
        const NrbfTypeRef& declared = type.members[static_cast<size_t>(index)].type;
        if (wire && (*wire)[i] != declared)
            return Fail("Member '" + names[i] + "' of '" + name + "' is stored as " +
                        (*wire)[i].Describe() + ", not as " + declared.Describe());
    }
    return true;
}

// The short record for a further object of a class: its own id, and the id of an object whose
// record held the class description.
bool Parser::ReadClassWithId(NrbfValue& out) {
    int32_t id = 0, metadataId = 0;
    if (!Read(id) || !Read(metadataId)) return false;
    auto it = m_layouts.find(metadataId);
    if (it == m_layouts.end())
        return Fail("Class metadata id " + std::to_string(metadataId) + " is unknown");
    return ReadObjectBody(id, it->second, out);
}

bool Parser::ReadObjectBody(int32_t id, const ClassLayout& layout, NrbfValue& out) {
    // Charged before the node exists, so members are never allocated beyond the budget.
    if (!ChargeSlots(layout.order.size())) return false;
    uint32_t node = m_graph.AddObject(*layout.type);
    // The id is taken before the members are read, so a nested record that reuses it is refused.
    if (!DefineNode(id, node)) return false;
    for (size_t i = 0; i < layout.order.size(); ++i) {
        uint32_t slot = layout.order[i];
        if (!ReadMember(layout.type->members[slot].type, node, slot)) return false;
    }
    out = NrbfValue::Node(node);
    return true;
}

// A primitive member is stored bare, while anything else starts with a record type byte. Passing
// no nullRun makes ReadRecordValue refuse a run of nulls, as a member is a single slot.
bool Parser::ReadMember(const NrbfTypeRef& declared, uint32_t holder, uint32_t slot) {
    NrbfValue value;
    bool ok = declared.binaryType == NrbfBinaryType::Primitive
                  ? ReadPrimitive(declared.primitive, value)
                  : ReadRecordValue(declared, holder, slot, value, nullptr);
    if (ok) Store(holder, slot, std::move(value));
    return ok;
}

// Reads the record that stands in a member or array item not declared primitive, so a null fits
// without a check. holder and slot serve only to note a reference for Resolve. For a run of nulls
// the length goes to nullRun, and the caller must skip that many slots.
bool Parser::ReadRecordValue(const NrbfTypeRef& declared, uint32_t holder, uint32_t slot,
                             NrbfValue& out, uint32_t* nullRun) {
    uint8_t code = 0;
    for (;;) {
        // Library records may stand in front of the value and are taken in first; any other code
        // belongs to the value itself.
        if (!Read(code)) return false;
        if (code != static_cast<uint8_t>(NrbfRecordType::BinaryLibrary)) break;
        if (!ReadLibrary()) return false;
    }
    switch (static_cast<NrbfRecordType>(code)) {
        case NrbfRecordType::ObjectNull:
            out = NrbfValue();
            return true;
        case NrbfRecordType::ObjectNullMultiple256:
        case NrbfRecordType::ObjectNullMultiple: {
            uint32_t count = 0;
            if (code == static_cast<uint8_t>(NrbfRecordType::ObjectNullMultiple256)) {
                uint8_t n = 0;
                if (!Read(n)) return false;
                count = n;
            } else {
                int32_t n = 0;
                if (!ReadCount(n, "null count")) return false;
                count = static_cast<uint32_t>(n);
            }
            if (!nullRun) return Fail("A run of nulls outside an array");
            // ReadArrayItems takes a nullRun of 0 to mean a single value, so an empty run would
            // use up one slot.
            if (count == 0) return Fail("A run of zero nulls");
            *nullRun = count;
            out = NrbfValue();
            return true;
        }
        case NrbfRecordType::MemberReference: {
            int32_t id = 0;
            if (!Read(id)) return false;
            if (id <= 0) return Fail("Reference to invalid id " + std::to_string(id));
            // The target may not have been read yet, so its type is not compared with the declared
            // one until Resolve.
            m_pending.push_back({holder, slot, id});
            out = NrbfValue();  // filled in once every record is read
            return true;
        }
        case NrbfRecordType::BinaryObjectString: {
            int32_t id = 0;
            std::string text;
            if (!Read(id) || !ReadString(text) || !DefineString(id, text)) return false;
            out = NrbfValue::String(std::move(text));
            break;
        }
        case NrbfRecordType::MemberPrimitiveTyped: {
            NrbfPrimitive p;
            if (!ReadPrimitiveCode(p) || !ReadPrimitive(p, out)) return false;
            break;
        }
        default:
            if (!ReadObjectRecord(code, out)) return false;
            break;
    }
    return Fits(declared, out);
}

// These records name no class, the items being of one primitive type, String or Object, so no
// CheckKnownType is needed.
bool Parser::ReadSingleArray(NrbfRecordType kind, NrbfValue& out) {
    int32_t id = 0, length = 0;
    if (!Read(id) || !ReadCount(length, "array length")) return false;
    NrbfTypeRef item = NrbfTypeRef::Object();
    if (kind == NrbfRecordType::ArraySinglePrimitive) {
        NrbfPrimitive p;
        if (!ReadPrimitiveCode(p)) return false;
        item = NrbfTypeRef::Primitive(p);
    } else if (kind == NrbfRecordType::ArraySingleString) {
        item = NrbfTypeRef::String();
    }
    return ReadArrayItems(id, item, length, out);
}

bool Parser::ReadBinaryArray(NrbfValue& out) {
    int32_t id = 0, rank = 0, length = 0;
    uint8_t shape = 0, code = 0;
    if (!Read(id) || !Read(shape) || !Read(rank)) return false;
    // Shape and rank are checked before the length is read because other arrays have other fields
    // here: one of rank 2 would store two lengths.
    if (shape != detail::kBinaryArraySingle && shape != detail::kBinaryArrayJagged)
        return Fail("Unsupported array shape " + std::to_string(shape));
    if (rank != 1) return Fail("Arrays of rank " + std::to_string(rank) + " are not supported");
    if (!ReadCount(length, "array length") || !Read(code)) return false;
    NrbfTypeRef item;
    if (!ReadTypeRef(code, item) || !CheckKnownType(item)) return false;
    return ReadArrayItems(id, item, length, out);
}

bool Parser::ReadArrayItems(int32_t id, const NrbfTypeRef& item, int32_t length, NrbfValue& out) {
    const auto count = static_cast<size_t>(length);
    const bool primitive = item.binaryType == NrbfBinaryType::Primitive;
    // Dividing avoids the overflow a multiplication could meet: with 100 bytes left, at most 25
    // Int32 items pass. Other item types cannot be limited this way, as one short null run may
    // cover many items; for them the slot budget is the limit.
    if (primitive && count > m_in.remaining() / MinimumSize(item.primitive))
        return Fail("Array of " + std::to_string(count) + " items runs past the end of data");
    if (!ChargeSlots(count)) return false;
    // All slots start out null, so a run of nulls only has to move the index on.
    uint32_t node = m_graph.AddArray(item, std::vector<NrbfValue>(count));
    if (!DefineNode(id, node)) return false;
    size_t i = 0;
    while (i < count) {
        NrbfValue value;
        uint32_t nullRun = 0;
        bool ok = primitive
                      ? ReadPrimitive(item.primitive, value)
                      : ReadRecordValue(item, node, static_cast<uint32_t>(i), value, &nullRun);
        if (!ok) return false;
        if (nullRun > 0) {
            // With 5 slots and i at 2, a run of 3 fits and a run of 4 fails.
            if (nullRun > count - i)
                return Fail("A run of " + std::to_string(nullRun) + " nulls overflows the array");
            i += nullRun;
            continue;
        }
        // ReadRecordValue may have added nodes to the graph, so the array is looked up again for
        // each item instead of keeping a pointer across the call.
        m_graph.array(node)->items[i++] = std::move(value);
    }
    out = NrbfValue::Node(node);
    return true;
}

// Objects, strings and libraries share one set of ids, so an id taken by one kind is closed to the
// others.
bool Parser::CheckNewId(int32_t id) {
    if (m_objects.contains(id) || m_libraries.contains(id))
        return Fail("Duplicate object id " + std::to_string(id));
    return true;
}

// Negative ids are what the formatter gives objects without identity (boxed structs written
// in place): nothing may refer to them, so they are not kept.
bool Parser::DefineNode(int32_t id, uint32_t node) {
    if (id == 0) return Fail("Invalid object id 0");
    if (id < 0) return true;
    if (!CheckNewId(id)) return false;
    m_objects.emplace(id, Entry{false, node});
    return true;
}

// Keeps a copy of the text for later references, apart from the value stored where the string
// itself stands. The index is the size before push_back, so the entry has to be made first.
bool Parser::DefineString(int32_t id, const std::string& text) {
    if (id == 0) return Fail("Invalid object id 0");
    if (id < 0) return true;
    if (!CheckNewId(id)) return false;
    m_objects.emplace(id, Entry{true, static_cast<uint32_t>(m_strings.size())});
    m_strings.push_back(text);
    return true;
}

// One budget serves all objects and arrays of the stream: of the 1224 slots a 200-byte stream
// gets, an array of 1000 leaves 224 for the rest. Testing before subtracting keeps the unsigned
// budget from wrapping.
bool Parser::ChargeSlots(size_t count) {
    if (count > m_slotBudget)
        return Fail("Data claims " + std::to_string(count) + " items, more than its size allows");
    m_slotBudget -= count;
    return true;
}

// Each member of an object has its own type, whereas the items of an array share one.
const NrbfTypeRef& Parser::DeclaredType(uint32_t holder, uint32_t slot) const {
    if (const NrbfObject* o = m_graph.object(holder)) return o->type->members[slot].type;
    return m_graph.array(holder)->item;
}

void Parser::Store(uint32_t holder, uint32_t slot, NrbfValue value) {
    if (NrbfObject* o = m_graph.object(holder)) {
        o->members[slot] = std::move(value);
    } else {
        m_graph.array(holder)->items[slot] = std::move(value);
    }
}

bool Parser::Fits(const NrbfTypeRef& declared, const NrbfValue& value) {
    if (m_graph.Accepts(declared, value)) return true;
    return Fail("A " + m_graph.TypeName(value) + " stands where " + declared.Describe() +
                " is declared");
}

// Replaces the null placeholders left by ReadRecordValue. Only after the last record is it certain
// that an id is missing and not merely still to come.
bool Parser::Resolve() {
    for (const Pending& p : m_pending) {
        auto it = m_objects.find(p.id);
        if (it == m_objects.end())
            return Fail("Reference to missing object id " + std::to_string(p.id));
        NrbfValue value;
        if (it->second.isString) {
            const std::string& text = m_strings[it->second.index];
            // A reference takes few bytes but copies the whole text, so each copy is charged. For
            // a 20000-byte stream the budget is 145536, and a 10000-byte string can be referenced
            // 14 times before the next copy fails.
            if (text.size() > m_stringBudget)
                return Fail("Shared strings copy more text than the data's size allows");
            m_stringBudget -= text.size();
            value = NrbfValue::String(text);
        } else {
            value = NrbfValue::Node(it->second.index);
        }
        if (!Fits(DeclaredType(p.holder, p.slot), value)) return false;
        Store(p.holder, p.slot, std::move(value));
    }
    return true;
}

// Walks the graph depth first in member order, as a printer would, so that whoever walks it
// recursively later stays within kMaxDepth.
bool Parser::CheckDepth() {
    if (!m_graph.root().isNode()) return true;
    struct Frame {
        uint32_t node = 0;
        // Index of the child to look at when this frame is on top again.
        size_t next = 0;
    };
    std::vector<bool> visited(m_graph.nodeCount());
    // An explicit stack, because chains linked by references can be far longer than records may
    // nest, and recursion over them could use up the call stack.
    std::vector<Frame> stack{{m_graph.root().node(), 0}};
    visited[m_graph.root().node()] = true;
    while (!stack.empty()) {
        Frame& top = stack.back();
        const NrbfObject* o = m_graph.object(top.node);
        const std::vector<NrbfValue>& children = o ? o->members : m_graph.array(top.node)->items;
        if (top.next >= children.size()) {
            stack.pop_back();
            continue;
        }
        const NrbfValue& child = children[top.next++];
        // Skipping visited nodes ends cycles and expands each node once; the depth that counts is
        // that of the first arrival.
        if (!child.isNode() || visited[child.node()]) continue;
        // The stack holds the path from the root, root included, so a chain of kMaxDepth nodes
        // passes and one more fails.
        if (stack.size() >= static_cast<size_t>(NrbfReader::kMaxDepth))
            return Fail("Object graph nested deeper than " + std::to_string(NrbfReader::kMaxDepth) +
                        " levels");
        visited[child.node()] = true;
        // This may move the frames and leave top dangling, so top must not be used after it.
        stack.push_back({child.node(), 0});
    }
    return true;
}

}  // namespace

// Standard exceptions, such as a failed allocation, are returned as an NrbfError like any other
// failure.
NrbfResult<NrbfGraph> NrbfReader::Read(std::span<const uint8_t> data, const NrbfTypeTable& types) {
    try {
        return Parser(data, types).Run();
    } catch (const std::exception& e) {
        return NrbfError{std::string("Could not decode: ") + e.what()};
    }
}

}  // namespace engine
