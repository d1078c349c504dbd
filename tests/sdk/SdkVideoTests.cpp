/*
 * Drives the SDK's rewarded video through a stepped test scene and checks when it answers, with
 * which value and how often. Each test builds an SdkRun, requests a video with a callback that
 * records into locals, then steps the scene, because the answer is expected in a later step and
 * not inside the request. Times are compared through run.now(), with a tolerance of about a frame
 * or more, since the scene moves on in whole steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SdkFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace sdktest;
using sdk::AdsAvailability;

namespace {

// What a callback saw: how often it ran, its last value and run.now() at that moment. Without an
// answer `at` keeps -1, a time before the request.
struct Result {
    int calls = 0;
    bool value = false;
    double at = -1;
};

TEST(SdkVideo, ResultFollowsAvailabilityAndWatchingOnTheRealClock) {
    struct Case {
        const char* name;
        AdsAvailability ads;
        float timeScale;
        double closeAt;  // real seconds after the request; < 0: never closed
        bool rewarded;
        // A refusal also takes a frame, so the unavailable cases expect kFrame and not 0.
        double resolvedAfter;  // real seconds after the request
    };
    // At time scale 0.1 a 5 second video counted in scaled time would last 50 real seconds, far
    // beyond the wait of 10 below.
    const Case cases[] = {
        {"watched to the end", AdsAvailability::Always(), 1, -1, true, 5},
        {"slow motion does not stretch it", AdsAvailability::Always(), 0.1f, -1, true, 5},
        {"closed early", AdsAvailability::Always(), 1, 2, false, 2},
        {"never available", AdsAvailability::Never(), 1, -1, false, kFrame},
        {"not loaded yet", AdsAvailability::Delay(30), 1, -1, false, kFrame},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        SdkRun run(Headless(c.ads));
        run.scene.time().SetTimeScale(c.timeScale);
        run.scene.Step(kFrame);
        Result r;
        const double start = run.now();
        run.sdk.ShowRewardedVideo(
            [&](bool ok) {
                ++r.calls;
                r.value = ok;
                r.at = run.now();
            },
            "Freeze");
        EXPECT_EQ(r.calls, 0) << c.name << ": answered inside the request";
        if (c.closeAt >= 0) {
            run.StepFor(c.closeAt);
            run.sdk.CloseRewardedVideo();
        }
        // The outcome is not checked here: if the wait runs out, the call count below fails with
        // the case's name.
        run.StepUntil([&] { return r.calls > 0; }, 10);
        // Runs well past the answer to catch a second one, such as a video closed at 2 s answering
        // again at its natural end of 5 s.
        run.StepFor(10);
        EXPECT_EQ(r.calls, 1) << c.name;
        EXPECT_EQ(r.value, c.rewarded) << c.name;
        EXPECT_NEAR(r.at - start, c.resolvedAfter, 2.5 * kFrame) << c.name;
        EXPECT_FALSE(run.sdk.rewardedVideoShowing()) << c.name;
        EXPECT_EQ(run.sdk.lastRewardedPlacement(), "Freeze") << c.name;
    }
}

// The delay counts once from the start and again from the end of a video: ready at about 3 s,
// playing until about 8 s, ready again at about 11 s.
TEST(SdkVideo, DelayedAvailabilityReturnsThatLongAfterEachVideo) {
    SdkRun run(Headless(AdsAvailability::Delay(3)));
    std::vector<bool> loaded;
    const auto token =
        run.sdk.SubscribeRewardedVideoLoaded([&](bool ready) { loaded.push_back(ready); });
    // 2.9 s and the 0.2 s window after it bracket the 3 s delay, so both an early and a late
    // change fail.
    run.StepFor(2.9);
    EXPECT_FALSE(run.sdk.IsRewardedVideoAvailable(false));
    ASSERT_TRUE(run.StepUntil([&] { return run.sdk.IsRewardedVideoAvailable(false); }, 0.2));
    EXPECT_NEAR(run.now(), 3.0, kFrame);

    Result r;
    run.sdk.ShowRewardedVideo([&](bool ok) { r = {r.calls + 1, ok, run.now()}; }, "AddBall");
    EXPECT_FALSE(run.sdk.IsRewardedVideoAvailable(false)) << "one plays";
    ASSERT_TRUE(run.StepUntil([&] { return r.calls > 0; }, 6));
    EXPECT_TRUE(r.value);
    run.StepFor(2.9);
    EXPECT_FALSE(run.sdk.IsRewardedVideoAvailable(false));
    ASSERT_TRUE(run.StepUntil([&] { return run.sdk.IsRewardedVideoAvailable(false); }, 0.2));
    EXPECT_NEAR(run.now() - r.at, 3.0, 1.5 * kFrame);
    // Gives the last notification one more frame, as the query may turn true before subscribers
    // hear of it.
    run.scene.Step(kFrame);
    EXPECT_EQ(loaded, (std::vector<bool>{true, false, true}));

    run.sdk.UnsubscribeRewardedVideoLoaded(token);
    run.sdk.ShowRewardedVideo([](bool) {}, "AddBall");
    // 9 s covers the 5 s video and the 3 s delay, so a subscription still alive would have added
    // two entries.
    run.StepFor(9);
    EXPECT_EQ(loaded.size(), 3u);
}

TEST(SdkVideo, ARequestDuringAVideoJoinsItAndEachCallbackRunsOnce) {
    SdkRun run(Headless());
    run.scene.Step(kFrame);
    std::vector<std::string> calls;
    run.sdk.ShowRewardedVideo([&](bool ok) { calls.push_back(ok ? "first ok" : "first failed"); },
                              "Freeze");
    run.StepFor(1);
    run.sdk.ShowRewardedVideo([&](bool ok) { calls.push_back(ok ? "second ok" : "second failed"); },
                              "AddBall");
    // Leaves ample time for a repeated callback to show up in the list.
    run.StepFor(12);
    EXPECT_EQ(calls, (std::vector<std::string>{"first ok", "second ok"}));
    EXPECT_EQ(run.sdk.rewardedVideoRequests(), 2);
}

TEST(SdkVideo, TheOverlayTakesTapsAndItsCloseButtonEndsTheVideoUnrewarded) {
    sdk::SdkSettings settings;
    settings.headless = false;
    SdkRun run(settings);
    auto& events = run.scene.GetSystem<engine::ui::EventSystem>();
    const engine::Vector2 middle{540, 960};
    run.scene.Step(kFrame);
    EXPECT_FALSE(events.IsPointerOverGameObject(middle));

    Result r;
    run.sdk.ShowRewardedVideo([&](bool ok) { r = {r.calls + 1, ok, run.now()}; }, "MultiplyGain");
    run.scene.Step(kFrame);
    EXPECT_TRUE(events.IsPointerOverGameObject(middle)) << "a tap would reach the game";
    engine::GameObject* overlay = run.scene.Find("SdkRewardedVideo");
    ASSERT_NE(overlay, nullptr);
    // Reads the labels afresh on each call, because the countdown changes while the video plays.
    auto texts = [&] { return OverlayTexts(*overlay); };
    EXPECT_EQ(texts(), (std::vector<std::string>{"Rewarded video",
                                                 "Watch to the end for your reward", "5", "X"}))
        << "the placement is the game's own word, not the player's";
    run.StepFor(2.5);
    // About 2.5 s remain of 5, so a 3 here shows that the countdown rounds up.
    EXPECT_EQ(texts()[2], "3");

    auto* close = overlay->GetComponentInChildren<engine::ui::Button>();
    ASSERT_NE(close, nullptr);
    const engine::Vector2 at =
        close->GetComponent<engine::ui::RectTransform>()->screenRect().center();
    // Press and release go in separate frames, so that the button sees a full tap.
    events.QueuePointer(at, true);
    run.scene.Step(kFrame);
    events.QueuePointer(at, false);
    run.scene.Step(kFrame);
    EXPECT_EQ(r.calls, 1);
    EXPECT_FALSE(r.value);
    EXPECT_FALSE(events.IsPointerOverGameObject(middle)) << "the overlay stayed";
    EXPECT_EQ(run.scene.Find("SdkRewardedVideo"), nullptr);
}

}  // namespace
