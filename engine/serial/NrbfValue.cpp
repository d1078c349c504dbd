/*
 * Builds, reads and compares single values, each held as a kind tag beside a union of bits and a
 * text. The tag tells which union member is live: a factory sets both together, and the numeric
 * accessors test the tag before reading. The integer factories go through FromInteger, and the two
 * kind tests at the top settle, for writing and reading alike, whether the signed or the unsigned
 * member holds the number.
 */
#include "engine/serial/NrbfValue.h"

#include <bit>

namespace engine {

namespace {

bool IsSignedKind(NrbfKind k) {
    return k == NrbfKind::Int16 || k == NrbfKind::Int32 || k == NrbfKind::Int64 ||
           k == NrbfKind::SByte || k == NrbfKind::TimeSpan;
}

bool IsUnsignedKind(NrbfKind k) {
    // DateTime belongs here because its raw value carries a kind in the top bits and is no signed
    // count.
    return k == NrbfKind::Byte || k == NrbfKind::UInt16 || k == NrbfKind::UInt32 ||
           k == NrbfKind::UInt64 || k == NrbfKind::DateTime || k == NrbfKind::Boolean;
}

}  // namespace

NrbfValue NrbfValue::FromInteger(NrbfPrimitive p, int64_t i, uint64_t u) {
    NrbfValue out;
    out.m_kind = static_cast<NrbfKind>(p);
    // Meant for integer kinds, Boolean, TimeSpan and DateTime: a Single passed here would have its
    // number put in u, while asSingle reads f.
    if (IsSignedKind(out.m_kind)) {
        out.m_bits.i = i;
    } else {
        out.m_bits.u = u;
    }
    return out;
}

NrbfValue NrbfValue::Boolean(bool v) {
    return FromInteger(NrbfPrimitive::Boolean, 0, v ? 1 : 0);
}
NrbfValue NrbfValue::Byte(uint8_t v) {
    return FromInteger(NrbfPrimitive::Byte, 0, v);
}
NrbfValue NrbfValue::Int16(int16_t v) {
    return FromInteger(NrbfPrimitive::Int16, v, 0);
}
NrbfValue NrbfValue::Int32(int32_t v) {
    return FromInteger(NrbfPrimitive::Int32, v, 0);
}
NrbfValue NrbfValue::Int64(int64_t v) {
    return FromInteger(NrbfPrimitive::Int64, v, 0);
}
NrbfValue NrbfValue::SByte(int8_t v) {
    return FromInteger(NrbfPrimitive::SByte, v, 0);
}
NrbfValue NrbfValue::TimeSpan(int64_t t) {
    return FromInteger(NrbfPrimitive::TimeSpan, t, 0);
}
NrbfValue NrbfValue::DateTime(uint64_t r) {
    return FromInteger(NrbfPrimitive::DateTime, 0, r);
}
NrbfValue NrbfValue::UInt16(uint16_t v) {
    return FromInteger(NrbfPrimitive::UInt16, 0, v);
}
NrbfValue NrbfValue::UInt32(uint32_t v) {
    return FromInteger(NrbfPrimitive::UInt32, 0, v);
}
NrbfValue NrbfValue::UInt64(uint64_t v) {
    return FromInteger(NrbfPrimitive::UInt64, 0, v);
}

NrbfValue NrbfValue::Char(char32_t v) {
    NrbfValue out;
    out.m_kind = NrbfKind::Char;
    out.m_bits.c = v;
    return out;
}

NrbfValue NrbfValue::Decimal(std::string text) {
    NrbfValue out;
    out.m_kind = NrbfKind::Decimal;
    out.m_text = std::move(text);
    return out;
}

NrbfValue NrbfValue::Double(double v) {
    NrbfValue out;
    out.m_kind = NrbfKind::Double;
    out.m_bits.d = v;
    return out;
}

NrbfValue NrbfValue::Single(float v) {
    NrbfValue out;
    out.m_kind = NrbfKind::Single;
    out.m_bits.f = v;
    return out;
}

NrbfValue NrbfValue::String(std::string v) {
    NrbfValue out;
    out.m_kind = NrbfKind::String;
    out.m_text = std::move(v);
    return out;
}

NrbfValue NrbfValue::Node(uint32_t node) {
    NrbfValue out;
    out.m_kind = NrbfKind::Node;
    out.m_bits.n = node;
    return out;
}

std::optional<NrbfPrimitive> NrbfValue::primitive() const {
    auto code = static_cast<uint8_t>(m_kind);
    // Null, String and Node are 17, 18 and 32, so the code test turns them away.
    if (!IsNrbfPrimitive(code)) return std::nullopt;
    return static_cast<NrbfPrimitive>(code);
}

int64_t NrbfValue::asInt64() const {
    if (IsSignedKind(m_kind)) return m_bits.i;
    // These three fit whole in an int64_t. UInt64 may not, and gives 0 here, as do DateTime and
    // Boolean.
    if (m_kind == NrbfKind::Byte || m_kind == NrbfKind::UInt16 || m_kind == NrbfKind::UInt32)
        return static_cast<int64_t>(m_bits.u);
    return 0;
}

uint64_t NrbfValue::asUInt64() const {
    // A signed kind gives 0 even when its number is positive: an Int32 of 5 reads as 0 here and as
    // 5 through asInt64.
    return IsUnsignedKind(m_kind) ? m_bits.u : 0;
}

bool NrbfValue::operator==(const NrbfValue& other) const {
    // Kinds are not converted: an Int32 of 5 differs from an Int64 of 5.
    if (m_kind != other.m_kind) return false;
    switch (m_kind) {
        case NrbfKind::Null:
            return true;
        case NrbfKind::String:
        case NrbfKind::Decimal:
            return m_text == other.m_text;
        case NrbfKind::Double:
            // By bits, 0.0 and -0.0 differ, and two NaNs match only when their payloads do.
            return std::bit_cast<uint64_t>(m_bits.d) == std::bit_cast<uint64_t>(other.m_bits.d);
        case NrbfKind::Single:
            return std::bit_cast<uint32_t>(m_bits.f) == std::bit_cast<uint32_t>(other.m_bits.f);
        case NrbfKind::Char:
            return m_bits.c == other.m_bits.c;
        case NrbfKind::Node:
            return m_bits.n == other.m_bits.n;
        default:
            // The integer kinds left here fill all 64 bits, through i or u, so one comparison of
            // the whole pattern serves both.
            return m_bits.u == other.m_bits.u;
    }
}

}  // namespace engine
