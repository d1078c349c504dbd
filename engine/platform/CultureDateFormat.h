#pragma once
// A culture's "general" date and time: its short date and its time with seconds, joined by a
// space ("12/22/2026 9:56:40 PM" in en-US, "22/12/2026 21:56:40" in fr-FR). The game stores
// dates in this form, so the text written and read back must round-trip in the same culture.
//
// Values are local date-times and are formatted as they are: no time-zone shift in either way.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/SystemClock.h"

namespace engine {

class CultureDateFormat {
public:
    // `locale` is a BCP 47 or POSIX code ("fr-FR", "fr_FR.UTF-8"); empty for the process's
    // default culture. An unknown culture falls back to ICU's root formats.
    explicit CultureDateFormat(std::string_view locale = {});
    ~CultureDateFormat();
    CultureDateFormat(CultureDateFormat&&) noexcept;
    CultureDateFormat& operator=(CultureDateFormat&&) noexcept;

    // False when ICU could not build a formatter (logged); Format then gives "" and Parse nullopt.
    bool valid() const;
    // The ICU pattern in use, e.g. "M/d/y h:mm:ss a".
    const std::string& pattern() const;

    std::string Format(LocalDateTime value) const;
    // The whole text must match (surrounding spaces aside); nullopt otherwise, never a throw.
    std::optional<LocalDateTime> Parse(std::string_view text) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// One-off helpers; build a CultureDateFormat to format many values.
std::string FormatGeneral(LocalDateTime value, std::string_view locale = {});
// A text that does not parse is logged and gives nullopt.
std::optional<LocalDateTime> ParseGeneral(std::string_view text, std::string_view locale = {});

}  // namespace engine
