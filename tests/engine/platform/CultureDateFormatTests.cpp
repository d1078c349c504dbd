#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/CultureDateFormat.h"

namespace {

using engine::CultureDateFormat;
using engine::MakeLocalDateTime;

TEST(CultureDateFormat, FormatsTheGeneralPatternOfEachCulture) {
    auto t = MakeLocalDateTime(2026, 12, 22, 21, 56, 40);
    struct Case {
        const char* locale;
        const char* expected;
    } cases[] = {
        {"en-US", "12/22/2026 9:56:40 PM"},
        {"fr-FR", "22/12/2026 21:56:40"},
        {"fr_FR.UTF-8", "22/12/2026 21:56:40"},
        {"de-DE", "22.12.2026 21:56:40"},
        {"ja-JP", "2026/12/22 21:56:40"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::FormatGeneral(t, c.locale), c.expected) << c.locale;
}

TEST(CultureDateFormat, RoundTripsToTheSecond) {
    const engine::LocalDateTime times[] = {
        MakeLocalDateTime(2026, 12, 22, 21, 56, 40),
        MakeLocalDateTime(2025, 1, 5, 0, 0, 0),     // midnight: 12:00:00 AM
        MakeLocalDateTime(2025, 7, 9, 12, 0, 59),   // noon
        MakeLocalDateTime(2024, 2, 29, 23, 59, 59),
    };
    for (const char* locale : {"en-US", "fr-FR", "ja-JP", "ko-KR", "ru-RU", "pt-BR"}) {
        CultureDateFormat format(locale);
        ASSERT_TRUE(format.valid()) << locale;
        for (auto t : times) {
            std::string text = format.Format(t);
            auto back = format.Parse(text);
            ASSERT_TRUE(back) << locale << ": " << text << " (" << format.pattern() << ")";
            EXPECT_EQ(*back, t) << locale << ": " << text;
        }
    }
}

TEST(CultureDateFormat, ReadsTextWrittenElsewhere) {
    auto expected = MakeLocalDateTime(2026, 12, 22, 21, 56, 40);
    EXPECT_EQ(engine::ParseGeneral("12/22/2026 9:56:40 PM", "en-US"), expected);
    EXPECT_EQ(engine::ParseGeneral("  12/22/2026 9:56:40 PM ", "en-US"), expected);
    // ICU's own output puts a narrow no-break space before PM.
    EXPECT_EQ(engine::ParseGeneral("12/22/2026 9:56:40\u202FPM", "en-US"), expected);
    EXPECT_EQ(engine::ParseGeneral("22/12/2026 21:56:40", "fr-FR"), expected);
}

TEST(CultureDateFormat, GarbageGivesNothingAndALogLine) {
    struct Case {
        const char* text;
        const char* locale;
    } cases[] = {
        {"not a date", "en-US"},
        {"", "en-US"},
        {"12/22/2026", "en-US"},                    // no time
        {"12/22/2026 9:56:40 PM extra", "en-US"},   // trailing text
        {"31/02/2026 10:00:00", "fr-FR"},           // no 31 February
        {"12/22/2026 9:56:40 PM", "fr-FR"},         // month 22
        {"\xff\xfe\x00garbage", "en-US"},
    };
    for (const auto& c : cases) {
        engine::LogCapture log;
        EXPECT_FALSE(engine::ParseGeneral(c.text, c.locale)) << c.text << " / " << c.locale;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "as a date and time of culture"));
    }
}

}  // namespace
