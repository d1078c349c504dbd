#pragma once
// A non-owning handle to a scene object. It tests false once the object has been destroyed,
// which is what the game's null checks rely on.
#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: implicit, like assigning null
    Ref(T* object) {        // NOLINT: implicit from a live pointer
        if (object) {
            m_ptr = object;
            m_liveness = static_cast<const Object*>(object)->m_liveness;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT: upcast

    bool alive() const { return m_ptr && m_liveness->alive; }
    explicit operator bool() const { return alive(); }
    T* get() const { return alive() ? m_ptr : nullptr; }
    T* operator->() const {
        assert(alive() && "dereferencing a destroyed object");
        return m_ptr;
    }
    T& operator*() const {
        assert(alive() && "dereferencing a destroyed object");
        return *m_ptr;
    }
    void reset() {
        m_ptr = nullptr;
        m_liveness.reset();
    }
    // Handles compare by identity; two handles to destroyed objects compare equal to null.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.alive(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

private:
    T* m_ptr = nullptr;
    std::shared_ptr<detail::Liveness> m_liveness;
};

}  // namespace engine
