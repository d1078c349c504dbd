#pragma once
// Multicast event. Handlers added or removed while the event is raised take effect for the
// next raise; a handler removed during a raise is not called afterwards.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    Token Add(Handler handler) {
        Token t = ++m_nextToken;
        m_handlers.push_back({t, std::make_shared<Handler>(std::move(handler))});
        return t;
    }
    void Remove(Token token) {
        for (auto& h : m_handlers)
            if (h.token == token) h.fn.reset();
        std::erase_if(m_handlers, [](const Slot& s) { return !s.fn; });
    }
    void Clear() { m_handlers.clear(); }
    size_t size() const { return m_handlers.size(); }
    bool empty() const { return m_handlers.empty(); }

    void Invoke(Args... args) const {
        // Copy so handlers may subscribe or unsubscribe while we run.
        auto snapshot = m_handlers;
        for (auto& s : snapshot) {
            if (!StillSubscribed(s.token)) continue;
            (*s.fn)(args...);
        }
    }

private:
    struct Slot {
        Token token;
        std::shared_ptr<Handler> fn;
    };
    bool StillSubscribed(Token t) const {
        for (auto& h : m_handlers)
            if (h.token == t) return true;
        return false;
    }
    std::vector<Slot> m_handlers;
    Token m_nextToken = 0;
};

// Removes its handler when it goes out of scope.
template <class... Args>
class ScopedHandler {
public:
    ScopedHandler() = default;
    ScopedHandler(Event<Args...>& ev, typename Event<Args...>::Handler fn)
        : m_event(&ev), m_token(ev.Add(std::move(fn))) {}
    ScopedHandler(ScopedHandler&& o) noexcept : m_event(o.m_event), m_token(o.m_token) {
        o.m_event = nullptr;
    }
    ScopedHandler& operator=(ScopedHandler&& o) noexcept {
        if (this != &o) {
            Reset();
            m_event = std::exchange(o.m_event, nullptr);
            m_token = o.m_token;
        }
        return *this;
    }
    ~ScopedHandler() { Reset(); }
    void Reset() {
        if (m_event) m_event->Remove(m_token);
        m_event = nullptr;
    }

private:
    Event<Args...>* m_event = nullptr;
    typename Event<Args...>::Token m_token = 0;
};

}  // namespace engine
