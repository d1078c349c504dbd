/*
 * Turns local date-times into text in a culture's pattern and reads such text back, working from a
 * table of patterns and not from the C or C++ locale. The constructor looks the culture code up
 * once and copies the entry's pattern and marks into the object. Format and Parse both split that
 * pattern with Tokenize and walk the same tokens, so a change to a pattern reaches both
 * directions. The free functions at the end choose a culture code or build a formatter for a
 * single call.
 */
#include "engine/platform/CultureDateFormat.h"

#include <array>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/SystemLanguage.h"

namespace engine {

namespace {

// A pattern with a 't' field needs both marks, because MatchMark refuses an empty one. Their ASCII
// letters must be capitals, as only the text's letters are raised before comparing.
struct CultureEntry {
    const char* name;
    const char* pattern;  // short date + " " + long time
    const char* am;
    const char* pm;
};

// The general patterns the game's stored texts were written with.
constexpr std::array kCultures{
    CultureEntry{"en-US", "M/d/yyyy h:mm:ss tt", "AM", "PM"},
    CultureEntry{"en-GB", "dd/MM/yyyy HH:mm:ss", "AM", "PM"},
    CultureEntry{"fr-FR", "dd/MM/yyyy HH:mm:ss", "", ""},
    CultureEntry{"de-DE", "dd.MM.yyyy HH:mm:ss", "", ""},
    CultureEntry{"ja-JP", "yyyy/MM/dd H:mm:ss", "午前", "午後"},
    CultureEntry{"zh-CN", "yyyy/M/d H:mm:ss", "上午", "下午"},
    CultureEntry{"ru-RU", "dd.MM.yyyy H:mm:ss", "", ""},
    CultureEntry{"ko-KR", "yyyy-MM-dd tt h:mm:ss", "오전", "오후"},
    CultureEntry{"pt-BR", "dd/MM/yyyy HH:mm:ss", "", ""},
    CultureEntry{"es-ES", "dd/MM/yyyy H:mm:ss", "", ""},
    CultureEntry{"it-IT", "dd/MM/yyyy HH:mm:ss", "", ""},
    CultureEntry{"id-ID", "dd/MM/yyyy HH.mm.ss", "", ""},
};
// Kept out of kCultures so that a bare language can't reach it by prefix; Lookup returns it when
// nothing else fits.
constexpr CultureEntry kInvariantEntry{CultureDateFormat::kInvariant, "MM/dd/yyyy HH:mm:ss", "AM",
                                       "PM"};

// Tries the whole code first, then a bare language. A known language with an unlisted country,
// such as "fr-CA", gets the invariant entry, not fr-FR. The reference points at a constant of
// static lifetime, so callers may keep it.
const CultureEntry& Lookup(std::string_view code) {
    const std::string tag = NormaliseLanguageCode(code);
    if (tag.empty()) return kInvariantEntry;
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return s;
    };
    // Scripts say nothing about date order: "zh-Hans-CN" reads as "zh-CN".
    std::string want;
    size_t start = 0;
    while (start <= tag.size()) {
        size_t end = tag.find('-', start);
        if (end == std::string::npos) end = tag.size();
        const std::string part = tag.substr(start, end - start);
        // The first part is the language and stays whatever its length; later parts of four
        // characters are taken as scripts and dropped.
        if (start == 0 || part.size() != 4) want += (want.empty() ? "" : "-") + lower(part);
        start = end + 1;
    }
    for (const auto& e : kCultures)
        if (lower(e.name) == want) return e;
    // A bare language means its usual country ("fr" is fr-FR); "en" is en-US.
    if (want.find('-') == std::string::npos)
        for (const auto& e : kCultures)
            if (lower(e.name).substr(0, want.size() + 1) == want + "-") return e;
    return kInvariantEntry;
}

// One field of a pattern: a run of one letter, or one literal character.
struct Token {
    char letter = 0;  // 'y', 'M', 'd', 'H', 'h', 'm', 's', 't'; 0 for a literal
    int count = 0;
    char literal = 0;
};

// Letters are case-sensitive: 'M' is the month and 'm' the minute. "h:mm" gives {h, 1}, the
// literal ':', then {m, 2}.
std::vector<Token> Tokenize(std::string_view pattern) {
    std::vector<Token> out;
    for (size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (std::string_view("yMdHhmst").find(c) == std::string_view::npos) {
            out.push_back({0, 1, c});
            ++i;
            continue;
        }
        size_t j = i;
        while (j < pattern.size() && pattern[j] == c) ++j;
        out.push_back({c, static_cast<int>(j - i), 0});
        i = j;
    }
    return out;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

// Reads 1..maxDigits digits (exactly `exact` when not 0).
std::optional<int> ReadNumber(std::string_view s, size_t& pos, int maxDigits, int exact) {
    int value = 0, n = 0;
    while (pos < s.size() && n < maxDigits && s[pos] >= '0' && s[pos] <= '9') {
        value = value * 10 + (s[pos] - '0');
        ++pos;
        ++n;
    }
    // On failure `pos` may already have moved past some digits, so the caller has to give up and
    // not try another reading from there.
    if (n == 0 || (exact && n != exact)) return std::nullopt;
    return value;
}

// Needs pos <= s.size(), or the unsigned subtraction wraps. `pos` moves only on a full match,
// which lets Parse try the second mark from the same place. Bytes outside a-z, such as those of
// "오후", are compared as they are.
bool MatchMark(std::string_view s, size_t& pos, std::string_view mark) {
    if (mark.empty() || s.size() - pos < mark.size()) return false;
    for (size_t k = 0; k < mark.size(); ++k) {
        char a = s[pos + k], b = mark[k];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
        if (a != b) return false;
    }
    pos += mark.size();
    return true;
}

// No-break and narrow no-break spaces read as plain ones.
std::string PlainSpaces(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Compares the UTF-8 bytes. Near the end substr just returns fewer bytes, so the test
        // fails without reading past the text.
        if (text.substr(i, 2) == "\xC2\xA0") {
            out += ' ';
            ++i;
        } else if (text.substr(i, 3) == "\xE2\x80\xAF") {
            out += ' ';
            i += 2;
        } else {
            out += text[i];
        }
    }
    const size_t a = out.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    const size_t b = out.find_last_not_of(" \t\r\n");
    return out.substr(a, b - a + 1);
}

}  // namespace

std::string CultureDateFormat::Resolve(std::string_view culture) {
    return Lookup(culture).name;
}

CultureDateFormat::CultureDateFormat(std::string_view culture) {
    const CultureEntry& e = Lookup(culture);
    m_name = e.name;
    m_pattern = e.pattern;
    m_am = e.am;
    m_pm = e.pm;
}

std::string CultureDateFormat::Format(LocalDateTime value) const {
    using namespace std::chrono;
    // Rounds down, not towards zero, so times before 1970 keep a time of day from 0:00 up: one
    // hour before the epoch is 23:00 on 1969-12-31.
    const auto day = floor<days>(value);
    const year_month_day ymd{day};
    const hh_mm_ss hms{value - day};
    const int hour = static_cast<int>(hms.hours().count());
    std::string out;
    for (const Token& t : Tokenize(m_pattern)) {
        // The width is a minimum: with "d", 5 gives "5" and 22 gives "22"; with "dd", 5 gives
        // "05".
        auto num = [&](int v, int width) { out += fmt::format("{:0{}}", v, width); };
        switch (t.letter) {
            case 0:
                out += t.literal;
                break;
            case 'y':
                // At least four digits, since Parse accepts a year only with exactly four: 987 is
                // written "0987".
                num(static_cast<int>(ymd.year()), std::max(t.count, 4));
                break;
            case 'M':
                num(static_cast<int>(static_cast<unsigned>(ymd.month())), t.count);
                break;
            case 'd':
                num(static_cast<int>(static_cast<unsigned>(ymd.day())), t.count);
                break;
            case 'H':
                num(hour, t.count);
                break;
            case 'h':
                // Hours 0 and 12 both show as 12, and 20 shows as 8.
                num(hour % 12 == 0 ? 12 : hour % 12, t.count);
                break;
            case 'm':
                num(static_cast<int>(hms.minutes().count()), t.count);
                break;
            case 's':
                num(static_cast<int>(hms.seconds().count()), t.count);
                break;
            case 't':
                out += hour < 12 ? m_am : m_pm;
                break;
        }
    }
    return out;
}

std::optional<LocalDateTime> CultureDateFormat::Parse(std::string_view raw) const {
    const std::string text = PlainSpaces(raw);
    if (text.empty()) return std::nullopt;
    // -1 marks a field not read yet; the range checks at the end refuse any that is still so.
    int year = -1, month = -1, dayOfMonth = -1, hour = -1, minute = -1, second = -1;
    std::optional<bool> pm;
    bool twelveHour = false;
    size_t pos = 0;
    for (const Token& t : Tokenize(m_pattern)) {
        if (t.letter == 0) {
            if (IsSpace(t.literal)) {
                // One space in the pattern needs at least one in the text and takes the whole run.
                if (pos >= text.size() || !IsSpace(text[pos])) return std::nullopt;
                while (pos < text.size() && IsSpace(text[pos])) ++pos;
            } else if (pos >= text.size() || text[pos++] != t.literal) {
                return std::nullopt;
            }
            continue;
        }
        // The mark is only remembered here, because in the ko-KR pattern it comes before the hour
        // it applies to.
        if (t.letter == 't') {
            if (MatchMark(text, pos, m_am))
                pm = false;
            else if (MatchMark(text, pos, m_pm))
                pm = true;
            else
                return std::nullopt;
            continue;
        }
        // The letter count is ignored on reading, so "dd" accepts "5" as well as "05".
        const auto v = t.letter == 'y' ? ReadNumber(text, pos, 4, 4) : ReadNumber(text, pos, 2, 0);
        if (!v) return std::nullopt;
        switch (t.letter) {
            case 'y':
                year = *v;
                break;
            case 'M':
                month = *v;
                break;
            case 'd':
                dayOfMonth = *v;
                break;
            case 'H':
                hour = *v;
                break;
            case 'h':
                hour = *v;
                twelveHour = true;
                break;
            case 'm':
                minute = *v;
                break;
            case 's':
                second = *v;
                break;
        }
    }
    if (pos != text.size()) return std::nullopt;
    if (twelveHour) {
        if (!pm || hour < 1 || hour > 12) return std::nullopt;
        // 12 AM becomes 0, 12 PM stays 12 and 8 PM becomes 20.
        hour = hour % 12 + (*pm ? 12 : 0);
    }
    using namespace std::chrono;
    // The types are written in full because the local ints `year` and `month` hide their names.
    const year_month_day ymd{std::chrono::year(year),
                             std::chrono::month(static_cast<unsigned>(month)),
                             std::chrono::day(static_cast<unsigned>(dayOfMonth))};
    // ok() knows month lengths and leap years, so 29/02/2025 is refused. Hour 24 and second 60 are
    // refused too.
    if (year < 1 || month < 1 || dayOfMonth < 1 || !ymd.ok() || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    return local_days(ymd) + hours(hour) + minutes(minute) + seconds(second);
}

std::string DetectDateCulture(std::string_view overrideCode) {
    if (!overrideCode.empty()) return std::string(overrideCode);
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* v = std::getenv(var);
        // A variable set to an empty string counts as unset. The first one with text wins, even if
        // its culture turns out to be unknown.
        if (v && *v) return v;
    }
    return {};
}

std::string FormatGeneral(LocalDateTime value, std::string_view culture) {
    return CultureDateFormat(culture).Format(value);
}

std::optional<LocalDateTime> ParseGeneral(std::string_view text, std::string_view culture) {
    const CultureDateFormat format(culture);
    auto parsed = format.Parse(text);
    if (!parsed) {
        // Stored text can be anything; keep the line short.
        std::string_view shown = text.substr(0, 64);
        // Logs the culture the code resolved to, which may differ from the one asked for.
        Log::Warning(fmt::format("Cannot read '{}{}' as a date and time of culture '{}'", shown,
                                 shown.size() < text.size() ? "..." : "", format.name()));
    }
    return parsed;
}

}  // namespace engine
