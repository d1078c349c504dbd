/*
 * Tells the pixel loops whether to take their AVX2 path: the processor must have it and the switch
 * must allow it.
 */
#include "engine/render/detail/WidePixels.h"

#include <atomic>

namespace engine::render_detail {

namespace {
std::atomic<bool> g_allowed{true};
}  // namespace

bool WidePixels() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool has = __builtin_cpu_supports("avx2");
    // Relaxed order suffices: the flag guards no other data.
    return has && g_allowed.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

void AllowWidePixels(bool allow) {
    g_allowed.store(allow, std::memory_order_relaxed);
}

}  // namespace engine::render_detail
