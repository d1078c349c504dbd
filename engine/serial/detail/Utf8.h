#pragma once
// The codec's UTF-8: strict validation, one-character decoding for the Char primitive, and
// encoding, all from the engine's one decoder.
#include "engine/core/Utf8.h"

namespace engine::detail {

using engine::AppendUtf8;
using engine::DecodeUtf8;
using engine::IsValidUtf8;

}  // namespace engine::detail
