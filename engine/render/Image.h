#pragma once
// A CPU image: sprites, flags and text lines are drawn into these once and then reused. Pixels
// are premultiplied 0xAARRGGBB words, top row first. Images are immutable once shared, and each
// has a process-unique id so backends can key their uploaded copies by it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct Image {
    Image(int w, int h) : width(w < 0 ? 0 : w), height(h < 0 ? 0 : h), id(NextId()) {
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
    }

    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint64_t id;

    bool empty() const { return width == 0 || height == 0; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    uint8_t AlphaAt(int x, int y) const { return static_cast<uint8_t>(At(x, y) >> 24); }
    size_t byteSize() const { return pixels.size() * sizeof(uint32_t); }

private:
    static uint64_t NextId() {
        static std::atomic<uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }
};

using ImagePtr = std::shared_ptr<const Image>;

}  // namespace engine
