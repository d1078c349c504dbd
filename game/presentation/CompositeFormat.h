#pragma once
// Composite formatting of text arguments, as localised strings write it: "{0}" is the first
// argument, "{1,6}" the second right-aligned in 6 characters ("{1,-6}" left-aligned), "{{" and
// "}}" are literal braces. A format after ':' ("{0:N0}") is accepted and ignored, the arguments
// being text already. Widths count code points.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace game {

// The formatted text, or nullopt for a malformed format or an index past the arguments, with
// the reason in `error` when given.
std::optional<std::string> FormatComposite(std::string_view format,
                                           std::span<const std::string> args,
                                           std::string* error = nullptr);

}  // namespace game
