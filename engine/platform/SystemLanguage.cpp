/*
 * Finds the user's language and reduces locale names of various spellings to one form, such as
 * "pt-BR". DetectSystemLanguage tries the override, then SDL's preferred locales, then environment
 * variables, and takes the first that NormaliseLanguageCode accepts. LanguageFromCode then maps
 * the code to a Language by its first subtag, with Chinese decided by the later ones. An empty
 * normalised code means "no language named" throughout, and is what makes the search move on.
 */
#include "engine/platform/SystemLanguage.h"

#include <SDL.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

struct LanguageEntry {
    std::string_view primary;
    Language language;
};

// Chinese is told apart by script and region, in ChineseVariant.
// "in" is the old code for Indonesian that some Android versions still report.
constexpr std::array<LanguageEntry, 12> kLanguages{{
    {"en", Language::English},
    {"fr", Language::French},
    {"ja", Language::Japanese},
    {"ko", Language::Korean},
    {"id", Language::Indonesian},
    {"in", Language::Indonesian},
    {"de", Language::German},
    {"es", Language::Spanish},
    {"it", Language::Italian},
    {"pt", Language::Portuguese},
    {"ru", Language::Russian},
    {"nl", Language::Dutch},
}};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Empty pieces are dropped, so "zh__TW" gives "zh" and "TW", and a string of separators alone
// gives an empty list.
std::vector<std::string> SplitSubtags(std::string_view code) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : code) {
        if (c == '-' || c == '_') {
            if (!cur.empty()) parts.push_back(std::move(cur));
            // A moved-from string has unspecified contents, so it is cleared before the next
            // subtag is collected.
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(std::move(cur));
    return parts;
}

bool AllAlpha(std::string_view s) {
    for (char c : s)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    return !s.empty();
}

// Script outranks region, hence two passes: "zh-Hans-HK" is Simplified although HK alone would
// mean Traditional. Plain "zh" and other regions fall through to Simplified. Index 0 is the "zh"
// itself.
Language ChineseVariant(const std::vector<std::string>& subtags) {
    for (size_t i = 1; i < subtags.size(); ++i) {
        std::string t = Lower(subtags[i]);
        if (t == "hant") return Language::ChineseTraditional;
        if (t == "hans") return Language::ChineseSimplified;
    }
    for (size_t i = 1; i < subtags.size(); ++i) {
        std::string t = Lower(subtags[i]);
        if (t == "tw" || t == "hk" || t == "mo") return Language::ChineseTraditional;
    }
    return Language::ChineseSimplified;
}

// Most preferred first; SDL reads the platform's settings (on Linux LANG, then LANGUAGE).
std::vector<std::string> PreferredSdlLocales() {
    std::vector<std::string> codes;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return codes;
    // The array ends with an entry whose language is null. The strings are copied out before the
    // single SDL_free releases the whole list.
    for (SDL_Locale* l = locales; l->language; ++l) {
        std::string code = l->language;
        if (l->country) code += std::string("-") + l->country;
        codes.push_back(std::move(code));
    }
    SDL_free(locales);
    return codes;
}

}  // namespace

std::string NormaliseLanguageCode(std::string_view code) {
    // Drop the POSIX encoding and modifier: "de_DE.UTF-8@euro".
    auto cut = code.find_first_of(".@");
    if (cut != std::string_view::npos) code = code.substr(0, cut);
    auto subtags = SplitSubtags(code);
    if (subtags.empty()) return {};
    std::string primary = Lower(subtags[0]);
    // "C" and "POSIX" are locales that name no language, so they count as empty, as does a first
    // subtag with digits in it.
    if (primary == "c" || primary == "posix" || !AllAlpha(primary)) return {};
    std::string out = primary;
    for (size_t i = 1; i < subtags.size(); ++i) {
        std::string t = Lower(subtags[i]);
        // Letter case follows the subtag's length: four letters are a script, two a region, and
        // anything else stays lower case. "zh_hant_tw" becomes "zh-Hant-TW", and "es-419" keeps
        // its digits.
        if (t.size() == 4 && AllAlpha(t)) {
            t[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));  // script
        } else if (t.size() == 2 && AllAlpha(t)) {
            for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        out += '-';
        out += t;
    }
    return out;
}

Language LanguageFromCode(std::string_view code) {
    std::string normal = NormaliseLanguageCode(code);
    // Unknown means that no language was named; a well-formed code absent from the table, such as
    // "sv", gives Other instead.
    if (normal.empty()) return Language::Unknown;
    auto subtags = SplitSubtags(normal);
    const std::string& primary = subtags[0];
    if (primary == "zh") return ChineseVariant(subtags);
    for (const auto& e : kLanguages)
        if (e.primary == primary) return e.language;
    return Language::Other;
}

std::string_view LanguageName(Language language) {
    switch (language) {
        case Language::Unknown:
            return "Unknown";
        case Language::English:
            return "English";
        case Language::French:
            return "French";
        case Language::Japanese:
            return "Japanese";
        case Language::ChineseSimplified:
            return "ChineseSimplified";
        case Language::ChineseTraditional:
            return "ChineseTraditional";
        case Language::Korean:
            return "Korean";
        case Language::Indonesian:
            return "Indonesian";
        case Language::German:
            return "German";
        case Language::Spanish:
            return "Spanish";
        case Language::Italian:
            return "Italian";
        case Language::Portuguese:
            return "Portuguese";
        case Language::Russian:
            return "Russian";
        case Language::Dutch:
            return "Dutch";
        case Language::Other:
            return "Other";
    }
    // Reached only by a value that matches none of the cases, for instance one cast from an
    // integer.
    return "Unknown";
}

SystemLanguage DetectSystemLanguage(std::string_view overrideCode) {
    if (!overrideCode.empty()) {
        std::string normal = NormaliseLanguageCode(overrideCode);
        // The override needs only to be well formed, not in the table: "sv" wins over the system
        // and is returned as Other with its code kept.
        if (!normal.empty()) return {LanguageFromCode(normal), normal};
        Log::Warning(
            fmt::format("Language override '{}' is not a language code; using the system language",
                        overrideCode));
    }
    std::vector<std::string> candidates = PreferredSdlLocales();
    // The variables come after SDL's locales, so they decide only when none of those normalises.
    // LC_ALL precedes the others, matching its POSIX precedence.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var)) candidates.emplace_back(v);
    for (const auto& c : candidates) {
        std::string normal = NormaliseLanguageCode(c);
        // A value such as "C.UTF-8" normalises to nothing and is passed over, so a later candidate
        // can still supply the language.
        if (normal.empty()) continue;
        return {LanguageFromCode(normal), normal};
    }
    return {};
}

}  // namespace engine
