#pragma once
// Little-endian reads over a byte span that never pass its end: every read says whether the
// bytes were there, and a failed read leaves the position alone.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace engine::detail {

class ByteCursor {
public:
    explicit ByteCursor(std::span<const uint8_t> data) : m_data(data) {}

    size_t offset() const { return m_pos; }
    size_t remaining() const { return m_data.size() - m_pos; }

    template <class T>
    requires std::is_arithmetic_v<T>
    bool Read(T& out) {
        if (remaining() < sizeof(T)) return false;
        using Bits = std::conditional_t<
            sizeof(T) == 1, uint8_t,
            std::conditional_t<sizeof(T) == 2, uint16_t,
                               std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
        Bits bits = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            bits |= static_cast<Bits>(static_cast<Bits>(m_data[m_pos + i]) << (8 * i));
        std::memcpy(&out, &bits, sizeof(T));
        m_pos += sizeof(T);
        return true;
    }

    bool ReadBytes(size_t count, std::span<const uint8_t>& out) {
        if (remaining() < count) return false;
        out = m_data.subspan(m_pos, count);
        m_pos += count;
        return true;
    }

    // The next byte without consuming it.
    bool Peek(uint8_t& out) const {
        if (remaining() < 1) return false;
        out = m_data[m_pos];
        return true;
    }

private:
    std::span<const uint8_t> m_data;
    size_t m_pos = 0;
};

}  // namespace engine::detail
