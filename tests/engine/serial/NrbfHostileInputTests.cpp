// The MS-NRBF reader on malformed and hostile input: every case is a clean one-line error,
// never a crash, and no input makes it allocate far beyond its own size.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "NrbfTestData.h"
#include "engine/serial/NrbfGraph.h"
#include "engine/serial/NrbfReader.h"
#include "engine/serial/NrbfWriter.h"

using namespace engine;
using nrbftest::Bytes;
using nrbftest::DemoTable;

// The largest single allocation while a watch is on: a reader that trusted a count from the
// input would ask for gigabytes here.
namespace {
std::atomic<bool> g_watching{false};
std::atomic<size_t> g_largest{0};

// Shared by both operator new forms below. It keeps the largest single request, not the total, and
// notes the size before calling malloc, so a huge request counts even when it fails.
void* Allocate(size_t n) {
    if (g_watching.load(std::memory_order_relaxed) && n > g_largest.load()) g_largest = n;
    // malloc(0) may return null, which here would look like running out of memory, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

// Measures from its construction to the end of its scope. Watches share the two globals, so use
// one at a time: a nested one would reset the maximum and end the outer measurement.
struct AllocationWatch {
    AllocationWatch() {
        g_largest = 0;
        g_watching = true;
    }
    ~AllocationWatch() { g_watching = false; }
    size_t largest() const { return g_largest; }
};
}  // namespace

void* operator new(size_t n) {
    return Allocate(n);
}
void* operator new[](size_t n) {
    return Allocate(n);
}
// Memory comes from malloc, so each replaced delete form, sized or not, has to hand it to free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

namespace {

// In bytes, 65536. Even at one byte an item, an array reserved for 2147483647 items would go far
// past it.
constexpr size_t kSmallInputAllocationLimit = 64 * 1024;

// Takes id 2 for the library, the one NodeClass refers to by default, so objects added after it
// need other ids.
Bytes Start() {
    return Bytes{}.Header().Library(2);
}

// A node whose name is a string record, whose next is `next` (raw bytes), value 7.
Bytes NodeWith(Bytes head, const std::vector<uint8_t>& next, int32_t id = 1) {
    // The name gets id 100 + id, so the default node 1 has string 101, which the wrong-kind case
    // below points its next at. The values follow in the order NodeClass declares: name, next,
    // value.
    head.NodeClass(id).U8(6).I32(100 + id).Str("n");
    head.data.insert(head.data.end(), next.begin(), next.end());
    return head.I32(7);
}

// Each node's next holds the following node's whole record, so depth + 1 nodes are open at the
// innermost one. Inner nodes are record 1 and reuse the class layout given by object 1.
std::vector<uint8_t> Nested(int depth) {
    Bytes b = Start().NodeClass(1).U8(10);  // name null
    // next: an inline ClassWithId (ids from 3: the library has 2)
    for (int i = 0; i < depth; ++i) b.U8(1).I32(i + 3).I32(1).U8(10);
    b.U8(10);
    // The value follows next, so the values come only after the innermost null, innermost node
    // first. Nested(1) ends with 0 for node 3 and then 1 for node 1.
    for (int i = 0; i <= depth; ++i) b.I32(i);
    return b.End().data;
}

// Writes the nodes side by side and links them by id, so the records stay flat while the graph is
// as deep as the chain is long. Chain(3) has ids 1, 3 and 4.
std::vector<uint8_t> Chain(int length) {
    auto id = [](int i) { return i == 1 ? 1 : i + 1; };  // the library has 2
    Bytes b = Start();
    for (int i = 1; i <= length; ++i) {
        if (i == 1) {
            b.NodeClass(1);
        } else {
            b.U8(1).I32(id(i)).I32(1);
        }
        b.U8(10);
        if (i < length) {
            b.U8(9).I32(id(i + 1));
        } else {
            b.U8(10);
        }
        b.I32(i);
    }
    return b.End().data;
}

struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* error;
};

std::vector<Case> Cases() {
    const int32_t huge = 0x7FFFFFFF;
    // Record type 0x42 is the 66 in its message. The over-long length prefix carries seven bits in
    // each of five bytes, 35 in all, more than 32 bits can hold. In the UTF-8 case 0xC3 opens a
    // two-byte character but 0x28 cannot continue one. The duplicate-id cases give the name string
    // the id of its own node, 1, or of the library, 2.
    return {
        {"empty", {}, "no serialization header"},
        {"header cut short", {0, 1, 0}, "Unexpected end of data"},
        {"other version", Bytes{}.U8(0).I32(1).I32(-1).I32(2).I32(0).End().data,
         "Unsupported format version 2.0"},
        {"unknown record type", Bytes{}.Header().U8(0x42).data, "Unexpected record type 66"},
        {"type not in the table", Start().U8(5).I32(1).Str("Evil.Type").I32(0).I32(2).End().data,
         "Type 'Evil.Type' is not in the type table"},
        {"class from another assembly",
         Bytes{}.Header().Library(2, "Other").NodeClass(1).U8(10).U8(10).I32(0).End().data,
         "is stored in 'Other'"},
        {"string length prefix too long",
         Bytes{}.Header().U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x7F).data,
         "String length prefix out of range"},
        {"string longer than the data", Bytes{}.Header().U8(6).I32(1).U8(100).U8('a').data,
         "String of 100 bytes runs past the end of data"},
        {"string not UTF-8", Bytes{}.Header().U8(6).I32(1).U8(2).U8(0xC3).U8(0x28).End().data,
         "String is not valid UTF-8"},
        {"huge primitive array", Bytes{}.Header().U8(15).I32(1).I32(huge).U8(2).End().data,
         "Array of 2147483647 items runs past the end of data"},
        {"huge object array", Bytes{}.Header().U8(16).I32(1).I32(huge).End().data,
         "Data claims 2147483647 items, more than its size allows"},
        {"huge binary array",
         Start().U8(7).I32(1).U8(0).I32(1).I32(huge).U8(4).Str("Demo.Node").I32(2).End().data,
         "more than its size allows"},
        {"huge member count", Start().U8(5).I32(1).Str("Demo.Node").I32(huge).data,
         "Type 'Demo.Node' has 3 members, the data has 2147483647"},
        {"negative array length", Bytes{}.Header().U8(16).I32(1).I32(-1).End().data,
         "Negative array length -1"},
        {"reference to a missing id", NodeWith(Start(), {9, 99, 0, 0, 0}).End().data,
         "Reference to missing object id 99"},
        {"reference to an object of the wrong kind",
         NodeWith(Start(), {9, 101, 0, 0, 0}).End().data,
         "A System.String stands where class Demo.Node is declared"},
        {"duplicate id", Start().NodeClass(1).U8(6).I32(1).Str("n").U8(10).I32(0).End().data,
         "Duplicate object id 1"},
        {"library id taken by an object",
         Start().NodeClass(1).U8(6).I32(2).Str("n").U8(10).I32(0).End().data,
         "Duplicate object id 2"},
        {"records nested too deep", Nested(100), "Records nested deeper than 64 levels"},
        {"graph nested too deep", Chain(100), "Object graph nested deeper than 64 levels"},
        {"null run outside an array", NodeWith(Start(), {13, 2}).End().data,
         "A run of nulls outside an array"},
        {"null run past the array's end",
         Bytes{}.Header().U8(17).I32(1).I32(2).U8(13).U8(5).End().data,
         "A run of 5 nulls overflows the array"},
        {"missing root", Bytes{}.Header(5).U8(6).I32(1).Str("x").End().data,
         "The root object 5 is missing"},
        {"no message end", Bytes{}.Header().U8(6).I32(1).Str("x").data,
         "Unexpected end of data before the message end"},
        {"member stored with another type",
         [] {
             // Repeats NodeClass by hand but declares value with primitive code 9 instead of 8.
             // The two zero Int32s at the end are the eight bytes of that Int64, so the declared
             // type is the sole mismatch.
             Bytes b = Start();
             b.U8(5).I32(1).Str("Demo.Node").I32(3).Str("name").Str("next").Str("value");
             b.U8(1).U8(4).U8(0).Str("Demo.Node").I32(2).U8(9).I32(2);
             return b.U8(10).U8(10).I32(0).I32(0).End().data;
         }(),
         "Member 'value' of 'Demo.Node' is stored as Int64, not as Int32"},
        {"unknown class metadata", Bytes{}.Header().U8(1).I32(1).I32(7).End().data,
         "Class metadata id 7 is unknown"},
        {"unknown library", Bytes{}.Header().NodeClass(1, 9).data, "Unknown library id 9"},
        {"array of rank 2", Bytes{}.Header().U8(7).I32(1).U8(2).I32(2).I32(1).I32(1).data,
         "Unsupported array shape 2"},
    };
}

}  // namespace

TEST(NrbfHostileInput, EveryMalformedCaseIsACleanOneLineError) {
    for (const Case& c : Cases()) {
        AllocationWatch watch;
        auto result = NrbfReader::Read(c.bytes, DemoTable());
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_NE(result.error().find(c.error), std::string::npos)
            << c.name << ": " << result.error();
        EXPECT_EQ(result.error().find('\n'), std::string::npos) << c.name;
        EXPECT_LT(watch.largest(), kSmallInputAllocationLimit) << c.name;
    }
}

// Both sizes stay under the limit of 64 that the cases above exceed with 100, so the limit does
// not turn away ordinary deep data.
TEST(NrbfHostileInput, ValidChainsAndNestingWithinTheLimitRead) {
    EXPECT_TRUE(NrbfReader::Read(Nested(50), DemoTable()).ok());
    EXPECT_TRUE(NrbfReader::Read(Chain(60), DemoTable()).ok());
}

// A stream of many record kinds (library, class with types, class with id, lists, arrays of
// each kind, shared strings, null runs, a typed primitive), cut and damaged everywhere.
class NrbfDamagedStream : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, so the tests run only on a stream known to read
    // back whole.
    void SetUp() override {
        NrbfGraph g;
        const NrbfClass& node = *DemoTable().Find("Demo.Node");
        const NrbfClass& nodes = *DemoTable().Find(NrbfTypeTable::ListName(node.Ref()));
        const NrbfClass& ints = *DemoTable().Find(
            NrbfTypeTable::ListName(NrbfTypeRef::Primitive(NrbfPrimitive::Int32)));
        // Node a is reached twice, from b's next and from the list, and both nodes carry the same
        // name, so the graph has shared references.
        uint32_t a = g.AddObject(node, {NrbfValue::String("\u65e5"), {}, NrbfValue::Int32(1)});
        uint32_t b = g.AddObject(
            node, {NrbfValue::String("\u65e5"), NrbfValue::Node(a), NrbfValue::Int32(2)});
        uint32_t words = g.AddArray(NrbfTypeRef::String(), {NrbfValue::String("w"), {}, {}});
        std::vector<NrbfValue> numbers{NrbfValue::Int32(-1), NrbfValue::Int32(2)};
        g.SetRoot(NrbfValue::Node(g.AddObject(
            *DemoTable().Find("Demo.Holder"),
            {NrbfValue::Node(g.AddList(nodes, {NrbfValue::Node(a), NrbfValue::Node(b)})),
             NrbfValue::Node(g.AddList(ints, numbers)), NrbfValue::Node(words),
             NrbfValue::Double(0.5)})));
        auto bytes = NrbfWriter::Write(g);
        ASSERT_TRUE(bytes.ok()) << bytes.error();
        m_bytes = *bytes;
        ASSERT_TRUE(NrbfReader::Read(m_bytes, DemoTable()).ok());
    }

    std::vector<uint8_t> m_bytes;
};

TEST_F(NrbfDamagedStream, EveryTruncationFails) {
    for (size_t n = 0; n < m_bytes.size(); ++n) {
        std::vector<uint8_t> cut(m_bytes.begin(), m_bytes.begin() + static_cast<long>(n));
        AllocationWatch watch;
        auto result = NrbfReader::Read(cut, DemoTable());
        ASSERT_FALSE(result.ok()) << "cut at " << n;
        EXPECT_FALSE(result.error().empty());
        EXPECT_LT(watch.largest(), kSmallInputAllocationLimit) << "cut at " << n;
    }
}

TEST_F(NrbfDamagedStream, DamagedBytesNeverCrashAndWhatReadsWritesBack) {
    for (size_t i = 0; i < m_bytes.size(); ++i) {
        // The values sit at the edges of a byte: as the top byte of a little-endian Int32, 0x7F
        // makes a huge count and 0x80 or 0xFF a negative one; in a string length, 0x80 sets the
        // continuation bit.
        for (uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
            std::vector<uint8_t> damaged = m_bytes;
            damaged[i] = value;
            AllocationWatch watch;
            auto result = NrbfReader::Read(damaged, DemoTable());
            EXPECT_LT(watch.largest(), kSmallInputAllocationLimit) << "byte " << i;
            // Either outcome is accepted, since some changes only alter a stored value or write
            // the byte already there.
            if (!result.ok()) continue;
            // Whatever was accepted is a consistent graph: it writes, and reads back.
            auto again = NrbfWriter::Write(*result);
            ASSERT_TRUE(again.ok()) << "byte " << i << ": " << again.error();
            EXPECT_TRUE(NrbfReader::Read(*again, DemoTable()).ok()) << "byte " << i;
        }
    }
}
