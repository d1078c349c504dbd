#pragma once
// What the MS-NRBF codec hands back: a value, or a one-line message saying why there is none.
// The codec reports every failure this way; nothing it does throws to the caller.
#include <optional>
#include <string>
#include <utility>

namespace engine {

struct NrbfError {
    std::string message;
};

template <class T>
class NrbfResult {
public:
    NrbfResult(T value) : m_value(std::move(value)) {}
    NrbfResult(NrbfError error) : m_error(std::move(error.message)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    T& value() & { return *m_value; }
    const T& value() const& { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    T& operator*() & { return *m_value; }
    const T& operator*() const& { return *m_value; }
    T* operator->() { return &*m_value; }
    const T* operator->() const { return &*m_value; }

    // Empty when ok().
    const std::string& error() const { return m_error; }

private:
    std::optional<T> m_value;
    std::string m_error;
};

}  // namespace engine
