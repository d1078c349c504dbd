#pragma once
// A culture's general date and time ("G"): its short date, a space, its long time, written the
// way earlier builds of the game wrote them, so stored texts read back. Twelve cultures are
// known; any other culture is the invariant one ("MM/dd/yyyy HH:mm:ss").
//
//   en-US "12/22/2026 8:49:05 PM"      ko-KR "2026-12-22 오후 8:49:05"
//   fr-FR "22/12/2026 20:49:05"        de-DE "22.12.2026 20:49:05"
//
// Values are local date-times and are formatted as they are: no time-zone shift either way.
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/SystemClock.h"

namespace engine {

class CultureDateFormat {
public:
    // `culture` is a BCP 47 or POSIX code ("fr-FR", "fr_FR.UTF-8"); a bare language ("fr")
    // means its usual country. Empty or unknown: the invariant culture.
    explicit CultureDateFormat(std::string_view culture = {});

    // "en-US", ..., or "invariant".
    const std::string& name() const { return m_name; }
    bool invariant() const { return m_name == kInvariant; }
    // The pattern in use, e.g. "M/d/yyyy h:mm:ss tt".
    const std::string& pattern() const { return m_pattern; }

    std::string Format(LocalDateTime value) const;
    // The whole text must match (surrounding spaces aside): one or two digits where the
    // pattern has a one- or two-letter field, four for the year, the culture's AM/PM marks
    // (any case). An impossible date (31/02) gives nullopt, never a throw.
    std::optional<LocalDateTime> Parse(std::string_view text) const;

    // The known culture a code resolves to ("fr_FR.UTF-8" -> "fr-FR"), or "invariant".
    static std::string Resolve(std::string_view culture);

    static constexpr const char* kInvariant = "invariant";

private:
    std::string m_name;
    std::string m_pattern;
    std::string m_am, m_pm;
};

// The device's regional format for dates: `overrideCode` when not empty (the --culture option),
// else LC_ALL, LC_TIME, then LANG; "" when none is set.
std::string DetectDateCulture(std::string_view overrideCode = {});

// One-off helpers; build a CultureDateFormat to format many values.
std::string FormatGeneral(LocalDateTime value, std::string_view culture = {});
// A text that does not parse is logged and gives nullopt.
std::optional<LocalDateTime> ParseGeneral(std::string_view text, std::string_view culture = {});

}  // namespace engine
