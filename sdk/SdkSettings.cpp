/*
 * Turns the text of two command-line options into settings values. Each parser tries its fixed
 * words first and leaves the number to ParseSeconds, whose nullopt leads to the error text at the
 * end of that branch.
 */
#include "sdk/SdkSettings.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace sdk {

namespace {

// A finite, non-negative number of seconds spelled in full; nullopt otherwise.
std::optional<float> ParseSeconds(std::string_view text) {
    float value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars reads "inf" and "nan" as numbers and stops without an error at the first
    // character it cannot use: "5s" gives 5 with `ptr` short of `end`. Hence the finiteness and
    // end checks.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

}  // namespace

std::string ParseAdsAvailability(std::string_view text, AdsAvailability& out) {
    if (text == "always") {
        out = AdsAvailability::Always();
        return {};
    }
    if (text == "never") {
        out = AdsAvailability::Never();
        return {};
    }
    constexpr std::string_view kDelay = "delay:";
    if (text.starts_with(kDelay)) {
        // "delay:" alone leaves an empty text, which ParseSeconds refuses.
        if (auto seconds = ParseSeconds(text.substr(kDelay.size()))) {
            out = AdsAvailability::Delay(*seconds);
            return {};
        }
        return "--ads delay needs a number of seconds (0 or more), got \"" + std::string(text) +
               "\"";
    }
    return "--ads must be always, never or delay:SECONDS, got \"" + std::string(text) + "\"";
}

std::string ParseRemoteDelay(std::string_view text, std::optional<float>& out) {
    if (text == "never") {
        // The empty optional is a parsed value here, not a failure.
        out.reset();
        return {};
    }
    if (auto seconds = ParseSeconds(text)) {
        out = *seconds;
        return {};
    }
    return "--remote-delay must be a number of seconds (0 or more) or never, got \"" +
           std::string(text) + "\"";
}

}  // namespace sdk
