// The MS-NRBF codec on well-formed data: values of every type survive write and read, graphs
// keep their sharing, the writer lays records out as the .NET formatter does, and the JSON
// shape prints and reads back.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "NrbfTestData.h"
#include "engine/serial/NrbfJson.h"
#include "engine/serial/NrbfReader.h"
#include "engine/serial/NrbfWriter.h"

using namespace engine;
using nlohmann::ordered_json;
using nrbftest::DemoTable;

namespace {

// The name has to be one the demo table holds, because the result of Find is dereferenced at once.
const NrbfClass& Type(const char* name) {
    return *DemoTable().Find(name);
}

// A write error is recorded with its text and gives an empty vector, so the caller goes on with no
// bytes instead of reading a failed result.
std::vector<uint8_t> Encode(const NrbfGraph& g) {
    auto bytes = NrbfWriter::Write(g);
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    return bytes.ok() ? *bytes : std::vector<uint8_t>{};
}

// Reads against the demo table and moves the graph out of the result. On an error the caller gets
// an empty graph, so a test that follows nodes from it needs its own check first.
NrbfGraph Decode(const std::vector<uint8_t>& bytes) {
    auto g = NrbfReader::Read(bytes, DemoTable());
    EXPECT_TRUE(g.ok()) << g.error();
    return g.ok() ? std::move(g).value() : NrbfGraph{};
}

// Goes from graph to JSON to printed text, with an empty string if the conversion fails.
std::string Dump(const NrbfGraph& g) {
    auto json = NrbfJson::ToJson(g);
    EXPECT_TRUE(json.ok()) << json.error();
    return json.ok() ? NrbfJson::Print(*json) : std::string{};
}

// The holder of a list of nodes where two slots are the same node and one node points at
// itself: sharing and a cycle, plus the other list and array kinds.
NrbfGraph SharedGraph(size_t extraNodes = 0) {
    NrbfGraph g;
    // Members are given by position, here name, next, value; an empty NrbfValue is a null.
    uint32_t a = g.AddObject(Type("Demo.Node"), {NrbfValue::String("a"), {}, NrbfValue::Int32(1)});
    uint32_t b = g.AddObject(Type("Demo.Node"), {NrbfValue::String("a"), {}, NrbfValue::Int32(2)});
    // The node's index is known only once AddObject has returned, so the link from b to itself has
    // to be set afterwards. Member 1 is next.
    g.object(b)->members[1] = NrbfValue::Node(b);
    std::vector<NrbfValue> items{NrbfValue::Node(a), NrbfValue::Node(b), NrbfValue::Node(a)};
    for (size_t i = 0; i < extraNodes; ++i)
        items.push_back(NrbfValue::Node(g.AddObject(Type("Demo.Node"), {{}, {}, {}})));
    // A list has its own class in the table, found under a name built from the element type, so a
    // list of a new element type needs a table entry first.
    const NrbfClass& nodes = *DemoTable().Find(NrbfTypeTable::ListName(Type("Demo.Node").Ref()));
    const NrbfClass& ints =
        *DemoTable().Find(NrbfTypeTable::ListName(NrbfTypeRef::Primitive(NrbfPrimitive::Int32)));
    // The two nulls side by side are needed by the layout test, which looks for them as one run.
    uint32_t words =
        g.AddArray(NrbfTypeRef::String(), {NrbfValue::String("a"), {}, {}, NrbfValue::String("b")});
    // The members are items, numbers, words and any. The last is declared as Object, so the Int32
    // in it has to carry its type along.
    uint32_t holder =
        g.AddObject(Type("Demo.Holder"),
                    {NrbfValue::Node(g.AddList(nodes, items)), NrbfValue::Node(g.AddList(ints, {})),
                     NrbfValue::Node(words), NrbfValue::Int32(-5)});
    g.SetRoot(NrbfValue::Node(holder));
    return g;
}

}  // namespace

TEST(NrbfCodec, EveryPrimitiveSurvivesWriteAndRead) {
    NrbfGraph g;
    const NrbfClass& type = Type("Demo.Primitives");
    // One value per member of Demo.Primitives, in the order of the table. Many sit at the limit of
    // their type, where a wrong width or sign would change them.
    std::vector<NrbfValue> values = {
        NrbfValue::Boolean(true),
        NrbfValue::Byte(255),
        NrbfValue::Char(U'\u00e9'),
        NrbfValue::Decimal("-1234.5678"),
        NrbfValue::Double(std::bit_cast<double>(0xFFF8000000000000ull)),  // .NET's NaN
        NrbfValue::Int16(-32768),
        NrbfValue::Int32(std::numeric_limits<int32_t>::min()),
        NrbfValue::Int64(std::numeric_limits<int64_t>::min()),
        NrbfValue::SByte(-128),
        NrbfValue::Single(-0.0f),
        NrbfValue::TimeSpan(-864000000000),
        NrbfValue::DateTime((uint64_t{1} << 62) | 637000000000000000ull),
        NrbfValue::UInt16(65535),
        NrbfValue::UInt32(4294967295u),
        NrbfValue::UInt64(std::numeric_limits<uint64_t>::max()),
    };
    // A member added to the class without a value here stops the test at this point, before the
    // two lists are paired by index.
    ASSERT_EQ(values.size(), type.members.size());
    g.SetRoot(NrbfValue::Node(g.AddObject(type, values)));

    NrbfGraph back = Decode(Encode(g));
    const NrbfObject* o = back.object(back.root().node());
    ASSERT_NE(o, nullptr);
    // For the NaN entry to match, NrbfValue's == cannot be the floating-point one, where a NaN
    // differs even from itself.
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(o->members[i], values[i]) << type.members[i].name;
}

TEST(NrbfCodec, SharingAndCyclesSurviveAndWritingIsStable) {
    NrbfGraph g = SharedGraph();
    std::vector<uint8_t> bytes = Encode(g);
    NrbfGraph back = Decode(bytes);

    uint32_t holder = back.root().node();
    // ListItems gives the three items in use; the backing array has four slots, the last of them
    // null.
    auto items = back.ListItems(back.Member(holder, "items")->node());
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], items[2]) << "one object reached twice stays one object";
    EXPECT_NE(items[0], items[1]);
    EXPECT_EQ(*back.Member(items[1].node(), "next"), items[1]) << "the cycle is kept";
    // The slot is declared as Object, so the type must come from the stream and not from the
    // class.
    EXPECT_EQ(back.Member(holder, "any")->kind(), NrbfKind::Int32);
    // This holds only while the writer hands out ids in a fixed order that depends on the graph
    // alone.
    EXPECT_EQ(Encode(back), bytes) << "what we read writes back byte for byte";
}

TEST(NrbfCodec, JsonShowsSharingAndReadsBackToTheSameBytes) {
    NrbfGraph g = SharedGraph();
    auto json = NrbfJson::ToJson(g);
    ASSERT_TRUE(json.ok()) << json.error();
    const ordered_json& items = (*json)["root"]["items"];
    ASSERT_EQ(items.size(), 3u);
    // The numbering starts at the first shared node, not at the holder around it. These numbers
    // are not the record ids of the binary form, where the same two nodes are 10 and 11.
    EXPECT_EQ(items[0]["$id"], 1);
    EXPECT_EQ(items[1]["$id"], 2);
    // The reference stands inside the very object it names, so a reader must register an "$id"
    // before it reads that object's members.
    EXPECT_EQ(items[1]["next"], ordered_json({{"$ref", 2}}));
    EXPECT_EQ(items[2], ordered_json({{"$ref", 1}}));
    EXPECT_EQ((*json)["root"]["words"], ordered_json({"a", nullptr, nullptr, "b"}));
    // An empty list prints as [], which keeps it apart from a null member.
    EXPECT_EQ((*json)["root"]["numbers"], ordered_json::array());

    // Goes through printed text and not just the JSON value, so Print is covered as well.
    // ordered_json keeps members in the order written, which matters because a "$ref" may only
    // name an earlier "$id".
    auto rebuilt = NrbfJson::FromJson(ordered_json::parse(NrbfJson::Print(*json)), DemoTable());
    ASSERT_TRUE(rebuilt.ok()) << rebuilt.error();
    EXPECT_EQ(Encode(*rebuilt), Encode(g));
}

TEST(NrbfCodec, ASlotHoldsADerivedClassTheTableAllows) {
    NrbfGraph g;
    uint32_t special = g.AddObject(Type("Demo.SpecialNode"), {NrbfValue::Int32(5)});
    uint32_t node = g.AddObject(Type("Demo.Node"), {{}, NrbfValue::Node(special)});
    g.SetRoot(NrbfValue::Node(node));
    NrbfGraph back = Decode(Encode(g));
    const NrbfValue* next = back.Member(back.root().node(), "next");
    // Stops here if next is missing or null, since the lines below use its node.
    ASSERT_TRUE(next && next->isNode());
    // The record names the object's own class, not the Demo.Node that the slot declares, so the
    // derived type comes back.
    EXPECT_EQ(back.object(next->node())->type->fullName, "Demo.SpecialNode");
    EXPECT_EQ(back.Member(next->node(), "extra")->asInt64(), 5);

    // The other way round is refused: a Demo.Node is no Demo.SpecialNode.
    NrbfGraph wrong;
    uint32_t plain = wrong.AddObject(Type("Demo.Node"));
    NrbfTypeRef specialRef = Type("Demo.SpecialNode").Ref();
    // Accepts takes the declared type first and the value second; swapping the roles of the
    // classes is what turns the answer round.
    EXPECT_FALSE(wrong.Accepts(specialRef, NrbfValue::Node(plain)));
}

TEST(NrbfCodec, WriterLaysOutRecordsAsTheFormatterDoes) {
    NrbfGraph g = SharedGraph();
    std::vector<uint8_t> bytes = Encode(g);
    // Finds a run of bytes anywhere in the stream, so it shows that a record is present but not
    // where. A pattern begins with the record type, and integers take four bytes, lowest first:
    // 17, then 5, then 4 is a string array with id 5 and length 4.
    auto has = [&](std::vector<uint8_t> needle) {
        return std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) != bytes.end();
    };
    // Header with root id 1, then the library (id 2) before the root class record (id 1).
    EXPECT_TRUE(
        std::equal(bytes.begin(), bytes.begin() + 17, nrbftest::Bytes{}.Header().data.begin()));
    // The header is one type byte and four Int32 values, 17 bytes, so the next record starts at
    // index 17. Type 12 is a library and type 11 ends the message.
    EXPECT_EQ(bytes[17], 12);
    EXPECT_EQ(bytes.back(), 11);
    // Ids in the order met: holder 1, library 2, the lists 3 and 4, the word array 5, the
    // node array 6, the empty int array 7, the words 8 and 9, the nodes 10 and 11.
    EXPECT_TRUE(
        has({17, 5, 0, 0, 0, 4, 0, 0, 0, 6, 8, 0, 0, 0, 1, 'a', 13, 2, 6, 9, 0, 0, 0, 1, 'b'}))
        << "a string array: a string record, a run of two nulls, a string record";
    // Record by record: 9 refers to id 10, 10 is a null, 15 is a primitive array with id 7, length
    // 0 and element type 8 (Int32), and 5 opens a class record with id 10.
    EXPECT_TRUE(has({9, 10, 0, 0, 0, 10, 15, 7, 0, 0, 0, 0, 0, 0, 0, 8, 5, 10, 0, 0, 0}))
        << "the node array ends with a reference and one null; then, in the order met, the "
           "empty Int32 array and the first node's record";
    // Type 1 gives the object's id, 11, and then the id of an earlier object whose class layout it
    // reuses, 10, so the member names are not written twice.
    EXPECT_TRUE(has({1, 11, 0, 0, 0, 10, 0, 0, 0}))
        << "the second node refers to the first's class";
    // The first 8 is the record type and the second the primitive type; FB FF FF FF is -5.
    EXPECT_TRUE(has({8, 8, 0xFB, 0xFF, 0xFF, 0xFF}))
        << "a primitive in an Object member carries its type (Int32)";
}

TEST(NrbfCodec, ListCapacityAndNullRunsFollowTheRuntime) {
    const NrbfClass& nodes = *DemoTable().Find(NrbfTypeTable::ListName(Type("Demo.Node").Ref()));
    struct Case {
        size_t count;
        size_t capacity;
    };
    // Capacity starts at 4 and doubles until the items fit: 5 needs 8, 9 needs 16, and 300 needs
    // 512. A count equal to a capacity does not grow it, as 4 and 8 show.
    for (Case c : {Case{1, 4}, Case{4, 4}, Case{5, 8}, Case{8, 8}, Case{9, 16}, Case{300, 512}}) {
        NrbfGraph g;
        // The items are nulls, so the backing array is one run of nulls to its end. With 300 items
        // the run is 512 long, more than a one-byte run count can hold.
        std::vector<NrbfValue> items(c.count);
        g.SetRoot(NrbfValue::Node(g.AddList(nodes, items)));
        NrbfGraph back = Decode(Encode(g));
        uint32_t list = back.root().node();
        EXPECT_EQ(back.array(back.Member(list, "_items")->node())->items.size(), c.capacity);
        // The list's own count decides where the items end; the nulls alone could not, as used and
        // spare slots look the same.
        EXPECT_EQ(back.ListItems(list).size(), c.count);
        // The version equals the number of items, as if they had been added one by one.
        EXPECT_EQ(back.Member(list, "_version")->asInt64(), static_cast<int64_t>(c.count));
    }
    NrbfGraph g;
    uint32_t first = g.AddList(nodes, {});
    uint32_t second = g.AddList(nodes, {});
    EXPECT_EQ(*g.Member(first, "_items"), *g.Member(second, "_items"))
        << "empty lists share one empty array";
}

TEST(NrbfJson, PrintsFloatsAsTheShortestTextOfTheirType) {
    struct Case {
        NrbfValue value;
        const char* text;
    };
    // The type decides how many digits are needed: 0.1f widened to double would print as
    // 0.10000000149011612. Whole numbers keep a ".0" to stay recognisable as floating point, and
    // NaN and the infinities become strings because JSON has no literals for them.
    const Case cases[] = {
        {NrbfValue::Single(0.1f), "0.1"},
        {NrbfValue::Double(0.1), "0.1"},
        {NrbfValue::Double(3.0), "3.0"},
        {NrbfValue::Double(1e300), "1e+300"},
        {NrbfValue::Double(-0.0), "-0.0"},
        {NrbfValue::Single(16777216.0f), "16777216.0"},
        {NrbfValue::Double(NAN), "\"NaN\""},
        {NrbfValue::Single(-INFINITY), "\"-Infinity\""},
        {NrbfValue::Double(INFINITY), "\"Infinity\""},
    };
    for (const Case& c : cases) {
        NrbfGraph g;
        // A bare primitive cannot be the root node, so it is wrapped in the box class for its
        // type; the JSON shows the value without the box.
        const NrbfClass& box = *DemoTable().Boxed(*c.value.primitive());
        g.SetRoot(NrbfValue::Node(g.AddBoxed(box, c.value)));
        std::string text = Dump(g);
        // The newline after the number is part of the search, so a longer text that merely begins
        // with the expected digits does not match.
        EXPECT_NE(text.find(std::string("\"root\": ") + c.text + "\n"), std::string::npos) << text;
    }
}

TEST(NrbfJson, EscapesControlCharactersAndKeepsUnicode) {
    NrbfGraph g;
    g.SetRoot(NrbfValue::String(std::string("a\"\\\n\x01\x7f", 6) + "\u65e5"));
    EXPECT_NE(Dump(g).find(R"("a\"\\\u000A\u0001\u007F)"
                           "\u65e5\""),
              std::string::npos);
}

TEST(NrbfJson, FromJsonRefusesWhatTheTableDoesNotAllow) {
    const std::string node = R"({"$type": "Demo.Node", "name": "x", "next": null, "value": 1})";
    // Wraps a root value in the outer object that FromJson expects, with the declared root type
    // beside it.
    auto doc = [&](const std::string& root, const std::string& type = "Demo.Node") {
        return ordered_json::parse(R"({"rootType": ")" + type + R"(", "root": )" + root + "}");
    };
    // Shows that the unchanged node is accepted, so each refusal below is due to the one thing its
    // case changes.
    ASSERT_TRUE(NrbfJson::FromJson(doc(node), DemoTable()).ok());
    struct Case {
        std::string root;
        std::string type;
        const char* error;
    };
    // 2147483648 is one more than an Int32 holds. The Demo.Holder in the last case has no members
    // at all, yet the error is about its type, so the slot check comes before the check for
    // missing members.
    const Case cases[] = {
        {R"({"$type": "Evil.Type"})", "Demo.Node", "'Evil.Type' is not in the type table"},
        {node, "Evil.Type", "'Evil.Type' is not in the type table"},
        {R"({"$type": "Demo.Node", "name": "x", "next": null})", "Demo.Node",
         "member 'value' is missing"},
        {R"({"$type": "Demo.Node", "name": "x", "next": null, "value": 1, "extra": 2})",
         "Demo.Node", "has no member 'extra'"},
        {R"({"$type": "Demo.Node", "name": "x", "next": null, "value": 2147483648})", "Demo.Node",
         "out of range for Int32"},
        {R"({"$type": "Demo.Node", "name": 5, "next": null, "value": 1})", "Demo.Node",
         "root.name: expected a string"},
        {R"({"$type": "Demo.Node", "name": "x", "next": {"$ref": 9}, "value": 1})", "Demo.Node",
         "names no earlier \"$id\""},
        {R"({"$type": "Demo.Node", "name": "x", "next": {"$type": "Demo.Holder"}, "value": 1})",
         "Demo.Node", "cannot stand where class Demo.Node is declared"},
    };
    for (const Case& c : cases) {
        auto g = NrbfJson::FromJson(doc(c.root, c.type), DemoTable());
        // Must stop on success, because the next line reads the error text.
        ASSERT_FALSE(g.ok()) << c.root;
        EXPECT_NE(g.error().find(c.error), std::string::npos) << g.error();
    }
}

// Record kinds our writer never uses but other writers may: classes without member types
// (the table supplies them), typed primitives, a binary array of primitives, and a library
// record standing just before the inline record that needs it.
TEST(NrbfCodec, ReadsTheRecordKindsOtherWritersUse) {
    using nrbftest::Bytes;
    // The bytes are a whole message, but json is just the expected root value, without the
    // document around it.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* json;
    };
    // Type 3 lists the members as value, name, next, so values must be matched by name, and the
    // table says that value is an Int32. Type 2 leaves the width to the table as well: FE FF is -2
    // as an Int16. Type 7 gives kind, rank, length and element type before 5 and 6. In the object
    // array, type 8 introduces a Char in UTF-8 and a Decimal stored as text, which is why 1.5
    // appears in quotes; the library record between the elements takes up no slot.
    const Case cases[] = {
        {"class without types",
         Bytes{}
             .Header()
             .Library(2)
             .U8(3)
             .I32(1)
             .Str("Demo.Node")
             .I32(3)
             .Str("value")
             .Str("name")
             .Str("next")
             .I32(2)
             .I32(42)
             .U8(6)
             .I32(3)
             .Str("n")
             .U8(10)
             .End()
             .data,
         R"({"$type": "Demo.Node", "name": "n", "next": null, "value": 42})"},
        {"system class without types",
         Bytes{}
             .Header()
             .U8(2)
             .I32(1)
             .Str("System.Int16")
             .I32(1)
             .Str("m_value")
             .U8(0xFE)
             .U8(0xFF)
             .End()
             .data,
         "-2"},
        {"binary array of primitives",
         Bytes{}.Header().U8(7).I32(1).U8(0).I32(1).I32(2).U8(0).U8(8).I32(5).I32(6).End().data,
         "[5, 6]"},
        {"typed primitives in an object array, library before an inline record",
         Bytes{}
             .Header()
             .U8(16)
             .I32(1)
             .I32(3)
             .U8(8)
             .U8(3)
             .U8(0xC3)
             .U8(0xA9)
             .U8(8)
             .U8(5)
             .Str("1.5")
             .Library(2)
             .U8(5)
             .I32(3)
             .Str("Demo.Node")
             .I32(3)
             .Str("name")
             .Str("next")
             .Str("value")
             .U8(1)
             .U8(4)
             .U8(0)
             .Str("Demo.Node")
             .I32(2)
             .U8(8)
             .I32(2)
             .U8(10)
             .U8(10)
             .I32(9)
             .End()
             .data,
         R"(["é", "1.5", {"$type": "Demo.Node", "name": null, "next": null, "value": 9}])"},
    };
    for (const Case& c : cases) {
        auto g = NrbfReader::Read(c.bytes, DemoTable());
        ASSERT_TRUE(g.ok()) << c.name << ": " << g.error();
        auto json = NrbfJson::ToJson(*g);
        ASSERT_TRUE(json.ok());
        // Both sides are parsed into the plain json type, which sorts members by name, so this
        // compares values and not the order in which they are printed.
        EXPECT_EQ(nlohmann::json::parse(NrbfJson::Print((*json)["root"])),
                  nlohmann::json::parse(c.json))
            << c.name;
    }
}
