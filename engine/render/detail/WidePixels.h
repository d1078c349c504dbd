#pragma once
// Eight-pixel loops where the processor has AVX2, chosen at run time: builds target plain
// x86-64. They give the bytes of the four-pixel loops every processor takes; tests turn them
// off to compare the two.
namespace engine::render_detail {

bool WidePixels();
void AllowWidePixels(bool allow);

}  // namespace engine::render_detail
