/*
 * Runs the reward, privacy and cross-promotion calls of TavoryManager against a headless SDK, a
 * real game controller and a small set of menu objects. RewardedVideo notes the purpose in
 * actualRewarded and asks the SDK for a video, and the outcome reaches RewardedCallback, which
 * grants by that purpose or shows a message. The purpose is kept in static state, so tests that
 * call RewardedCallback directly must set it first. TavoryRun builds the scene and steps its
 * clock, and SDK answers are looked for after a step, not inside the call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/storage/Resources.h"
#include "engine/storage/Storage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/GameManager.h"
#include "game/match/MenuManager.h"
#include "game/match/RemoteConfigLoader.h"
#include "game/services/TavoryManager.h"
#include "sdk/Sdk.h"
#include "support/TempDir.h"

namespace {

using game::RewardedType;
using game::TavoryManager;
constexpr float kFrame = 1.0f / 60.0f;

// The placement test walks this array and its list of names by the same index, so both must keep
// the same order.
const RewardedType kAllTypes[] = {RewardedType::AddBall,    RewardedType::MultiplyGain,
                                  RewardedType::Revive,     RewardedType::Freeze,
                                  RewardedType::Continuous, RewardedType::MassiveMultiplier,
                                  RewardedType::BonusLevel};

// A game controller and the menu parts the facade touches (result popup, privacy button),
// with the SDK on the virtual clock.
class TavoryRun {
public:
    // Storage is opened and the SDK configured before any game object exists. The menu parts and
    // the link from the controller to the menu are set between BeginBuild and EndBuild, so that
    // the wiring is complete when the build ends and the first frame runs. The caller's settings
    // are always switched to headless.
    explicit TavoryRun(sdk::SdkSettings settings) {
        scene = std::make_unique<engine::Scene>();
        scene->GetSystem<engine::Storage>().Open(m_dir.path(), engine::Resources::Locate());
        settings.headless = true;
        sdk = &sdk::Sdk::Get(*scene);
        sdk->Configure(settings);
        scene->BeginBuild();
        menus = &scene->CreateGameObject("MenuManager").AddComponent<game::MenuManager>();
        menus->resultPopup = &scene->CreateGameObject("ResultPopup");
        menus->resultText = &engine::ui::RectTransform::Create(*scene, "ResultText")
                                 .gameObject()
                                 .AddComponent<engine::ui::Text>();
        menus->privacyPolicyButton = &scene->CreateGameObject("PrivacyPolicyButton");
        gm = &scene->CreateGameObject("GameManager").AddComponent<game::GameManager>();
        gm->menuScript = menus;
        scene->EndBuild();
        scene->Step(kFrame);
    }
    // Members are destroyed in reverse order, so m_dir would go first and take the storage folder
    // away from a living scene. Resetting the scene here makes it end while the folder still
    // exists.
    ~TavoryRun() { scene.reset(); }

    // Takes a duration counted from now and stops on the first frame that reaches the end, so it
    // can overshoot by up to a frame.
    void StepFor(double seconds) {
        const double end = scene->time().realtimeAsDouble() + seconds;
        while (scene->time().realtimeAsDouble() < end) scene->Step(kFrame);
    }
    bool popupShown() const { return menus->resultPopup->activeSelf(); }

    std::unique_ptr<engine::Scene> scene;
    sdk::Sdk* sdk = nullptr;
    game::MenuManager* menus = nullptr;
    game::GameManager* gm = nullptr;

private:
    cctest::TempDir m_dir;
};

// The second argument is how long a rewarded video plays. Tests that need it to finish quickly
// pass a small value, and the default of 5 leaves time to close it halfway.
sdk::SdkSettings Ads(sdk::AdsAvailability ads, float videoSeconds = 5) {
    sdk::SdkSettings s;
    s.ads = ads;
    s.rewardedVideoSeconds = videoSeconds;
    return s;
}

TEST(TavoryManager, PlacementNamesAreTheTypeNames) {
    const char* names[] = {"AddBall",    "MultiplyGain",      "Revive",    "Freeze",
                           "Continuous", "MassiveMultiplier", "BonusLevel"};
    for (size_t i = 0; i < std::size(kAllTypes); ++i)
        EXPECT_EQ(game::ToString(kAllTypes[i]), names[i]);

    // Each video lasts 0.1 s and each pass steps 0.3 s, so one video is over and its callback has
    // run before the next request. The seven requests therefore stay separate and are counted as
    // seven.
    TavoryRun run(Ads(sdk::AdsAvailability::Always(), 0.1f));
    for (size_t i = 0; i < std::size(kAllTypes); ++i) {
        TavoryManager::RewardedVideo(kAllTypes[i]);
        EXPECT_EQ(TavoryManager::actualRewarded(), kAllTypes[i]);
        EXPECT_EQ(run.sdk->lastRewardedPlacement(), names[i]);
        run.StepFor(0.3);
    }
    EXPECT_EQ(run.sdk->rewardedVideoRequests(), 7);
    // Seven videos completed, yet the ball level rose by one: the other purposes must not touch
    // it.
    EXPECT_EQ(run.gm->ballLevel, 1) << "the AddBall video granted once";
    EXPECT_TRUE(run.gm->massivMultiplier);
    EXPECT_FALSE(run.popupShown());
}

TEST(TavoryManager, AnUnavailableVideoIsDroppedSilently) {
    TavoryRun run(Ads(sdk::AdsAvailability::Never()));
    // The purpose is set to a value different from the one requested, so the check below shows
    // that a refused request leaves the earlier purpose alone.
    TavoryManager::actualRewarded() = RewardedType::MultiplyGain;
    TavoryManager::RewardedVideo(RewardedType::Freeze);
    // Six seconds outlast the five-second video, so one started by mistake would have finished and
    // been noticed.
    run.StepFor(6);
    EXPECT_EQ(TavoryManager::actualRewarded(), RewardedType::MultiplyGain);
    EXPECT_EQ(run.sdk->rewardedVideoRequests(), 0);
    EXPECT_FALSE(run.popupShown());
}

TEST(TavoryManager, AFailedVideoShowsTheMessageAndGrantsNothing) {
    TavoryRun run(Ads(sdk::AdsAvailability::Always()));
    for (RewardedType type : kAllTypes) {
        // All purposes share one run, so the popup and the timer are put back on each pass.
        // Otherwise the first failure would satisfy the checks for the remaining ones.
        run.menus->CloseResultPopup();
        run.gm->firstClickTimer = 0;
        TavoryManager::actualRewarded() = type;
        TavoryManager::RewardedCallback(false);
        EXPECT_TRUE(run.popupShown()) << game::ToString(type);
        // The message tells the player that the video was not completed and that there is no
        // reward.
        EXPECT_EQ(run.menus->resultText->text(), "视频未完成,无奖励");
        // The click timer is set to 0.25 after a failure just as after a completed video.
        EXPECT_FLOAT_EQ(run.gm->firstClickTimer, 0.25f);
        EXPECT_EQ(run.gm->ballLevel, 0);
        EXPECT_FALSE(run.gm->massivMultiplier);
    }
    // The same through the SDK: the player closes the video.
    run.menus->CloseResultPopup();
    TavoryManager::RewardedVideo(RewardedType::AddBall);
    // One second into a five-second video, so the close cuts it short and the SDK reports a
    // failure.
    run.StepFor(1);
    run.sdk->CloseRewardedVideo();
    run.StepFor(0.1);
    EXPECT_TRUE(run.popupShown());
    EXPECT_EQ(run.gm->ballLevel, 0);
}

TEST(TavoryManager, ACompletedVideoGrantsItsPurposeAndReviveOrContinuousOnlyRearm) {
    struct Case {
        RewardedType type;
        int ballLevel;
        bool massive;
        // Each run starts at 0.1, so 1.0 means that the grant restored normal speed and 0.1 that
        // it left the speed alone.
        float timeScale;  // the freeze ends the slow motion
    };
    const Case cases[] = {
        {RewardedType::AddBall, 1, false, 0.1f},
        {RewardedType::MassiveMultiplier, 0, true, 0.1f},
        {RewardedType::Freeze, 0, false, 1.0f},
        {RewardedType::Revive, 0, false, 0.1f},
        {RewardedType::Continuous, 0, false, 0.1f},
    };
    for (const Case& c : cases) {
        // A new run for each case keeps an earlier grant, such as the raised ball level, from
        // showing up in the next one.
        TavoryRun run(Ads(sdk::AdsAvailability::Always()));
        run.scene->time().SetTimeScale(0.1f);
        TavoryManager::actualRewarded() = c.type;
        TavoryManager::RewardedCallback(true);
        const auto name = game::ToString(c.type);
        EXPECT_FLOAT_EQ(run.gm->firstClickTimer, 0.25f) << name;
        EXPECT_EQ(run.gm->ballLevel, c.ballLevel) << name;
        EXPECT_EQ(run.gm->massivMultiplier, c.massive) << name;
        EXPECT_FLOAT_EQ(run.scene->time().timeScale(), c.timeScale) << name;
        EXPECT_FALSE(run.popupShown()) << name;
    }
}

TEST(TavoryManager, PrivacyButtonFollowsTheSdkAnswerOnTheNextFrame) {
    for (bool applies : {true, false}) {
        sdk::SdkSettings settings;
        settings.privacyApplies = applies;
        TavoryRun run(settings);
        // The button starts in the opposite state to the coming answer, so reaching the right
        // state can be due to the answer alone.
        run.menus->privacyPolicyButton->SetActive(!applies);
        TavoryManager::NeedToShowPolicyButton();
        EXPECT_EQ(run.menus->privacyPolicyButton->activeSelf(), !applies)
            << "answered inside the call";
        run.scene->Step(kFrame);
        EXPECT_EQ(run.menus->privacyPolicyButton->activeSelf(), applies);
        // Asking twice must give the same state again. A handler that toggled the button would
        // turn it back here.
        TavoryManager::NeedToShowPolicyButton();  // the same handler again
        run.scene->Step(kFrame);
        EXPECT_EQ(run.menus->privacyPolicyButton->activeSelf(), applies);
    }
}

TEST(TavoryManager, InitialisationFollowsTheCrossPromoSetting) {
    for (bool crosspromo : {false, true}) {
        TavoryRun run(Ads(sdk::AdsAvailability::Always()));
        // The promotion is already visible, so with the setting off Initialisation must actively
        // hide it. Doing nothing would pass for true but fail for false.
        run.sdk->ShowCrossPromo();  // as an SDK might by default
        // The setting is static and is written after the run is built but before Initialisation,
        // which has to see this value.
        game::RemoteConfigLoader::RemoteSettings().crosspromo = crosspromo;
        run.gm->gameObject().AddComponent<TavoryManager>().Initialisation();
        EXPECT_EQ(run.sdk->crossPromoShown(), crosspromo);
    }
}

}  // namespace
