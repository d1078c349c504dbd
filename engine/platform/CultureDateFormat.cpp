#include "engine/platform/CultureDateFormat.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/SystemLanguage.h"

namespace engine {

namespace {

// CLDR puts narrow or no-break spaces before the day period ("9:56:40\u202FPM"). Stored texts
// and typed ones use plain spaces, so both the pattern and parsed input use those.
void PlainSpaces(icu::UnicodeString& s) {
    s.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x202F)), icu::UnicodeString(" "));
    s.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x00A0)), icu::UnicodeString(" "));
}

// Short date patterns often carry a two-digit year ("M/d/yy"); the general form shows it whole.
icu::UnicodeString FullYear(const icu::UnicodeString& pattern) {
    icu::UnicodeString out;
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length();) {
        UChar c = pattern.charAt(i);
        if (c == u'\'') quoted = !quoted;
        if (quoted || c != u'y') {
            out.append(c);
            ++i;
            continue;
        }
        int32_t run = 0;
        while (i + run < pattern.length() && pattern.charAt(i + run) == u'y') ++run;
        out.append(run == 2 ? icu::UnicodeString(u"y") : pattern.tempSubString(i, run));
        i += run;
    }
    return out;
}

icu::Locale ToIcuLocale(std::string_view code) {
    std::string tag = NormaliseLanguageCode(code);
    if (tag.empty()) return icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
    if (U_FAILURE(status) || locale.isBogus()) return icu::Locale::getRoot();
    return locale;
}

std::unique_ptr<icu::SimpleDateFormat> BuildGeneral(const icu::Locale& locale) {
    // Date and time styles taken apart: the locale's combined short form adds a comma in en-US.
    std::unique_ptr<icu::DateFormat> date(icu::DateFormat::createDateInstance(
        icu::DateFormat::kShort, locale));
    std::unique_ptr<icu::DateFormat> time(icu::DateFormat::createTimeInstance(
        icu::DateFormat::kMedium, locale));
    auto* dateSimple = dynamic_cast<icu::SimpleDateFormat*>(date.get());
    auto* timeSimple = dynamic_cast<icu::SimpleDateFormat*>(time.get());
    if (!dateSimple || !timeSimple) return nullptr;
    icu::UnicodeString datePattern, timePattern;
    dateSimple->toPattern(datePattern);
    timeSimple->toPattern(timePattern);
    icu::UnicodeString pattern = FullYear(datePattern) + icu::UnicodeString(" ") + timePattern;
    PlainSpaces(pattern);

    UErrorCode status = U_ZERO_ERROR;
    auto general = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status)) return nullptr;
    // Local date-times carry their own wall time: format them in a zone with no offset.
    general->setTimeZone(*icu::TimeZone::getGMT());
    // 31/02 must fail, not roll over into March.
    general->setCalendarLenient(false);
    return general;
}

}  // namespace

struct CultureDateFormat::Impl {
    std::unique_ptr<icu::SimpleDateFormat> format;
    std::string pattern;
    std::string localeName;
};

CultureDateFormat::CultureDateFormat(std::string_view locale) : m_impl(std::make_unique<Impl>()) {
    icu::Locale icuLocale = ToIcuLocale(locale);
    m_impl->localeName = icuLocale.getName();
    m_impl->format = BuildGeneral(icuLocale);
    if (!m_impl->format) {
        Log::Error(fmt::format("Cannot build a date and time format for culture '{}'",
                               m_impl->localeName));
        return;
    }
    icu::UnicodeString p;
    m_impl->format->toPattern(p);
    p.toUTF8String(m_impl->pattern);
}

CultureDateFormat::~CultureDateFormat() = default;
CultureDateFormat::CultureDateFormat(CultureDateFormat&&) noexcept = default;
CultureDateFormat& CultureDateFormat::operator=(CultureDateFormat&&) noexcept = default;

bool CultureDateFormat::valid() const { return m_impl && m_impl->format; }

const std::string& CultureDateFormat::pattern() const {
    static const std::string none;
    return m_impl ? m_impl->pattern : none;
}

std::string CultureDateFormat::Format(LocalDateTime value) const {
    if (!valid()) return {};
    UDate ms = static_cast<UDate>(value.time_since_epoch().count()) * 1000.0;
    icu::UnicodeString out;
    m_impl->format->format(ms, out);
    PlainSpaces(out);
    std::string utf8;
    out.toUTF8String(utf8);
    return utf8;
}

std::optional<LocalDateTime> CultureDateFormat::Parse(std::string_view text) const {
    if (!valid()) return std::nullopt;
    icu::UnicodeString input = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    PlainSpaces(input);
    input.trim();
    if (input.isEmpty()) return std::nullopt;
    icu::ParsePosition pos(0);
    UDate ms = m_impl->format->parse(input, pos);
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != input.length() || !std::isfinite(ms))
        return std::nullopt;
    auto secs = static_cast<int64_t>(std::floor(ms / 1000.0));
    return LocalDateTime{std::chrono::seconds(secs)};
}

std::string FormatGeneral(LocalDateTime value, std::string_view locale) {
    return CultureDateFormat(locale).Format(value);
}

std::optional<LocalDateTime> ParseGeneral(std::string_view text, std::string_view locale) {
    auto parsed = CultureDateFormat(locale).Parse(text);
    if (!parsed) {
        // Stored text can be anything; keep the line short.
        std::string_view shown = text.substr(0, 64);
        Log::Warning(fmt::format("Cannot read '{}{}' as a date and time of culture '{}'", shown,
                                 shown.size() < text.size() ? "..." : "",
                                 locale.empty() ? "default" : locale));
    }
    return parsed;
}

}  // namespace engine
