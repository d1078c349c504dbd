/*
 * Turns chained builder calls on a weak sequence handle into edits of the core behind it. Each
 * builder method locks the handle for the length of the call, checks that it refers to a sequence,
 * sanitizes the times and wraps the callbacks it is given, and drops the core's result, so the
 * chain goes on even when an element was refused.
 */
#include "engine/tween/TweenSequence.h"

#include "engine/tween/detail/SequenceCore.h"
#include "engine/tween/detail/TweenCore.h"

namespace engine {

namespace {

// Gives null for an expired handle or a plain tween, which turns the builder call into a no-op.
// The raw pointer is valid only while the caller holds its locked shared_ptr.
detail::SequenceCore* AsSequence(const std::shared_ptr<detail::TweenCore>& core) {
    return core && core->isSequence() ? static_cast<detail::SequenceCore*>(core.get()) : nullptr;
}

}  // namespace

TweenSequence& TweenSequence::Append(const TweenHandle& tween) {
    auto core = m_core.lock();
    // An empty or expired tween handle locks to null, which SequenceCore::Insert refuses without a
    // log line.
    if (auto* s = AsSequence(core)) s->Append(tween.m_core.lock());
    return *this;
}

TweenSequence& TweenSequence::Join(const TweenHandle& tween) {
    auto core = m_core.lock();
    if (auto* s = AsSequence(core)) s->Join(tween.m_core.lock());
    return *this;
}

TweenSequence& TweenSequence::Insert(float atSeconds, const TweenHandle& tween) {
    auto core = m_core.lock();
    if (auto* s = AsSequence(core))
        s->Insert(detail::SanitizeSeconds(atSeconds, "insert time"), tween.m_core.lock(), "Insert");
    return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
    auto core = m_core.lock();
    if (auto* s = AsSequence(core)) s->AppendInterval(detail::SanitizeSeconds(seconds, "interval"));
    return *this;
}

TweenSequence& TweenSequence::PrependInterval(float seconds) {
    auto core = m_core.lock();
    if (auto* s = AsSequence(core))
        s->PrependInterval(detail::SanitizeSeconds(seconds, "interval"));
    return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback) {
    auto core = m_core.lock();
    if (auto* s = AsSequence(core)) s->AppendCallback(detail::MakeCallback(std::move(callback)));
    return *this;
}

TweenSequence& TweenSequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    auto core = m_core.lock();
    if (auto* s = AsSequence(core))
        s->InsertCallback(detail::SanitizeSeconds(atSeconds, "insert time"),
                          detail::MakeCallback(std::move(callback)), "InsertCallback");
    return *this;
}

TweenSequence::operator TweenHandle() const {
    // Copies the weak reference: both handles reach the same core and neither keeps it alive.
    return TweenHandle(m_core);
}

}  // namespace engine
