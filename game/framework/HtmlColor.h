#pragma once
// Colours as the database writes them: "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (hex digits of
// either case; alpha 1 when not given).
#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace Tavory::Meta::Collectibles {

// None for any other text, the empty text included; callers pick the fallback and the log line.
std::optional<engine::Color> ParseHtmlColor(std::string_view text);

}  // namespace Tavory::Meta::Collectibles
