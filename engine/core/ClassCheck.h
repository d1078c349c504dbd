#pragma once
// Whether objects of one most-derived class are a T, settled once per class and thread: a
// failed dynamic_cast walks the whole class tree comparing type names, and component lookups
// ask the same few classes the same question over and over.
#include <typeinfo>
#include <unordered_map>

namespace engine::detail {

class ClassCheck {
public:
    enum class Answer { Unknown, Is, IsNot };

    Answer Find(const std::type_info& type) const {
        const auto it = m_known.find(&type);
        if (it == m_known.end()) return Answer::Unknown;
        return it->second ? Answer::Is : Answer::IsNot;
    }
    void Settle(const std::type_info& type, bool is) { m_known.emplace(&type, is); }

private:
    std::unordered_map<const std::type_info*, bool> m_known;
};

}  // namespace engine::detail
