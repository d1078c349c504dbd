/*
 * Turns a JSON document into a graph, guided by a type table. Run picks the root type and calls
 * Build, which chooses by the declared type: plain values go to BuildPrimitive, arrays and lists
 * to BuildItems, slots declared Object to BuildUntyped and other classes to BuildObject. The last
 * three come back to Build for nested values. They share the graph under construction, the table
 * of "$id" numbers and the first error. A false return means that Fail has stored a message;
 * callers pass it up until Run returns it in place of the graph.
 */
#include "engine/serial/detail/NrbfJsonBuilder.h"

#include <bit>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/serial/NrbfReader.h"
#include "engine/serial/detail/NrbfText.h"
#include "engine/serial/detail/Utf8.h"

namespace engine::detail {

namespace {

// .NET's own NaN bit patterns, so that a NaN that was read writes back the same bytes.
constexpr uint64_t kDoubleNaN = 0xFFF8000000000000ull;
constexpr uint32_t kSingleNaN = 0xFFC00000u;

// The bounds differ in signedness so that one struct can hold both the lowest Int64 and the
// highest UInt64.
struct IntRange {
    int64_t min;
    uint64_t max;
};

// DateTime takes the full unsigned range and TimeSpan the full signed one, since both are handled
// as raw 64-bit values.
IntRange RangeOf(NrbfPrimitive p) {
    switch (p) {
        case NrbfPrimitive::Byte:
            return {0, 0xFF};
        case NrbfPrimitive::SByte:
            return {-128, 127};
        case NrbfPrimitive::Int16:
            return {-32768, 32767};
        case NrbfPrimitive::UInt16:
            return {0, 0xFFFF};
        case NrbfPrimitive::Int32:
            return {std::numeric_limits<int32_t>::min(), 0x7FFFFFFF};
        case NrbfPrimitive::UInt32:
            return {0, 0xFFFFFFFFu};
        case NrbfPrimitive::UInt64:
        case NrbfPrimitive::DateTime:
            return {0, std::numeric_limits<uint64_t>::max()};
        default:  // Int64, TimeSpan
            return {std::numeric_limits<int64_t>::min(),
                    static_cast<uint64_t>(std::numeric_limits<int64_t>::max())};
    }
}

}  // namespace

// The path leads from the root to the value at fault, as in "root.items[2]: expected a string".
// Only the first failure is kept.
bool NrbfJsonBuilder::Fail(const std::string& path, const std::string& message) {
    if (m_error.empty()) m_error = path + ": " + message;
    return false;
}

NrbfResult<NrbfGraph> NrbfJsonBuilder::Run(const Json& doc) {
    if (!doc.is_object() || !doc.contains("rootType") || !doc["rootType"].is_string() ||
        !doc.contains("root"))
        return NrbfError{"Expected an object with \"rootType\" and \"root\""};
    const std::string& rootType = doc["rootType"].get_ref<const std::string&>();
    const Json& root = doc["root"];
    bool ok = true;
    if (rootType == "System.String") {
        if (!root.is_string()) return NrbfError{"root: expected a string"};
        if (!IsValidUtf8(root.get_ref<const std::string&>()))
            return NrbfError{"root: string is not valid UTF-8"};
        m_graph.SetRoot(NrbfValue::String(root.get<std::string>()));
    } else if (const NrbfClass* type = m_types.Find(rootType)) {
        NrbfValue value;
        ok = Build(root, type->Ref(), "root", 0, value);
        // Build also accepts null, and "$type" may name another class than the declared one, but
        // the root must be a node of exactly rootType.
        if (ok && (!value.isNode() || m_graph.TypeName(value) != rootType))
            ok = Fail("root", "expected a " + rootType);
        m_graph.SetRoot(value);
    } else {
        ok = Fail("rootType", "type '" + rootType + "' is not in the type table");
    }
    if (!ok) return NrbfError{m_error};
    return std::move(m_graph);
}

bool NrbfJsonBuilder::Build(const Json& j, const NrbfTypeRef& declared, const std::string& path,
                            int depth, NrbfValue& out) {
    // Comes before the depth and null tests: a primitive adds no level, and the type tests in
    // BuildPrimitive refuse null.
    if (declared.binaryType == NrbfBinaryType::Primitive)
        return BuildPrimitive(j, declared.primitive, path, out);
    // Besides limiting the graph, this bounds the recursion through Build.
    if (depth >= NrbfReader::kMaxDepth)
        return Fail(path,
                    "nested deeper than " + std::to_string(NrbfReader::kMaxDepth) + " levels");
    if (j.is_null()) {
        out = NrbfValue();
        return true;
    }
    // Tested before the declared type is examined, so that object, list and array slots can all
    // hold a reference.
    if (j.is_object() && j.contains("$ref")) return BuildRef(j, declared, path, out);
    if (declared.binaryType == NrbfBinaryType::String) {
        if (!j.is_string()) return Fail(path, "expected a string");
        if (!IsValidUtf8(j.get_ref<const std::string&>()))
            return Fail(path, "string is not valid UTF-8");
        out = NrbfValue::String(j.get<std::string>());
        return true;
    }
    if (declared.binaryType == NrbfBinaryType::Object) return BuildUntyped(j, path, depth, out);
    if (auto item = declared.ItemType()) {
        std::vector<NrbfValue> items;
        int64_t id = 0;
        if (!BuildItems(j, *item, path, depth + 1, items, id)) return false;
        out = NrbfValue::Node(m_graph.AddArray(*item, std::move(items)));
        // id stays 0 when the JSON gave no "$id", and nothing is registered then. Registration
        // follows the items, so an item cannot refer to the array or list that holds it;
        // BuildObject, in contrast, registers before its members.
        return !id || Register(id, out.node(), path);
    }
    const NrbfClass* type = m_types.Find(declared.className);
    if (!type) return Fail(path, "type '" + declared.className + "' is not in the type table");
    // The JSON holds just the plain value, while the graph gets a node that wraps it.
    if (type->boxed) {
        NrbfValue value;
        if (!BuildPrimitive(j, *type->boxed, path, value)) return false;
        out = NrbfValue::Node(m_graph.AddBoxed(*type, value));
        return true;
    }
    if (type->listItem) {
        std::vector<NrbfValue> items;
        int64_t id = 0;
        // A list is two levels of the graph: the list and its item array.
        if (!BuildItems(j, *type->listItem, path, depth + 2, items, id)) return false;
        out = NrbfValue::Node(m_graph.AddList(*type, std::move(items)));
        return !id || Register(id, out.node(), path);
    }
    return BuildObject(j, declared, path, depth, out);
}

bool NrbfJsonBuilder::BuildItems(const Json& j, const NrbfTypeRef& item, const std::string& path,
                                 int depth, std::vector<NrbfValue>& items, int64_t& id) {
    const Json* values = &j;
    // A list that others refer to is wrapped, as in {"$id": 7, "$values": [1, 2]}. A plain array
    // leaves id as the caller set it.
    if (j.is_object() && j.contains("$values")) {
        if (!j.contains("$id") || !j["$id"].is_number_integer() || j.size() != 2)
            return Fail(path, "a shared list needs exactly \"$id\" and \"$values\"");
        id = j["$id"].get<int64_t>();
        values = &j["$values"];
    }
    if (!values->is_array()) return Fail(path, "expected an array");
    // Sized up front so that each Build call can fill its own element in place.
    items.resize(values->size());
    for (size_t i = 0; i < items.size(); ++i)
        if (!Build((*values)[i], item, path + "[" + std::to_string(i) + "]", depth, items[i]))
            return false;
    return true;
}

bool NrbfJsonBuilder::BuildObject(const Json& j, const NrbfTypeRef& declared,
                                  const std::string& path, int depth, NrbfValue& out) {
    if (!j.is_object()) return Fail(path, "expected an object of " + declared.className);
    if (!j.contains("$type") || !j["$type"].is_string()) return Fail(path, "expected a \"$type\"");
    const std::string& name = j["$type"].get_ref<const std::string&>();
    const NrbfClass* type = m_types.Find(name);
    if (!type) return Fail(path, "type '" + name + "' is not in the type table");
    if (type->boxed || type->listItem)
        return Fail(path, "type '" + name + "' is written as a plain value or an array");
    // The node exists before its members are built so that they can refer back to it: with "$id"
    // 1, a member may hold {"$ref": 1}, which is how cycles are made.
    const uint32_t node = m_graph.AddObject(*type);
    if (!Fits(declared, NrbfValue::Node(node), path)) return false;
    // A first pass over the keys registers "$id" wherever it stands in the object and refuses
    // unknown names before any member is built.
    for (const auto& [key, value] : j.items()) {
        if (key == "$type") continue;
        if (key == "$id") {
            if (!value.is_number_integer()) return Fail(path, "\"$id\" must be an integer");
            if (!Register(value.get<int64_t>(), node, path)) return false;
        } else if (type->MemberIndex(key) < 0) {
            return Fail(path, "type '" + name + "' has no member '" + key + "'");
        }
    }
    // Members are built in the order of the class, not of the JSON text. That order also decides
    // which "$id" a "$ref" can already see.
    for (size_t i = 0; i < type->members.size(); ++i) {
        const NrbfMember& m = type->members[i];
        if (!j.contains(m.name)) return Fail(path, "member '" + m.name + "' is missing");
        NrbfValue value;
        if (!Build(j[m.name], m.type, path + "." + m.name, depth + 1, value)) return false;
        // Looked up again after Build, which may have added nodes; a pointer held across that call
        // could go stale.
        m_graph.object(node)->members[i] = std::move(value);
    }
    out = NrbfValue::Node(node);
    return true;
}

bool NrbfJsonBuilder::BuildRef(const Json& j, const NrbfTypeRef& declared, const std::string& path,
                               NrbfValue& out) {
    const Json& ref = j["$ref"];
    if (j.size() != 1 || !ref.is_number_integer())
        return Fail(path, "a reference is { \"$ref\": <integer> } alone");
    // Only ids registered so far are found, so a reference cannot point forward.
    auto it = m_ids.find(ref.get<int64_t>());
    if (it == m_ids.end())
        return Fail(path, "\"$ref\" " + ref.dump() + " names no earlier \"$id\"");
    out = NrbfValue::Node(it->second);
    // The target was built for another slot, so its type has to be checked against this one.
    return Fits(declared, out, path);
}

bool NrbfJsonBuilder::Register(int64_t id, uint32_t node, const std::string& path) {
    // Ids are unique across the whole document; emplace leaves the earlier entry alone and reports
    // the clash.
    if (!m_ids.emplace(id, node).second)
        return Fail(path, "\"$id\" " + std::to_string(id) + " is used twice");
    return true;
}

bool NrbfJsonBuilder::Fits(const NrbfTypeRef& declared, const NrbfValue& v,
                           const std::string& path) {
    if (m_graph.Accepts(declared, v)) return true;
    return Fail(path, "a " + m_graph.TypeName(v) + " cannot stand where " + declared.Describe() +
                          " is declared");
}

bool NrbfJsonBuilder::BuildUntyped(const Json& j, const std::string& path, int depth,
                                   NrbfValue& out) {
    // With no declared type, the JSON form decides. Any string stays a String here, even "NaN" or
    // the text of a decimal.
    if (j.is_string()) return Build(j, NrbfTypeRef::String(), path, depth, out);
    if (j.is_boolean()) return BuildPrimitive(j, NrbfPrimitive::Boolean, path, out);
    if (j.is_number_float()) return BuildPrimitive(j, NrbfPrimitive::Double, path, out);
    // Must precede the integer case, where reading such a value as int64_t would wrap to a
    // negative number.
    if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t{INT64_MAX})
        return BuildPrimitive(j, NrbfPrimitive::UInt64, path, out);
    if (j.is_number_integer()) {
        int64_t v = j.get<int64_t>();
        // The smallest fitting type wins: 5 becomes Int32 and 3000000000 becomes Int64, while 5.0
        // was already taken as Double above.
        bool fits = v >= std::numeric_limits<int32_t>::min() && v <= INT32_MAX;
        return BuildPrimitive(j, fits ? NrbfPrimitive::Int32 : NrbfPrimitive::Int64, path, out);
    }
    if (j.is_object() && j.contains("$type") && j["$type"].is_string()) {
        const NrbfClass* type = m_types.Find(j["$type"].get_ref<const std::string&>());
        if (!type)
            return Fail(path,
                        "type '" + j["$type"].get<std::string>() + "' is not in the type table");
        // The named class now serves as the declared type. The depth is unchanged because this is
        // still the same value.
        return Build(j, type->Ref(), path, depth, out);
    }
    return Fail(path, "cannot tell the type of this value in a slot declared Object");
}

bool NrbfJsonBuilder::BuildPrimitive(const Json& j, NrbfPrimitive p, const std::string& path,
                                     NrbfValue& out) {
    const std::string name(NrbfPrimitiveName(p));
    switch (p) {
        case NrbfPrimitive::Boolean:
            if (!j.is_boolean()) return Fail(path, "expected true or false");
            out = NrbfValue::Boolean(j.get<bool>());
            return true;
        case NrbfPrimitive::Char: {
            char32_t c = 0;
            size_t used = 0;
            const std::string* s = j.is_string() ? &j.get_ref<const std::string&>() : nullptr;
            auto bytes = s ? std::span(reinterpret_cast<const uint8_t*>(s->data()), s->size())
                           : std::span<const uint8_t>();
            // The decoder must use up the whole string, which rules out a second character, and
            // the result must fit in one UTF-16 unit.
            if (!s || !DecodeUtf8(bytes, c, used) || used != s->size() || c > 0xFFFF)
                return Fail(path, "expected a string of one character for Char");
            out = NrbfValue::Char(c);
            return true;
        }
        case NrbfPrimitive::Decimal:
            if (!j.is_string() || !IsDecimalText(j.get_ref<const std::string&>()))
                return Fail(path, "expected a decimal number as a string for Decimal");
            // Kept as text, so 1.50 does not lose its last zero.
            out = NrbfValue::Decimal(j.get<std::string>());
            return true;
        case NrbfPrimitive::Double:
        case NrbfPrimitive::Single:
            return BuildFloat(j, p, path, out);
        default:
            return BuildInteger(j, p, path, out);
    }
}

bool NrbfJsonBuilder::BuildInteger(const Json& j, NrbfPrimitive p, const std::string& path,
                                   NrbfValue& out) {
    const std::string name(NrbfPrimitiveName(p));
    if (!j.is_number_integer()) return Fail(path, "expected an integer for " + name);
    const IntRange range = RangeOf(p);
    // The JSON parser stores non-negative integers as unsigned, so only the upper bound matters
    // here: 200 fails for SByte, whose maximum is 127.
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > range.max) return Fail(path, j.dump() + " is out of range for " + name);
        out = NrbfValue::FromInteger(p, static_cast<int64_t>(u), u);
        return true;
    }
    int64_t i = j.get<int64_t>();
    // Negative values arrive here, so -1 fails for UInt16. A document built in code may also hold
    // positive signed numbers, hence the second test.
    if (i < range.min || (i > 0 && static_cast<uint64_t>(i) > range.max))
        return Fail(path, j.dump() + " is out of range for " + name);
    out = NrbfValue::FromInteger(p, i, static_cast<uint64_t>(i));
    return true;
}

bool NrbfJsonBuilder::BuildFloat(const Json& j, NrbfPrimitive p, const std::string& path,
                                 NrbfValue& out) {
    const bool single = p == NrbfPrimitive::Single;
    double d;
    if (j.is_number()) {
        d = j.get<double>();
    } else if (j == "NaN") {
        d = std::bit_cast<double>(kDoubleNaN);
    } else if (j == "Infinity" || j == "-Infinity") {
        d = j == "Infinity" ? HUGE_VAL : -HUGE_VAL;
    } else {
        return Fail(path, std::string("expected a number for ") + (single ? "Single" : "Double"));
    }
    if (!single) {
        out = NrbfValue::Double(d);
        return true;
    }
    if (std::isnan(d)) {
        // The constant is used rather than a cast from double, so the bits do not depend on how
        // the conversion treats a NaN.
        out = NrbfValue::Single(std::bit_cast<float>(kSingleNaN));
        return true;
    }
    auto f = static_cast<float>(d);
    // 1e39 becomes infinite as a float and is refused, while a given "Infinity" was infinite
    // before the cast and passes.
    if (std::isinf(f) && !std::isinf(d))
        return Fail(path, j.dump() + " is out of range for Single");
    out = NrbfValue::Single(f);
    return true;
}

}  // namespace engine::detail
