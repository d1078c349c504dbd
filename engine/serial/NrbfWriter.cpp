/*
 * Walks an object graph breadth first and appends its records to one byte buffer. Run writes the
 * header, gives the root id 1 and drains a queue: writing a node writes its slots, and a slot that
 * points at another node takes an id from IdFor, which queues that node on first sight. Nested
 * nodes are referred to, not written inside their holder, so the walk needs no recursion and a
 * cyclic graph still ends. Nodes, strings and libraries draw ids from one counter. When a writing
 * step returns false, Run drops the buffer and returns the first stored message.
 */
#include "engine/serial/NrbfWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <exception>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/serial/detail/NrbfRecordType.h"
#include "engine/serial/detail/Utf8.h"

namespace engine {

namespace {

using detail::NrbfRecordType;

// Good for one run: Run moves the buffer out and the id tables keep their state, so each write
// needs a new Emitter. The graph is held by reference and must stay alive and unchanged until Run
// returns.
class Emitter {
public:
    explicit Emitter(const NrbfGraph& graph) : m_graph(graph), m_nodeIds(graph.nodeCount(), 0) {
        // Guesses that spare most regrowth and rehashing.
        m_out.reserve(64 + graph.nodeCount() * 48);
        m_strings.reserve(graph.nodeCount());
    }

    NrbfResult<std::vector<uint8_t>> Run();

private:
    // Keeps only the first message. The result is false so that a caller can report and leave in
    // one statement.
    bool Fail(std::string message) {
        if (m_error.empty()) m_error = std::move(message);
        return false;
    }

    void Byte(uint8_t b) { m_out.push_back(b); }
    void Record(NrbfRecordType t) { Byte(static_cast<uint8_t>(t)); }
    template <class T>
    void Raw(T value) {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        // The format is little-endian, so a big-endian host reverses the bytes: the int32 value 1
        // comes out as 01 00 00 00 on either.
        if constexpr (std::endian::native == std::endian::big)
            std::reverse(bytes, bytes + sizeof(T));
        m_out.insert(m_out.end(), bytes, bytes + sizeof(T));
    }
    bool Text(const std::string& s);

    int32_t IdFor(uint32_t node);
    void EnsureLibrary(const NrbfTypeRef& t);
    bool WriteNode(uint32_t node);
    bool WriteObject(uint32_t node, const NrbfObject& o);
    bool WriteArray(uint32_t node, const NrbfArray& a);
    bool WriteTypeInfo(const NrbfClass& type);
    void WriteAdditionalInfo(const NrbfTypeRef& t);
    // `holder` and `slot` only name the place in a failure message.
    bool WriteSlot(const NrbfTypeRef& declared, const NrbfValue& v, uint32_t holder, size_t slot);
    std::string Where(uint32_t holder, size_t slot) const;
    bool WritePrimitive(const NrbfValue& v);
    bool WriteString(const std::string& s);
    void WriteNulls(uint32_t count);

    const NrbfGraph& m_graph;
    std::vector<uint8_t> m_out;
    std::string m_error;
    // Indexed by node. 0 means that no id has been given yet, which works because m_nextId starts
    // at 1.
    std::vector<int32_t> m_nodeIds;
    std::deque<uint32_t> m_queue;
    // Views into the graph's own strings, which outlive the emitter.
    std::unordered_map<std::string_view, int32_t> m_strings;
    std::unordered_map<std::string, int32_t> m_libraries;
    // Keyed by address. The value is the id of the first object written with that class, which
    // ClassWithId records point back to.
    std::unordered_map<const NrbfClass*, int32_t> m_classes;
    int32_t m_nextId = 1;
};

NrbfResult<std::vector<uint8_t>> Emitter::Run() {
    const NrbfValue& root = m_graph.root();
    if (!root.isNode() && !root.isString())
        return NrbfError{"Nothing to write: the root is neither an object nor a string"};
    // IdFor indexes m_nodeIds without a bounds check, so the root is checked here and other nodes
    // in WriteSlot.
    if (root.isNode() && root.node() >= m_graph.nodeCount())
        return NrbfError{"The root node does not exist"};
    Record(NrbfRecordType::SerializedStreamHeader);
    // Can be written ahead because, on both branches below, the root is the first thing to take an
    // id from m_nextId.
    Raw<int32_t>(1);   // root id
    Raw<int32_t>(-1);  // header id
    Raw<int32_t>(1);   // major version
    Raw<int32_t>(0);   // minor version
    bool ok = true;
    if (root.isString()) {
        ok = WriteString(root.text());
    } else {
        IdFor(root.node());
        // WriteNode adds to the queue while it is being drained; the loop ends once no record
        // names a new node.
        while (ok && !m_queue.empty()) {
            uint32_t node = m_queue.front();
            m_queue.pop_front();
            ok = WriteNode(node);
        }
    }
    if (!ok) return NrbfError{m_error};
    Record(NrbfRecordType::MessageEnd);
    return std::move(m_out);
}

bool Emitter::Text(const std::string& s) {
    if (!detail::IsValidUtf8(s)) return Fail("String is not valid UTF-8");
    if (s.size() > 0x7FFFFFFFu) return Fail("String too long");
    auto length = static_cast<uint32_t>(s.size());
    // The length goes out in seven-bit groups, lowest first, with the high bit set while more
    // follow. 300 leaves 0x2C and then 2, so it is written AC 02. An empty string still needs its
    // single zero byte, hence do-while.
    do {
        uint8_t b = length & 0x7F;
        length >>= 7;
        Byte(length ? (b | 0x80) : b);
    } while (length);
    m_out.insert(m_out.end(), s.begin(), s.end());
    return true;
}

// Ids are given when an object is first met, and the object is queued for writing then.
int32_t Emitter::IdFor(uint32_t node) {
    // A repeated reference, even one that closes a cycle, gets the same id and is not queued
    // again, so a node is written once.
    if (m_nodeIds[node] == 0) {
        m_nodeIds[node] = m_nextId++;
        m_queue.push_back(node);
    }
    return m_nodeIds[node];
}

// Emits a whole record, so it has to run before the caller starts its own; between the fields of
// another record it would break that record's layout.
void Emitter::EnsureLibrary(const NrbfTypeRef& t) {
    if (t.binaryType != NrbfBinaryType::Class || m_libraries.contains(t.assembly)) return;
    int32_t id = m_nextId++;
    m_libraries.emplace(t.assembly, id);
    Record(NrbfRecordType::BinaryLibrary);
    Raw(id);
    Text(t.assembly);
}

bool Emitter::WriteNode(uint32_t node) {
    if (const NrbfObject* o = m_graph.object(node)) return WriteObject(node, *o);
    return WriteArray(node, *m_graph.array(node));
}

bool Emitter::WriteObject(uint32_t node, const NrbfObject& o) {
    const NrbfClass& type = *o.type;
    if (o.members.size() != type.members.size())
        return Fail("Object of '" + type.fullName + "' has the wrong number of members");
    const int32_t id = m_nodeIds[node];
    // With objects 1 and 3 of one class, object 1 carries the class description and object 3
    // starts with ClassWithId, 3, 1 and goes straight on to its values.
    if (auto it = m_classes.find(&type); it != m_classes.end()) {
        Record(NrbfRecordType::ClassWithId);
        Raw(id);
        Raw(it->second);
    } else {
        // The class record refers to these libraries by id, and the at() lookups throw if one was
        // not registered first.
        EnsureLibrary(type.Ref());
        for (const NrbfMember& m : type.members) EnsureLibrary(m.type);
        Record(type.IsSystem() ? NrbfRecordType::SystemClassWithMembersAndTypes
                               : NrbfRecordType::ClassWithMembersAndTypes);
        Raw(id);
        if (!WriteTypeInfo(type)) return false;
        if (!type.IsSystem()) Raw(m_libraries.at(type.assembly));
        m_classes.emplace(&type, id);
    }
    // Values carry no names: the reader matches them to members by position, which is why the
    // count is checked at the top.
    for (size_t i = 0; i < type.members.size(); ++i) {
        const NrbfMember& m = type.members[i];
        if (!WriteSlot(m.type, o.members[i], node, i)) return false;
    }
    return true;
}

// The format groups this by column, hence three passes. Members a (Int32) and b (String) give both
// names, then both type bytes, then one byte for Int32 and nothing for b.
bool Emitter::WriteTypeInfo(const NrbfClass& type) {
    if (!Text(type.fullName)) return false;
    Raw(static_cast<int32_t>(type.members.size()));
    for (const NrbfMember& m : type.members)
        if (!Text(m.name)) return false;
    for (const NrbfMember& m : type.members) Byte(static_cast<uint8_t>(m.type.binaryType));
    for (const NrbfMember& m : type.members) WriteAdditionalInfo(m.type);
    return true;
}

void Emitter::WriteAdditionalInfo(const NrbfTypeRef& t) {
    switch (t.binaryType) {
        case NrbfBinaryType::Primitive:
        case NrbfBinaryType::PrimitiveArray:
            Byte(static_cast<uint8_t>(t.primitive));
            break;
        case NrbfBinaryType::SystemClass:
            Text(t.className);
            break;
        case NrbfBinaryType::Class:
            Text(t.className);
            Raw(m_libraries.at(t.assembly));
            break;
        default:
            break;
    }
}

bool Emitter::WriteArray(uint32_t node, const NrbfArray& a) {
    const int32_t id = m_nodeIds[node];
    // Counts null items too, although a run of them later shrinks to one record.
    const auto length = static_cast<int32_t>(a.items.size());
    switch (a.item.binaryType) {
        case NrbfBinaryType::Primitive:
            Record(NrbfRecordType::ArraySinglePrimitive);
            Raw(id);
            Raw(length);
            Byte(static_cast<uint8_t>(a.item.primitive));
            break;
        case NrbfBinaryType::String:
        case NrbfBinaryType::Object:
            Record(a.item.binaryType == NrbfBinaryType::String ? NrbfRecordType::ArraySingleString
                                                               : NrbfRecordType::ArraySingleObject);
            Raw(id);
            Raw(length);
            break;
        default:
            EnsureLibrary(a.item);
            Record(NrbfRecordType::BinaryArray);
            Raw(id);
            Byte(detail::kBinaryArraySingle);
            Raw<int32_t>(1);  // rank
            Raw(length);
            Byte(static_cast<uint8_t>(a.item.binaryType));
            WriteAdditionalInfo(a.item);
            break;
    }
    // Nulls are held back until a non-null item or the end of the array. Items x, null, null, y,
    // null come out as x, a run of 2, y and a single null. Primitive items have no record of their
    // own that could stand for null, so a null there goes on to WriteSlot for the type check.
    uint32_t nulls = 0;
    for (const NrbfValue& v : a.items) {
        if (v.isNull() && a.item.binaryType != NrbfBinaryType::Primitive) {
            ++nulls;
            continue;
        }
        WriteNulls(nulls);
        nulls = 0;
        if (!WriteSlot(a.item, v, node, 0)) return false;
    }
    WriteNulls(nulls);
    return true;
}

// Picks the shortest form: one byte for a single null, two bytes for 2 to 255, five bytes from 256
// up, where the count no longer fits in a byte. Zero writes nothing, so WriteArray can flush
// without asking.
void Emitter::WriteNulls(uint32_t count) {
    if (count == 0) return;
    if (count == 1) {
        Record(NrbfRecordType::ObjectNull);
    } else if (count < 256) {
        Record(NrbfRecordType::ObjectNullMultiple256);
        Byte(static_cast<uint8_t>(count));
    } else {
        Record(NrbfRecordType::ObjectNullMultiple);
        Raw(static_cast<int32_t>(count));
    }
}

std::string Emitter::Where(uint32_t holder, size_t slot) const {
    if (const NrbfObject* o = m_graph.object(holder))
        return "Member '" + o->type->members[slot].name + "' of '" + o->type->fullName + "'";
    return "An item of array " + m_graph.TypeName(NrbfValue::Node(holder));
}

bool Emitter::WriteSlot(const NrbfTypeRef& declared, const NrbfValue& v, uint32_t holder,
                        size_t slot) {
    if (!m_graph.Accepts(declared, v))
        return Fail(Where(holder, slot) + " holds a " + m_graph.TypeName(v) + " where " +
                    declared.Describe() + " is declared");
    // The class or array header has already named the primitive type, so the bare value follows
    // with no record byte.
    if (declared.binaryType == NrbfBinaryType::Primitive) return WritePrimitive(v);
    if (v.isNull()) {
        Record(NrbfRecordType::ObjectNull);
        return true;
    }
    if (v.isString()) return WriteString(v.text());
    if (v.isNode()) {
        if (v.node() >= m_graph.nodeCount())
            return Fail(Where(holder, slot) + " refers to a missing node");
        // The reference may point forward: the id is fixed now and the node's own record comes
        // later from the queue.
        Record(NrbfRecordType::MemberReference);
        Raw(IdFor(v.node()));
        return true;
    }
    // A primitive where an object is declared: written with its type.
    Record(NrbfRecordType::MemberPrimitiveTyped);
    Byte(static_cast<uint8_t>(*v.primitive()));
    return WritePrimitive(v);
}

bool Emitter::WriteString(const std::string& s) {
    if (auto it = m_strings.find(s); it != m_strings.end()) {
        Record(NrbfRecordType::MemberReference);
        Raw(it->second);
        return true;
    }
    int32_t id = m_nextId++;
    // The key is a view of s, so s must live in the graph; a temporary would leave the key
    // dangling.
    m_strings.emplace(s, id);
    Record(NrbfRecordType::BinaryObjectString);
    Raw(id);
    return Text(s);
}

// Integer casts here keep only the low bits, so a value must already fit its kind. For graphs
// built from JSON, BuildInteger checks that.
bool Emitter::WritePrimitive(const NrbfValue& v) {
    switch (v.kind()) {
        case NrbfKind::Boolean:
            Byte(v.asBool() ? 1 : 0);
            return true;
        case NrbfKind::Byte:
            Byte(static_cast<uint8_t>(v.asUInt64()));
            return true;
        case NrbfKind::SByte:
            Raw(static_cast<int8_t>(v.asInt64()));
            return true;
        case NrbfKind::Char: {
            char32_t c = v.asChar();
            if (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF))
                return Fail("Char U+" + std::to_string(static_cast<uint32_t>(c)) +
                            " is not one UTF-16 code unit");
            // No length prefix: the first UTF-8 byte tells the reader how many follow. U+00E9 is
            // written C3 A9.
            std::string utf8;
            detail::AppendUtf8(utf8, c);
            m_out.insert(m_out.end(), utf8.begin(), utf8.end());
            return true;
        }
        case NrbfKind::Decimal:
            return Text(v.text());
        case NrbfKind::Double:
            Raw(v.asDouble());
            return true;
        case NrbfKind::Single:
            Raw(v.asSingle());
            return true;
        case NrbfKind::Int16:
            Raw(static_cast<int16_t>(v.asInt64()));
            return true;
        case NrbfKind::Int32:
            Raw(static_cast<int32_t>(v.asInt64()));
            return true;
        case NrbfKind::Int64:
        case NrbfKind::TimeSpan:
            Raw(v.asInt64());
            return true;
        case NrbfKind::UInt16:
            Raw(static_cast<uint16_t>(v.asUInt64()));
            return true;
        case NrbfKind::UInt32:
            Raw(static_cast<uint32_t>(v.asUInt64()));
            return true;
        case NrbfKind::UInt64:
        case NrbfKind::DateTime:
            Raw(v.asUInt64());
            return true;
        default:
            return Fail("Not a primitive value");
    }
}

}  // namespace

NrbfResult<std::vector<uint8_t>> NrbfWriter::Write(const NrbfGraph& graph) {
    try {
        // The containers can throw, for instance when memory runs out or at() finds no library;
        // the caller gets that as an NrbfError too.
        return Emitter(graph).Run();
    } catch (const std::exception& e) {
        return NrbfError{std::string("Could not encode: ") + e.what()};
    }
}

}  // namespace engine
