/*
 * Pins the exact date and time text for a list of cultures and checks that the same text reads
 * back to the same LocalDateTime. Loose culture codes must resolve to a known name or to the
 * invariant one, and rejected texts must give both an empty result and a warning. The last test
 * changes the process environment and puts it back at its end.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/CultureDateFormat.h"

namespace {

using engine::CultureDateFormat;
using engine::MakeLocalDateTime;

// The texts earlier builds wrote for 2026-12-22 20:49:05 and 2025-01-05 09:03:07: single-digit
// day, month and hour show each culture's padding.
TEST(CultureDateFormat, WritesTheGeneralTextOfEachCulture) {
    const auto evening = MakeLocalDateTime(2026, 12, 22, 20, 49, 5);
    const auto morning = MakeLocalDateTime(2025, 1, 5, 9, 3, 7);
    struct Case {
        const char* culture;
        const char* evening;
        const char* morning;
    } cases[] = {
        {"en-US", "12/22/2026 8:49:05 PM", "1/5/2025 9:03:07 AM"},
        {"en-GB", "22/12/2026 20:49:05", "05/01/2025 09:03:07"},
        {"fr-FR", "22/12/2026 20:49:05", "05/01/2025 09:03:07"},
        {"de-DE", "22.12.2026 20:49:05", "05.01.2025 09:03:07"},
        {"ja-JP", "2026/12/22 20:49:05", "2025/01/05 9:03:07"},
        {"zh-CN", "2026/12/22 20:49:05", "2025/1/5 9:03:07"},
        {"ru-RU", "22.12.2026 20:49:05", "05.01.2025 9:03:07"},
        {"ko-KR", "2026-12-22 오후 8:49:05", "2025-01-05 오전 9:03:07"},
        {"pt-BR", "22/12/2026 20:49:05", "05/01/2025 09:03:07"},
        {"es-ES", "22/12/2026 20:49:05", "05/01/2025 9:03:07"},
        {"it-IT", "22/12/2026 20:49:05", "05/01/2025 09:03:07"},
        {"id-ID", "22/12/2026 20.49.05", "05/01/2025 09.03.07"},
        {"invariant", "12/22/2026 20:49:05", "01/05/2025 09:03:07"},
    };
    // Both directions are checked against the literal, so a mistake shared by writer and reader
    // cannot cancel out. In en-US, 20:49:05 is written as 8:49:05 PM, and reading it must add the
    // 12 hours back.
    for (const auto& c : cases) {
        const CultureDateFormat format(c.culture);
        EXPECT_EQ(format.Format(evening), c.evening) << c.culture;
        EXPECT_EQ(format.Format(morning), c.morning) << c.culture;
        EXPECT_EQ(format.Parse(c.evening), evening) << c.culture;
        EXPECT_EQ(format.Parse(c.morning), morning) << c.culture;
    }
}

// On a 12-hour clock both midnight and noon are written as 12, so reading must turn 12 AM into
// hour 0 and leave 12 PM at 12 instead of adding up to 24.
TEST(CultureDateFormat, RoundTripsMidnightNoonAndLeapDaysInEveryCulture) {
    const engine::LocalDateTime times[] = {
        MakeLocalDateTime(2025, 1, 5, 0, 0, 0),    // 12:00:00 AM
        MakeLocalDateTime(2025, 7, 9, 12, 0, 59),  // 12:00:59 PM
        MakeLocalDateTime(2024, 2, 29, 23, 59, 59),
        MakeLocalDateTime(2031, 10, 1, 1, 2, 3),
    };
    for (const char* culture : {"en-US", "en-GB", "fr-FR", "de-DE", "ja-JP", "zh-CN", "ru-RU",
                                "ko-KR", "pt-BR", "es-ES", "it-IT", "id-ID", ""}) {
        const CultureDateFormat format(culture);
        for (auto t : times) {
            const std::string text = format.Format(t);
            EXPECT_EQ(format.Parse(text), t)
                << culture << ": " << text << " (" << format.pattern() << ")";
        }
    }
}

// The encoding and the part after @ do not matter, a script such as Hans is dropped, and a bare
// language gets a default region, de giving de-DE. A known language with an unlisted region does
// not fall back to that default: en gives en-US, yet en_AU gives invariant.
TEST(CultureDateFormat, CodesResolveToTheirCultureAndUnknownOnesToInvariant) {
    struct Case {
        const char* code;
        const char* culture;
    } cases[] = {
        {"fr_FR.UTF-8", "fr-FR"},
        {"ko_KR.UTF-8@x", "ko-KR"},
        {"zh-Hans-CN", "zh-CN"},
        {"de", "de-DE"},
        {"en", "en-US"},
        {"en_GB", "en-GB"},
        {"nl_NL.UTF-8", "invariant"},
        {"en_AU", "invariant"},
        {"C", "invariant"},
        {"POSIX", "invariant"},
        {"", "invariant"},
        {"../etc", "invariant"},
    };
    for (const auto& c : cases) EXPECT_EQ(CultureDateFormat::Resolve(c.code), c.culture) << c.code;
}

TEST(CultureDateFormat, ReadsLenientSpacingAndCaseButNothingElse) {
    const auto expected = MakeLocalDateTime(2026, 12, 22, 20, 49, 5);
    EXPECT_EQ(engine::ParseGeneral("  12/22/2026  8:49:05 pm ", "en-US"), expected);
    // U+202F is the narrow no-break space that some locale data puts before PM; it must separate
    // like a plain space.
    EXPECT_EQ(engine::ParseGeneral("12/22/2026 8:49:05\u202FPM", "en-US"), expected);
    EXPECT_EQ(engine::ParseGeneral("22/12/2026 8:49:05", "es-ES"),
              MakeLocalDateTime(2026, 12, 22, 8, 49, 5));
    struct Case {
        const char* text;
        const char* culture;
    } bad[] = {
        {"not a date", "en-US"},
        {"", "en-US"},
        {"12/22/2026", "en-US"},                   // no time
        {"12/22/2026 8:49:05 PM extra", "en-US"},  // trailing text
        {"12/22/2026 20:49:05", "en-US"},          // no AM/PM
        {"12/22/2026 13:49:05 PM", "en-US"},       // hour 13 on a 12-hour clock
        {"31/02/2026 10:00:00", "fr-FR"},          // no 31 February
        {"12/22/2026 8:49:05 PM", "fr-FR"},        // month 22
        {"22/12/26 20:49:05", "fr-FR"},            // two-digit year
        {"22/12/2026 20:49:60", "fr-FR"},
        {"2026-12-22 오후 8:49:05", "ja-JP"},  // another culture's text
        {"\xff\xfe\x00garbage", "en-US"},
    };
    for (const auto& c : bad) {
        // A fresh capture for each case, so a warning from an earlier text cannot satisfy the
        // check for this one.
        engine::LogCapture log;
        EXPECT_FALSE(engine::ParseGeneral(c.text, c.culture)) << c.text << " / " << c.culture;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "as a date and time of culture"));
    }
}

TEST(CultureDateFormat, TheDeviceCultureComesFromTheOverrideThenLcTimeThenLang) {
    const char* keep[] = {std::getenv("LC_ALL"), std::getenv("LC_TIME"), std::getenv("LANG")};
    // The values are copied because setenv and unsetenv may invalidate what getenv returned.
    // Afterwards the pointers serve only to tell a variable that was unset from one that was
    // empty.
    const std::string saved[] = {keep[0] ? keep[0] : "", keep[1] ? keep[1] : "",
                                 keep[2] ? keep[2] : ""};
    unsetenv("LC_ALL");
    setenv("LC_TIME", "de_DE.UTF-8", 1);
    setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(engine::DetectDateCulture("ko-KR"), "ko-KR");
    // The raw environment text comes back, encoding included; Resolve is what turns such a code
    // into de-DE.
    EXPECT_EQ(engine::DetectDateCulture(), "de_DE.UTF-8");
    unsetenv("LC_TIME");
    EXPECT_EQ(engine::DetectDateCulture(), "fr_FR.UTF-8");
    const char* names[] = {"LC_ALL", "LC_TIME", "LANG"};
    for (int i = 0; i < 3; ++i) {
        if (keep[i])
            setenv(names[i], saved[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

}  // namespace
