#pragma once
// Whether objects of one most-derived class are a T, settled once per class and thread: a
// failed dynamic_cast walks the whole class tree comparing type names, and component lookups
// ask the same few classes the same question over and over.
//
// A fixed table with nothing to construct or destroy, so it is safe to use from any object's
// destructor at thread or process exit. When it is full, the classes left out are simply asked
// again each time.
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace engine::detail {

class ClassCheck {
public:
    enum class Answer : uint8_t { Unknown, Is, IsNot };

    Answer Find(const std::type_info& type) const {
        for (size_t n = 0, i = Slot(type); n < kSlots; ++n, i = (i + 1) % kSlots) {
            if (m_types[i] == &type) return m_answers[i];
            if (!m_types[i]) break;
        }
        return Answer::Unknown;
    }
    void Settle(const std::type_info& type, bool is) {
        for (size_t n = 0, i = Slot(type); n < kSlots; ++n, i = (i + 1) % kSlots) {
            if (m_types[i] == &type) return;
            if (m_types[i]) continue;
            m_types[i] = &type;
            m_answers[i] = is ? Answer::Is : Answer::IsNot;
            return;
        }
    }

private:
    static constexpr size_t kSlots = 128;
    static size_t Slot(const std::type_info& type) {
        return (reinterpret_cast<uintptr_t>(&type) >> 4) % kSlots;
    }
    const std::type_info* m_types[kSlots] = {};
    Answer m_answers[kSlots] = {};
};

}  // namespace engine::detail
