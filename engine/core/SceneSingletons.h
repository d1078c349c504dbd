#pragma once
// The scene-singleton cache of one scene: per singleton type, the component found for it, and
// the flag set once the application quits. Each scene has its own, so two games never see each
// other's managers.
#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneSingletons {
public:
    // A small index per singleton type, the same in every scene.
    template <class T>
    static size_t SlotOf() {
        static const size_t slot = s_nextSlot.fetch_add(1, std::memory_order_relaxed);
        return slot;
    }

    Ref<Component>& Slot(size_t slot) {
        if (slot >= m_slots.size()) m_slots.resize(slot + 1);
        return m_slots[slot];
    }
    std::mutex& lock() { return m_lock; }
    bool applicationIsQuitting() const { return m_quitting; }
    void SetApplicationQuitting() { m_quitting = true; }

private:
    static inline std::atomic<size_t> s_nextSlot{0};
    std::vector<Ref<Component>> m_slots;
    std::mutex m_lock;
    bool m_quitting = false;
};

}  // namespace engine
