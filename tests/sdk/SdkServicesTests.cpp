/*
 * Steps the simulated SDK through its ads, overlays, privacy answers, analytics and remote records
 * on a virtual clock. The pattern is to configure, call, step and then look, because callbacks and
 * overlay changes are expected on a later frame; handlers collect what they receive, so a repeated
 * call shows up as well. Headless settings serve where the outcome alone matters, while the
 * overlay tests use the default ones and search the scene by object name. Analytics are checked by
 * reading back the JSON lines written to a temporary folder. Failing files must lead to a log
 * message and let the run continue.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SdkFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "sdk/detail/AnalyticsLog.h"
#include "support/TempDir.h"

using namespace sdktest;
using sdk::AdsAvailability;

namespace {

// A file that cannot be opened gives an empty list, not an error, so callers check the number of
// lines before using them.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Both parsers return an error text, empty on success, and write their result through the second
// argument. On an error that argument must keep its old value, which is why each case starts from
// a value that no valid input in the table produces.
TEST(SdkSettings, ParsesTheAdsAndRemoteDelayValues) {
    struct AdsCase {
        const char* text;
        std::optional<AdsAvailability> expected;  // none: an error
    };
    // Zero is a valid delay. A missing, negative or infinite number, trailing letters and a
    // different case are all errors.
    const AdsCase ads[] = {
        {"always", AdsAvailability::Always()},
        {"never", AdsAvailability::Never()},
        {"delay:2.5", AdsAvailability::Delay(2.5f)},
        {"delay:0", AdsAvailability::Delay(0)},
        {"delay:", std::nullopt},
        {"delay:-1", std::nullopt},
        {"delay:3s", std::nullopt},
        {"delay:inf", std::nullopt},
        {"Always", std::nullopt},
        {"", std::nullopt},
    };
    for (const AdsCase& c : ads) {
        AdsAvailability out = AdsAvailability::Delay(99);
        const std::string error = sdk::ParseAdsAvailability(c.text, out);
        if (c.expected) {
            EXPECT_EQ(error, "") << c.text;
            EXPECT_EQ(out, *c.expected) << c.text;
        } else {
            // The message must quote the rejected text, so that the user can see which value was
            // wrong.
            EXPECT_NE(error.find(c.text), std::string::npos) << c.text << ": " << error;
            EXPECT_EQ(out, AdsAvailability::Delay(99)) << c.text;
        }
    }
    struct DelayCase {
        const char* text;
        bool ok;
        std::optional<float> expected;
    };
    // The word "never" is a success that clears the value, while the failing texts leave the
    // starting 7. The two outcomes can thus be told apart by the value as well as by the error.
    const DelayCase delays[] = {{"0.2", true, 0.2f},           {"0", true, 0.0f},
                                {"never", true, std::nullopt}, {"-1", false, 7.0f},
                                {"soon", false, 7.0f},         {"", false, 7.0f}};
    for (const DelayCase& c : delays) {
        std::optional<float> out = 7.0f;
        const std::string error = sdk::ParseRemoteDelay(c.text, out);
        EXPECT_EQ(error.empty(), c.ok) << c.text << ": " << error;
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

// The first pass lets the ad run out after its two seconds and the second closes it early. Both
// report true to the first caller, so closing an interstitial is not a failure as it is for a
// rewarded video.
TEST(SdkInterstitial, ClosesItselfOrOnATapAndRefusesASecondOneMeanwhile) {
    for (bool tapped : {false, true}) {
        SdkRun run(Headless());
        run.scene.Step(kFrame);
        // Each callback appends its result, so comparing with a list of one value also proves that
        // it was called just once.
        std::vector<bool> first, second;
        const double start = run.now();
        double closedAt = -1;
        run.sdk.ShowInterstitial([&](bool done) {
            first.push_back(done);
            closedAt = run.now();
        });
        // The first ad is still up, so this request is answered with false and is not queued. It
        // still counts as a request, which makes the total 2 below.
        run.sdk.ShowInterstitial([&](bool done) { second.push_back(done); });
        run.scene.Step(kFrame);
        EXPECT_EQ(second, std::vector<bool>{false}) << "another full-screen ad was up";
        EXPECT_TRUE(run.sdk.IsRewardedVideoAvailable(false)) << "the next video stays loaded";
        if (tapped) run.sdk.CloseInterstitial();
        run.StepFor(5);
        EXPECT_EQ(first, std::vector<bool>{true});
        // The callback may come a few frames late, so the margin is 2.5 frames, about 0.04 s. When
        // tapped, the whole span must stay under 4.5 frames, or 0.075 s, which cannot be confused
        // with the two seconds of an ad closing by itself.
        EXPECT_NEAR(closedAt - start, tapped ? 2 * kFrame : 2.0, 2.5 * kFrame);
        EXPECT_EQ(run.sdk.interstitialRequests(), 2);
        EXPECT_TRUE(run.sdk.IsRewardedVideoAvailable(false));
    }
}

TEST(SdkInterstitial, ItsOverlayCountsDownToItsOwnClosing) {
    // Default settings rather than headless ones, because this test needs the overlay objects in
    // the scene.
    SdkRun run(sdk::SdkSettings{});
    run.scene.Step(kFrame);
    run.sdk.ShowInterstitial([](bool) {});
    run.scene.Step(kFrame);
    engine::GameObject* overlay = run.scene.Find("SdkInterstitial");
    ASSERT_NE(overlay, nullptr);
    auto texts = [&] { return OverlayTexts(*overlay); };
    // One frame has passed and about 1.98 s remain, shown as 2. After another 1.2 s about 0.78 s
    // remain, shown as 1. Cutting off the fraction would give 1 and 0 instead.
    EXPECT_EQ(texts(), (std::vector<std::string>{"Advertisement", "2"}));
    // The total stays below the two seconds after which the ad closes, so the overlay pointer
    // found above can still be used.
    run.StepFor(1.2);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Advertisement", "1"}));
}

TEST(SdkScreens, BannerPromoAndPrivacyScreensOpenAndCloseAsOverlays) {
    sdk::SdkSettings settings;
    // The privacy banner at the end of this test is shown just where privacy rules apply, so the
    // setting must be on.
    settings.privacyApplies = true;
    SdkRun run(settings);
    auto& events = run.scene.GetSystem<engine::ui::EventSystem>();
    run.sdk.ShowBanner();
    run.sdk.ShowCrossPromo();
    run.scene.Step(kFrame);
    EXPECT_NE(run.scene.Find("SdkBanner"), nullptr);
    EXPECT_FALSE(events.IsPointerOverGameObject({540, 1900})) << "the banner lets drags through";
    EXPECT_FALSE(events.IsPointerOverGameObject({540, 960}));
    EXPECT_NE(run.scene.Find("SdkCrossPromo"), nullptr);
    run.sdk.HideBanner();
    run.sdk.HideCrossPromo();
    // Hidden overlays are looked for after a step, so they need not vanish inside the call.
    run.scene.Step(kFrame);
    EXPECT_EQ(run.scene.Find("SdkBanner"), nullptr);
    EXPECT_EQ(run.scene.Find("SdkCrossPromo"), nullptr);

    run.sdk.ShowPrivacySettings();
    run.scene.Step(kFrame);
    // Unlike the banner, the privacy screen catches the pointer, so the game beneath it gets no
    // touches while it is open.
    EXPECT_TRUE(events.IsPointerOverGameObject({540, 960}));
    run.sdk.ClosePrivacySettings();
    run.scene.Step(kFrame);
    EXPECT_FALSE(events.IsPointerOverGameObject({540, 960}));

    run.sdk.ShowPrivacyBanner();
    EXPECT_TRUE(run.sdk.privacyBannerShown());
    run.sdk.AcceptPrivacyBanner();
    // Acceptance is remembered by the SDK, so this second request has no effect. No step is needed
    // here, since the flag changes within the call.
    run.sdk.ShowPrivacyBanner();
    EXPECT_FALSE(run.sdk.privacyBannerShown()) << "accepted once in this run";
}

TEST(SdkPrivacy, ApplicabilityIsAnsweredOnTheNextFrame) {
    for (bool applies : {false, true}) {
        sdk::SdkSettings settings = Headless();
        settings.privacyApplies = applies;
        // Tied to the same loop variable so that both values of IsChinaBuild are covered without a
        // second loop.
        settings.chinaBuild = applies;
        SdkRun run(settings);
        std::vector<bool> answers;
        run.sdk.RequestPrivacyApplicability([&](bool a) { answers.push_back(a); });
        // The answer must not come inside the call, so that a caller can finish its own work
        // before its handler runs.
        EXPECT_TRUE(answers.empty());
        run.scene.Step(kFrame);
        // One frame is enough for the answer. The second would expose a handler that is called
        // again on each frame.
        run.scene.Step(kFrame);
        EXPECT_EQ(answers, std::vector<bool>{applies});
        EXPECT_EQ(run.sdk.IsChinaBuild(), applies);
        run.sdk.ShowPrivacyBanner();
        EXPECT_EQ(run.sdk.privacyBannerShown(), applies);
    }
}

TEST(SdkAnalytics, EachEventIsOneJsonLineWithItsFields) {
    cctest::TempDir dir;
    sdk::SdkSettings settings = Headless();
    settings.dataFolder = dir.path();
    SdkRun run(settings);
    // Moves the clock away from zero, so a time field left at zero would be noticed. No step
    // follows before the events, so all four must carry the same time.
    run.StepFor(0.5);
    const double t = run.now();
    run.sdk.GameStarted("3");
    run.sdk.GameFinished(true, 0, "3");
    run.sdk.CustomEvent("Round LD \"quoted\"");
    run.sdk.RewardedVideoButtonShown("UpgradeBallNumber");
    // The SDK is still running here, so each event must already have reached the file without
    // waiting for a shutdown.
    const auto lines = Lines(dir.path() / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    const nlohmann::json expected[] = {
        {{"event", "GameStarted"}, {"level", "3"}},
        {{"event", "GameFinished"}, {"complete", true}, {"score", 0}, {"level", "3"}},
        {{"event", "CustomEvent"}, {"name", "Round LD \"quoted\""}},
        {{"event", "RewardedVideoButtonShown"}, {"placement", "UpgradeBallNumber"}},
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        // With exceptions switched off, a broken line gives a discarded value that fails the
        // object check and is printed, instead of ending the test with an exception.
        nlohmann::json event = nlohmann::json::parse(lines[i], nullptr, false);
        ASSERT_TRUE(event.is_object()) << lines[i];
        ASSERT_TRUE(event.contains("t") && event["t"].is_number()) << lines[i];
        EXPECT_DOUBLE_EQ(event["t"].get<double>(), t);
        // The time is checked above and then removed, so the rest can be compared as a whole. An
        // unexpected extra field fails as surely as a missing one.
        event.erase("t");
        EXPECT_EQ(event, expected[i]);
    }
}

// Two requests are made in each case and each must leave its own line. A request that joins a
// playing video keeps its own placement but shares the outcome of that video.
TEST(SdkAnalytics, EveryVideoRequestIsLoggedWithItsPlacementAndOutcome) {
    struct Case {
        sdk::AdsAvailability ads;
        bool close;
        const char* outcome;
    };
    for (const Case c : {Case{sdk::AdsAvailability::Always(), false, "rewarded"},
                         Case{sdk::AdsAvailability::Always(), true, "failed"},
                         Case{sdk::AdsAvailability::Never(), false, "unavailable"}}) {
        SCOPED_TRACE(c.outcome);
        engine::LogCapture log;
        cctest::TempDir dir;
        sdk::SdkSettings settings = Headless(c.ads);
        settings.dataFolder = dir.path();
        SdkRun run(settings);
        run.scene.Step(kFrame);
        run.sdk.ShowRewardedVideo([](bool) {}, "EndLevel_CoinMultiplicator");
        run.sdk.ShowRewardedVideo([](bool) {}, "Joined");  // joins the playing video, if any
        if (c.close) run.sdk.CloseRewardedVideo();
        // Long enough for the video of the first case to play to its end, since nothing closes it
        // there.
        run.StepFor(8);
        std::vector<nlohmann::json> videos;
        for (const auto& line : Lines(dir.path() / "analytics.jsonl")) {
            auto event = nlohmann::json::parse(line, nullptr, false);
            // Other events may be in the same log, so just the video lines are kept before
            // counting.
            if (event.value("event", "") == "RewardedVideo") videos.push_back(event);
        }
        ASSERT_EQ(videos.size(), 2u);
        EXPECT_EQ(videos[0]["placement"], "EndLevel_CoinMultiplicator");
        EXPECT_EQ(videos[1]["placement"], "Joined");
        for (const auto& v : videos) EXPECT_EQ(v["outcome"], c.outcome);
    }
}

TEST(SdkAnalytics, AFailedWriteIsLoggedOnceAndTheGameGoesOn) {
    cctest::TempDir dir;
    dir.Write("file", "x");
    sdk::SdkSettings settings = Headless();
    // A path below a plain file can never be created, so each write fails. Two events follow but
    // one message is expected, which keeps a lasting fault from filling the log.
    settings.dataFolder = dir.path() / "file";  // not a folder
    engine::LogCapture log;
    SdkRun run(settings);
    run.sdk.GameStarted("1");
    run.sdk.CustomEvent("Destructor LD");
    EXPECT_EQ(log.Count("Analytics: cannot write"), 1);
}

// Rotation moves the full log to a second file with the suffix .1 and starts again, so the space
// used stays within two files. A path that is a symbolic link is refused, and the file it points
// to stays as it was.
TEST(SdkAnalytics, TheLogRotatesAtItsLimitAndIsNeverWrittenThroughALink) {
    namespace fs = std::filesystem;
    cctest::TempDir dir;
    sdk::detail::AnalyticsLog analytics;
    analytics.SetPath(dir.path() / "analytics.jsonl");
    analytics.SetMaxBytes(200);
    // A record with a two-digit number takes 24 characters and a line end, so eight of them fill
    // 200 bytes exactly. Forty records therefore need several rotations.
    for (int i = 0; i < 40; ++i) analytics.Append({{"event", "Level"}, {"n", i}});
    // Counts all records ever appended, including those that rotation has since dropped.
    EXPECT_EQ(analytics.written(), 40);
    const auto current = dir.path() / "analytics.jsonl";
    const auto old = dir.path() / "analytics.jsonl.1";
    EXPECT_LE(fs::file_size(current), 200u);
    EXPECT_LE(fs::file_size(old), 200u);
    // The old file must be nearly full, as rotation is due when the next line would not fit and
    // not earlier. Seven lines of 25 bytes already make 175.
    EXPECT_GT(fs::file_size(old), 150u);
    std::ifstream in(current);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    // The newest record must be in the current file, not in the rotated one.
    EXPECT_EQ(last, R"({"event":"Level","n":39})");

    dir.Write("elsewhere.txt", "keep");
    fs::create_symlink(dir.path() / "elsewhere.txt", dir.path() / "linked.jsonl");
    engine::LogCapture log;
    analytics.SetPath(dir.path() / "linked.jsonl");
    analytics.Append({{"event", "Level"}});
    // The second refused write must add no further message, hence the count of one.
    analytics.Append({{"event", "Level"}});
    EXPECT_EQ(log.Count("Analytics: cannot write"), 1);
    // Still the four bytes of "keep", so neither append went through the link.
    EXPECT_EQ(fs::file_size(dir.path() / "elsewhere.txt"), 4u);
}

TEST(SdkRemote, RecordsArriveAfterTheDelayOrNever) {
    struct Case {
        const char* name;
        const char* file;  // null: no file
        std::optional<float> delay;
        bool explicitPath;
        // Without a value the event must never be raised. Otherwise this is the expected time in
        // seconds, which equals the delay even when the file is missing or unusable.
        std::optional<double> finishedAt;
        bool hasRecord;
        const char* logged;
    };
    // The second record is a number. Records have to be objects, so asking for it gives null even
    // though the file as a whole is valid.
    const char* good = R"({"RemoteConfigSettings": {"incremental": true}, "Other": 3})";
    const Case cases[] = {
        {"default delay", good, 0.2f, false, 0.2, true, nullptr},
        {"explicit file", good, 0.5f, true, 0.5, true, nullptr},
        {"never", good, std::nullopt, false, std::nullopt, false, nullptr},
        {"missing file", nullptr, 0.2f, false, 0.2, false, nullptr},
        {"malformed", "{\"RemoteConfigSettings\": {", 0.2f, false, 0.2, false, "malformed JSON"},
        {"not an object", "[1, 2]", 0.2f, false, 0.2, false, "should hold an object of records"},
    };
    for (const Case& c : cases) {
        cctest::TempDir dir;
        const char* fileName = c.explicitPath ? "mine.json" : "remote-config.json";
        if (c.file) dir.Write(fileName, c.file);
        sdk::SdkSettings settings = Headless();
        settings.dataFolder = dir.path();
        // The file then has a different name from the default, so it can be found through this
        // setting alone.
        if (c.explicitPath) settings.remoteConfigFile = dir.path() / fileName;
        settings.remoteDelaySeconds = c.delay;
        engine::LogCapture log;
        SdkRun run(settings);
        int raised = 0;
        double at = -1;
        // Added after Configure but before the first step. As the answer comes while stepping, the
        // handler cannot miss it.
        run.sdk.initFinished.Add([&] {
            ++raised;
            at = run.now();
        });
        EXPECT_EQ(run.sdk.GetRemoteItem("RemoteConfigSettings"), nullptr)
            << c.name << ": before the delay";
        // Far beyond the longest delay in the table, so a second event, or a late one in the
        // "never" case, would be counted.
        run.StepFor(10);
        EXPECT_EQ(raised, c.finishedAt ? 1 : 0) << c.name;
        if (c.finishedAt) {
            EXPECT_NEAR(at, *c.finishedAt, kFrame) << c.name;
        }
        const nlohmann::json* item = run.sdk.GetRemoteItem("RemoteConfigSettings");
        EXPECT_EQ(item != nullptr, c.hasRecord) << c.name;
        if (item) {
            EXPECT_EQ((*item)["incremental"], true) << c.name;
        }
        EXPECT_EQ(run.sdk.GetRemoteItem("Other"), nullptr) << c.name << ": not an object";
        EXPECT_EQ(run.sdk.GetRemoteItem("Missing"), nullptr) << c.name;
        if (c.logged) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged)) << c.name;
        }
    }
}

}  // namespace
