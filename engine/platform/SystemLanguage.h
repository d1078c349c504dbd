#pragma once
// The language the player's device is set to, as the localisation needs it.
#include <string>
#include <string_view>

namespace engine {

// Unknown: nothing usable was found (no locale, "C", "POSIX"). Other: a real language the game
// has no entry for.
enum class Language {
    Unknown,
    English,
    French,
    Japanese,
    ChineseSimplified,
    ChineseTraditional,
    Korean,
    Indonesian,
    German,
    Spanish,
    Italian,
    Portuguese,
    Russian,
    Dutch,
    Other,
};

struct SystemLanguage {
    Language language = Language::Unknown;
    // Where it came from, normalised to a BCP 47 tag ("fr-FR", "zh-Hant-TW", "en"); empty when
    // nothing was found.
    std::string code;
};

// Maps a language code: BCP 47 ("pt-BR") or POSIX ("pt_BR.UTF-8@euro"), case-insensitive.
// Chinese: a Hant script or TW/HK/MO region is Traditional, anything else (bare "zh", "zh-CN",
// "zh-Hans", "zh-SG") Simplified.
Language LanguageFromCode(std::string_view code);

// "pt_BR.UTF-8" -> "pt-BR", "zh_hant_tw" -> "zh-Hant-TW"; empty for "", "C" and "POSIX".
std::string NormaliseLanguageCode(std::string_view code);

// English name of the enum value ("ChineseSimplified"), for logs and localisation keys.
std::string_view LanguageName(Language language);

// The device language: `overrideCode` when not empty (the --lang option), else the first of the
// system's preferred locales that names a language, else LC_ALL, LC_MESSAGES and LANG.
SystemLanguage DetectSystemLanguage(std::string_view overrideCode = {});

}  // namespace engine
