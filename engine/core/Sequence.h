#pragma once
// Timed sequences as C++20 coroutines. A sequence is owned by a component (StartSequence), runs
// at once until its first wait, then resumes once per frame after Update when its wait is over.
// It stops when its owner is disabled or destroyed, or on StopSequence/StopAllSequences.
//
//   engine::Sequence Volley() {
//       for (int i = 0; i < n; ++i) { Fire(); co_await engine::Wait(0.05f); }
//       co_await Reload();          // another sequence, run to its end
//   }
//
// Consecutive waits of the same clock chain on each other's end times, so a chain of waits
// loses no time to frame boundaries.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

namespace detail {
struct SequenceEntry;
}

// Identifies a running sequence; 0 is none.
struct SequenceHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const SequenceHandle&) const = default;
};

class [[nodiscard]] Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::SequenceEntry* entry = nullptr;
        Handle parent;
        std::exception_ptr exception;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
    };

    // Awaiting a sequence runs it to its end inside the awaiting one.
    struct ChildAwaiter {
        Handle child;
        ~ChildAwaiter() {
            if (child) child.destroy();
        }
        ChildAwaiter(Handle h) : child(h) {}  // NOLINT
        ChildAwaiter(ChildAwaiter&& o) noexcept : child(std::exchange(o.child, {})) {}
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const {
            if (child && child.promise().exception)
                std::rethrow_exception(child.promise().exception);
        }
    };

    Sequence(Sequence&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    ~Sequence() {
        if (m_handle) m_handle.destroy();
    }

    ChildAwaiter operator co_await() && noexcept {
        return ChildAwaiter(std::exchange(m_handle, {}));
    }
    Handle Release() { return std::exchange(m_handle, {}); }

private:
    explicit Sequence(Handle h) : m_handle(h) {}
    Handle m_handle;
};

namespace detail {
enum class WaitKind { None, Scaled, Realtime, Until, NextFrame, Other };

struct WaitAwaiterBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits the given seconds of scaled game time.
struct Wait : detail::WaitAwaiterBase {
    explicit Wait(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Sequence::Handle h) const;
};

// Waits the given seconds of real time, unaffected by the time scale.
struct WaitRealtime : detail::WaitAwaiterBase {
    explicit WaitRealtime(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Sequence::Handle h) const;
};

// Resumes on the first frame (checked once per frame after Update) where the predicate holds.
// GCC 12 destroys the captures of a temporary predicate twice when the sequence is stopped
// during the wait (`co_await WaitUntil([p] {...})` with p a shared_ptr). Capture only `this` or
// plain values, or await a named WaitUntil.
struct WaitUntil : detail::WaitAwaiterBase {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return false; }
    void await_suspend(Sequence::Handle h);
};

// Resumes on the next frame.
struct NextFrame : detail::WaitAwaiterBase {
    void await_suspend(Sequence::Handle h) const;
};

// Waits until another running sequence has ended (or was stopped).
struct WaitFor : detail::WaitAwaiterBase {
    explicit WaitFor(SequenceHandle s) : other(s) {}
    SequenceHandle other;
    void await_suspend(Sequence::Handle h) const;
};

}  // namespace engine
