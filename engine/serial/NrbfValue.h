#pragma once
// One value of a decoded MS-NRBF graph: null, a primitive of its exact .NET type, a string, or
// a node (an object or an array of the graph). Strings are plain values: the codec compares
// them by content, and the writer stores each distinct string once.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/serial/NrbfTypes.h"

namespace engine {

// The kinds share the numbers of NrbfPrimitive; Null and String follow the format's 17 and 18.
enum class NrbfKind : uint8_t {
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
    Null = 17,
    String = 18,
    Node = 32,
};

class NrbfValue {
public:
    NrbfValue() = default;  // null

    static NrbfValue Boolean(bool v);
    static NrbfValue Byte(uint8_t v);
    static NrbfValue Char(char32_t v);  // a UTF-16 code unit's value, stored as a code point
    static NrbfValue Decimal(std::string text);  // as the format stores it: invariant text
    static NrbfValue Double(double v);
    static NrbfValue Int16(int16_t v);
    static NrbfValue Int32(int32_t v);
    static NrbfValue Int64(int64_t v);
    static NrbfValue SByte(int8_t v);
    static NrbfValue Single(float v);
    static NrbfValue TimeSpan(int64_t ticks);
    static NrbfValue DateTime(uint64_t raw);  // ticks in the low 62 bits, kind in the top 2
    static NrbfValue UInt16(uint16_t v);
    static NrbfValue UInt32(uint32_t v);
    static NrbfValue UInt64(uint64_t v);
    static NrbfValue String(std::string v);
    static NrbfValue Node(uint32_t node);
    // A primitive of type `p` from its integer bits: signed kinds take `i`, unsigned ones `u`.
    static NrbfValue FromInteger(NrbfPrimitive p, int64_t i, uint64_t u);

    NrbfKind kind() const { return m_kind; }
    bool isNull() const { return m_kind == NrbfKind::Null; }
    bool isNode() const { return m_kind == NrbfKind::Node; }
    bool isString() const { return m_kind == NrbfKind::String; }
    // The primitive type of a primitive value; nullopt for null, strings and nodes.
    std::optional<NrbfPrimitive> primitive() const;

    // Accessors for the matching kinds; other kinds give 0, false or an empty string.
    bool asBool() const { return m_kind == NrbfKind::Boolean && m_bits.u != 0; }
    // Int16, Int32, Int64, SByte, TimeSpan (and Byte, UInt16, UInt32 widened).
    int64_t asInt64() const;
    // Byte, UInt16, UInt32, UInt64, DateTime.
    uint64_t asUInt64() const;
    double asDouble() const { return m_kind == NrbfKind::Double ? m_bits.d : 0.0; }
    float asSingle() const { return m_kind == NrbfKind::Single ? m_bits.f : 0.0f; }
    char32_t asChar() const { return m_kind == NrbfKind::Char ? m_bits.c : 0; }
    // String and Decimal.
    const std::string& text() const { return m_text; }
    uint32_t node() const { return m_kind == NrbfKind::Node ? m_bits.n : 0; }

    // Same kind and same content; floats compare by bits, so NaN equals NaN.
    bool operator==(const NrbfValue& other) const;

private:
    NrbfKind m_kind = NrbfKind::Null;
    union Bits {
        int64_t i;
        uint64_t u;
        double d;
        float f;
        char32_t c;
        uint32_t n;
    } m_bits{};
    std::string m_text;
};

}  // namespace engine
