/*
 * Checks how locale strings become languages, first through the functions that only take a code,
 * then through detection that also reads the process environment. Detection tries its override
 * argument first and turns to the environment when there is none or it is not a language code. The
 * fixture clears the four locale variables before each of its tests, so the LANG a test sets
 * decides the result, and restores them afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/SystemLanguage.h"

namespace {

using engine::Language;

// For Chinese a script subtag wins over the region; without one, TW and HK give Traditional, while
// CN, SG or no region give Simplified. A well-formed code with no language of its own here, such
// as sv-SE, is Other; Unknown is kept for strings that name no language.
TEST(SystemLanguage, MapsCodesToLanguages) {
    struct Case {
        const char* code;
        Language expected;
    } cases[] = {
        {"en", Language::English},
        {"EN-us", Language::English},
        {"fr_FR.UTF-8", Language::French},
        {"ja_JP", Language::Japanese},
        {"zh", Language::ChineseSimplified},
        {"zh-CN", Language::ChineseSimplified},
        {"zh-Hans", Language::ChineseSimplified},
        {"zh_SG", Language::ChineseSimplified},
        {"zh-TW", Language::ChineseTraditional},
        {"zh_HK.UTF-8", Language::ChineseTraditional},
        {"zh-Hant", Language::ChineseTraditional},
        {"zh-Hant-CN", Language::ChineseTraditional},  // the script decides
        {"zh-Hans-HK", Language::ChineseSimplified},
        {"ko-KR", Language::Korean},
        {"id-ID", Language::Indonesian},
        {"in", Language::Indonesian},
        {"de_AT@euro", Language::German},
        {"es-419", Language::Spanish},
        {"it", Language::Italian},
        {"pt-BR", Language::Portuguese},
        {"ru_RU", Language::Russian},
        {"nl", Language::Dutch},
        {"nl-BE", Language::Dutch},
        {"sv-SE", Language::Other},
        {"", Language::Unknown},
        {"C", Language::Unknown},
        {"C.UTF-8", Language::Unknown},
        {"POSIX", Language::Unknown},
        {"12", Language::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::LanguageFromCode(c.code), c.expected)
            << c.code << " gave " << engine::LanguageName(engine::LanguageFromCode(c.code));
}

TEST(SystemLanguage, NormalisesPosixCodesToTags) {
    EXPECT_EQ(engine::NormaliseLanguageCode("pt_BR.UTF-8"), "pt-BR");
    // Case is set by the kind of subtag: the script becomes Hant and the region TW, whatever the
    // input used.
    EXPECT_EQ(engine::NormaliseLanguageCode("zh_hant_tw"), "zh-Hant-TW");
    EXPECT_EQ(engine::NormaliseLanguageCode("de_DE@euro"), "de-DE");
    EXPECT_EQ(engine::NormaliseLanguageCode("es-419"), "es-419");
    EXPECT_EQ(engine::NormaliseLanguageCode("C.UTF-8"), "");
}

// Sets locale variables for one test and puts them back.
class LocaleEnvironment : public ::testing::Test {
protected:
    // TearDown pairs these names with m_saved by index, so both loops must go through them in the
    // same order.
    static constexpr const char* kVars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    void SetUp() override {
        for (const char* v : kVars) {
            const char* cur = std::getenv(v);
            // Copied into a string before unsetenv, since the pointer from getenv may not stay
            // valid once the environment changes. The optional keeps a variable that was unset
            // apart from one set to an empty string.
            m_saved.emplace_back(cur ? std::optional<std::string>(cur) : std::nullopt);
            unsetenv(v);
        }
    }
    void TearDown() override {
        for (size_t i = 0; i < m_saved.size(); ++i) {
            if (m_saved[i])
                setenv(kVars[i], m_saved[i]->c_str(), 1);
            else
                unsetenv(kVars[i]);
        }
    }
    std::vector<std::optional<std::string>> m_saved;
};

TEST_F(LocaleEnvironment, OverrideWinsOverTheSystem) {
    // A conflicting system locale, so the result shows that the override was preferred and not
    // merely used for want of anything else.
    setenv("LANG", "fr_FR.UTF-8", 1);
    auto lang = engine::DetectSystemLanguage("zh_TW");
    EXPECT_EQ(lang.language, Language::ChineseTraditional);
    EXPECT_EQ(lang.code, "zh-TW");
}

TEST_F(LocaleEnvironment, ReadsTheSystemLocale) {
    setenv("LANG", "nl_NL.UTF-8", 1);
    auto lang = engine::DetectSystemLanguage();
    EXPECT_EQ(lang.language, Language::Dutch);
    EXPECT_EQ(lang.code, "nl-NL");
}

TEST_F(LocaleEnvironment, BadOverrideIsLoggedAndTheSystemUsed) {
    engine::LogCapture log;
    setenv("LANG", "de_DE.UTF-8", 1);
    auto lang = engine::DetectSystemLanguage("42");
    EXPECT_EQ(lang.language, Language::German);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "Language override '42' is not a language code"));
}

TEST_F(LocaleEnvironment, PosixLocaleAloneIsUnknown) {
    setenv("LANG", "C.UTF-8", 1);
    auto lang = engine::DetectSystemLanguage();
    EXPECT_EQ(lang.language, Language::Unknown);
    // The code is empty as well, so callers get no tag made up from C.
    EXPECT_EQ(lang.code, "");
}

}  // namespace
