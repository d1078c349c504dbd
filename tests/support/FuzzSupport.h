#pragma once
// Shared by the libFuzzer targets: a silent log and the input as text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"

namespace ccfuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetSink([](const engine::LogEntry&) {});
        return true;
    }();
    (void)quiet;
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace ccfuzz
