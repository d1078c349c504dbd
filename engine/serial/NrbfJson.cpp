/*
 * Turns a decoded object graph into a JSON document, turns such a document back into a graph, and
 * prints a document as text. A dump makes two depth-first passes over the graph: the first counts
 * how often each node is reached, the second builds the JSON and uses those counts to choose which
 * nodes get an id. Encoding is handed to NrbfJsonBuilder, and standard exceptions from either
 * direction come back as an NrbfError. Printing walks the finished document with its own writer,
 * because floats and control characters follow rules of their own.
 */
#include "engine/serial/NrbfJson.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <nlohmann/json.hpp>

#include "engine/serial/NrbfReader.h"
#include "engine/serial/detail/NrbfJsonBuilder.h"
#include "engine/serial/detail/NrbfText.h"
#include "engine/serial/detail/Utf8.h"

namespace engine {

using nlohmann::ordered_json;

namespace {

// The float 0.1f widened to a double would print as 0.10000000149011612; going through its
// shortest text "0.1" stores the double 0.1 instead. JSON has no number for NaN and the
// infinities, so their text is stored as a string.
ordered_json FloatJson(double value, const std::string& shortest) {
    if (std::isnan(value) || std::isinf(value)) return shortest;
    // The shortest text of the stored type, read as a double, prints back as that same text.
    return std::strtod(shortest.c_str(), nullptr);
}

class Dumper {
public:
    explicit Dumper(const NrbfGraph& graph)
        : m_graph(graph), m_reached(graph.nodeCount(), 0), m_printed(graph.nodeCount(), 0) {}

    NrbfResult<ordered_json> Run() {
        const NrbfValue& root = m_graph.root();
        ordered_json doc = ordered_json::object();
        doc["rootType"] = m_graph.TypeName(root);
        ordered_json value;
        // Count has to finish first: Emit gives out an id at a node's first printing, when it must
        // already know whether the node comes up again.
        if (!Count(root, 0) || !Emit(root, value, 0)) return NrbfError{m_error};
        doc["root"] = std::move(value);
        return doc;
    }

private:
    bool TooDeep(int depth) {
        if (depth <= NrbfReader::kMaxDepth) return false;
        m_error =
            "Object graph nested deeper than " + std::to_string(NrbfReader::kMaxDepth) + " levels";
        return true;
    }

    // What a node shows as children: a list's items, or its members or items.
    std::span<const NrbfValue> Children(uint32_t node) const {
        if (const NrbfObject* o = m_graph.object(node)) {
            // The array node that backs a list is passed over here, so it is neither counted nor
            // printed through the list.
            if (o->type->listItem) return m_graph.ListItems(node);
            return o->members;
        }
        return m_graph.array(node)->items;
    }

    bool IsBoxed(uint32_t node) const {
        const NrbfObject* o = m_graph.object(node);
        return o && o->type->boxed;
    }

    bool Count(const NrbfValue& v, int depth) {
        // A boxed value prints as a plain value, so it is never counted, and a box reached twice
        // is written out twice.
        if (!v.isNode() || IsBoxed(v.node())) return true;
        if (TooDeep(depth)) return false;
        // Children are walked on the first arrival only, which ends cycles; a later arrival just
        // raises the count.
        if (m_reached[v.node()]++ > 0) return true;
        for (const NrbfValue& child : Children(v.node()))
            if (!Count(child, depth + 1)) return false;
        return true;
    }

    bool Emit(const NrbfValue& v, ordered_json& out, int depth) {
        switch (v.kind()) {
            case NrbfKind::Null:
                out = nullptr;
                return true;
            case NrbfKind::Boolean:
                out = v.asBool();
                return true;
            case NrbfKind::Char: {
                std::string text;
                detail::AppendUtf8(text, v.asChar());
                out = text;
                return true;
            }
            case NrbfKind::Decimal:
            case NrbfKind::String:
                out = v.text();
                return true;
            case NrbfKind::Double:
                out = FloatJson(v.asDouble(), detail::ShortestText(v.asDouble()));
                return true;
            case NrbfKind::Single:
                out = FloatJson(v.asSingle(), detail::ShortestText(v.asSingle()));
                return true;
            // Unsigned kinds have a branch of their own because a UInt64 above 9223372036854775807
            // does not fit a signed 64-bit integer.
            case NrbfKind::Byte:
            case NrbfKind::UInt16:
            case NrbfKind::UInt32:
            case NrbfKind::UInt64:
            case NrbfKind::DateTime:
                out = v.asUInt64();
                return true;
            case NrbfKind::Node:
                return EmitNode(v.node(), out, depth);
            default:
                out = v.asInt64();
                return true;
        }
    }

    bool EmitNode(uint32_t node, ordered_json& out, int depth) {
        if (TooDeep(depth)) return false;
        const NrbfObject* o = m_graph.object(node);
        // The content takes the place of the box, at the same depth.
        if (o && o->type->boxed) return Emit(o->members.front(), out, depth);
        if (m_printed[node] != 0) {
            out = ordered_json::object();
            out["$ref"] = m_printed[node];
            return true;
        }
        int id = 0;
        // The id is recorded before the members are emitted, so a node that holds itself prints
        // the inner occurrence as a "$ref" instead of recursing.
        if (m_reached[node] > 1) m_printed[node] = id = m_nextId++;
        if (o && !o->type->listItem) {
            out = ordered_json::object();
            out["$type"] = o->type->fullName;
            if (id) out["$id"] = id;
            for (size_t i = 0; i < o->members.size(); ++i)
                if (!Emit(o->members[i], out[o->type->members[i].name], depth + 1)) return false;
            return true;
        }
        ordered_json items = ordered_json::array();
        for (const NrbfValue& child : Children(node)) {
            // The placeholder gives Emit an element to write in place.
            items.push_back(nullptr);
            if (!Emit(child, items.back(), depth + 1)) return false;
        }
        if (id) {
            out = ordered_json::object();
            out["$id"] = id;
            out["$values"] = std::move(items);
        } else {
            out = std::move(items);
        }
        return true;
    }

    const NrbfGraph& m_graph;
    // Arrivals per node, filled by Count; more than 1 means shared.
    std::vector<uint32_t> m_reached;
    // The id a shared node was printed under; 0 while it is unprinted, and for good if it is not
    // shared.
    std::vector<int> m_printed;
    int m_nextId = 1;
    std::string m_error;
};

void PrintString(const std::string& s, std::string& out) {
    out += '"';
    for (char ch : s) {
        // Where char is signed, UTF-8 bytes from 0x80 up would compare below 0x20 and be escaped;
        // as unsigned they pass through unchanged.
        auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04X", c);
            out += escape;
        } else {
            out += ch;
        }
    }
    out += '"';
}

// The caller has already indented the first line; indent is the column the closing bracket returns
// to, and children stand two further in.
void PrintValue(const ordered_json& j, int indent, std::string& out) {
    const std::string inner(static_cast<size_t>(indent + 2), ' ');
    switch (j.type()) {
        case ordered_json::value_t::number_float:
            out += detail::ShortestText(j.get<double>());
            return;
        case ordered_json::value_t::string:
            PrintString(j.get_ref<const std::string&>(), out);
            return;
        case ordered_json::value_t::array: {
            if (j.empty()) {
                out += "[]";
                return;
            }
            out += "[\n";
            for (size_t i = 0; i < j.size(); ++i) {
                out += inner;
                PrintValue(j[i], indent + 2, out);
                out += i + 1 < j.size() ? ",\n" : "\n";
            }
            out += std::string(static_cast<size_t>(indent), ' ') + "]";
            return;
        }
        case ordered_json::value_t::object: {
            if (j.empty()) {
                out += "{}";
                return;
            }
            out += "{\n";
            size_t i = 0;
            for (const auto& [key, value] : j.items()) {
                out += inner;
                PrintString(key, out);
                out += ": ";
                PrintValue(value, indent + 2, out);
                out += ++i < j.size() ? ",\n" : "\n";
            }
            out += std::string(static_cast<size_t>(indent), ' ') + "}";
            return;
        }
        default:
            // Null, booleans and integers: dump gives their plain JSON text.
            out += j.dump();
            return;
    }
}

}  // namespace

NrbfResult<ordered_json> NrbfJson::ToJson(const NrbfGraph& graph) {
    try {
        return Dumper(graph).Run();
    } catch (const std::exception& e) {
        return NrbfError{std::string("Could not dump: ") + e.what()};
    }
}

NrbfResult<NrbfGraph> NrbfJson::FromJson(const ordered_json& document, const NrbfTypeTable& types) {
    try {
        return detail::NrbfJsonBuilder(types).Run(document);
    } catch (const std::exception& e) {
        return NrbfError{std::string("Could not encode: ") + e.what()};
    }
}

std::string NrbfJson::Print(const ordered_json& document) {
    std::string out;
    PrintValue(document, 0, out);
    out += '\n';
    return out;
}

}  // namespace engine
