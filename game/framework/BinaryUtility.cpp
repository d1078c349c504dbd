/*
 * Maps a preference key to its file path and back, and a preference value to bytes and back.
 * Encoding picks the primitive from the alternative the variant holds, and decoding picks the
 * alternative from the kind the reader reports, so a float saved as Single comes back as a float.
 * Both directions use the same type table. GetFilePathFromKey does not check the key itself, so
 * IsSafeKey has to be asked first.
 */
#include "game/framework/BinaryUtility.h"

#include <cstdio>

#include "engine/serial/NrbfGraph.h"
#include "engine/serial/NrbfReader.h"
#include "engine/serial/NrbfTypeTable.h"
#include "engine/serial/NrbfWriter.h"

namespace Tavory::Data {

namespace {

using engine::NrbfError;
using engine::NrbfPrimitive;
using engine::NrbfValue;

// Only boxed primitives: a preference file naming any other class is refused.
const engine::NrbfTypeTable& ValueTypes() {
    static const engine::NrbfTypeTable table;
    return table;
}

}  // namespace

bool BinaryUtility::IsSafeKey(std::string_view key) {
    // The length 3 is given because the literal contains a NUL: measured as a C string it would
    // end after two characters, and keys with a NUL would pass. The ".." test matches anywhere in
    // the key, so "a..b" is refused while "a.b" is accepted.
    return !key.empty() && key.find_first_of(std::string_view("/\\\0", 3)) == key.npos &&
           key.find("..") == key.npos;
}

std::string BinaryUtility::Printable(std::string_view key) {
    std::string out;
    for (char ch : key) {
        // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20; the
        // cast lets UTF-8 text through unchanged.
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\x%02X", c);
            out += escape;
        } else {
            out += ch;
        }
    }
    return out;
}

std::filesystem::path BinaryUtility::GetFilePathFromKey(const std::filesystem::path& folder,
                                                        std::string_view key) {
    return folder / (std::string(key) + kExtension);
}

std::string BinaryUtility::GetKeyFromPath(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    std::string_view extension = kExtension;
    // With `<=`, a file named just ".tavorysave" yields no key, while "level.tavorysave" yields
    // "level".
    if (name.size() <= extension.size() || !name.ends_with(extension)) return {};
    return name.substr(0, name.size() - extension.size());
}

engine::NrbfResult<std::vector<uint8_t>> BinaryUtility::Serialize(const BinaryPrefValue& value) {
    engine::NrbfGraph graph;
    const auto& types = ValueTypes();
    // The variant holds one alternative, so one of the tests below sets the root. A string becomes
    // the root directly, without a box.
    auto box = [&](NrbfPrimitive p, NrbfValue v) {
        graph.SetRoot(NrbfValue::Node(graph.AddBoxed(*types.Boxed(p), std::move(v))));
    };
    if (const auto* i = std::get_if<int32_t>(&value))
        box(NrbfPrimitive::Int32, NrbfValue::Int32(*i));
    if (const auto* b = std::get_if<bool>(&value))
        box(NrbfPrimitive::Boolean, NrbfValue::Boolean(*b));
    if (const auto* f = std::get_if<float>(&value))
        box(NrbfPrimitive::Single, NrbfValue::Single(*f));
    if (const auto* d = std::get_if<double>(&value))
        box(NrbfPrimitive::Double, NrbfValue::Double(*d));
    if (const auto* s = std::get_if<std::string>(&value)) graph.SetRoot(NrbfValue::String(*s));
    return engine::NrbfWriter::Write(graph);
}

engine::NrbfResult<BinaryPrefValue> BinaryUtility::Deserialize(std::span<const uint8_t> bytes) {
    auto graph = engine::NrbfReader::Read(bytes, ValueTypes());
    if (!graph) return NrbfError{graph.error()};
    const NrbfValue& root = graph->root();
    if (root.isString()) return BinaryPrefValue(root.text());
    // A boxed value arrives as a node with its content in "m_value". A root that is neither string
    // nor node, or a node without that member, is treated as Null and ends in the error below.
    const NrbfValue* boxed = root.isNode() ? graph->Member(root.node(), "m_value") : nullptr;
    switch (boxed ? boxed->kind() : engine::NrbfKind::Null) {
        case engine::NrbfKind::Int32:
            return BinaryPrefValue(static_cast<int32_t>(boxed->asInt64()));
        case engine::NrbfKind::Boolean:
            return BinaryPrefValue(boxed->asBool());
        case engine::NrbfKind::Single:
            return BinaryPrefValue(boxed->asSingle());
        case engine::NrbfKind::Double:
            return BinaryPrefValue(boxed->asDouble());
        default:
            return NrbfError{
                "A preference holds an Int32, Boolean, Single, Double or String, not a " +
                graph->TypeName(root)};
    }
}

const char* BinaryUtility::TypeName(const BinaryPrefValue& value) {
    // Indexed by the variant's alternative, so the order must match BinaryPrefValue: a float has
    // index 2 and gives "float".
    static constexpr const char* kNames[] = {"int", "bool", "float", "double", "string"};
    return kNames[value.index()];
}

}  // namespace Tavory::Data
