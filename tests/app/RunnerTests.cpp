/*
 * Tests the outer layer of the app: the headless run loop, the guard around a run and the
 * command-line parser. The first two attach a Notices component that writes the application
 * notices into a vector of the test, so that their order can be compared as one list. The parser
 * tests go through Parse, which builds an argv from plain strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppOptions.h"
#include "GuardedRun.h"
#include "HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace {
// `log` must be set before the first notice arrives, since the handlers dereference it unchecked.
struct Notices : engine::Behaviour {
    std::vector<std::string>* log = nullptr;
    void OnApplicationFocus(bool f) override { log->push_back(f ? "focus" : "focus lost"); }
    void OnApplicationPause(bool p) override { log->push_back(p ? "pause" : "resume"); }
    void OnApplicationQuit() override { log->push_back("quit"); }
};

app::ParseResult Parse(std::vector<std::string> args) {
    // The program name takes the place of argv[0], so the tests list only the options.
    args.insert(args.begin(), "cannon-clash");
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, so that vector must not change after this
    // loop. They end with this call.
    for (auto& a : args) argv.push_back(a.data());
    return app::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}
}  // namespace

TEST(HeadlessRunner, RunsTheFramesThenSendsFocusPauseQuitInOrder) {
    // Declared before the scene so that it outlives the component that points to it.
    std::vector<std::string> log;
    engine::Scene scene;
    scene.CreateGameObject("n").AddComponent<Notices>().log = &log;
    app::AppOptions options;
    options.headless = true;
    options.frames = 10;
    EXPECT_EQ(app::RunHeadless(scene, options), 0);
    // The closing notices add no frame of their own to the ten.
    EXPECT_EQ(scene.time().frameCount(), 10);
    EXPECT_EQ(log, (std::vector<std::string>{"focus lost", "pause", "quit"}));
}

TEST(GuardedRun, AnEscapingExceptionIsReportedAndTheSceneSavesAsOnQuit) {
    std::vector<std::string> notices;
    engine::Scene scene;
    scene.CreateGameObject("n").AddComponent<Notices>().log = &notices;
    scene.Step(1.0f / 60.0f);
    // A normal return passes its code through and sends no notices. This has to come before the
    // throwing run, because `notices` is not cleared in between.
    EXPECT_EQ(app::RunGuarded(scene, [] { return 3; }), 3);
    EXPECT_TRUE(notices.empty());
    engine::LogCapture log;
    // The return type is spelled out because a body that only throws would be deduced as void.
    EXPECT_EQ(app::RunGuarded(scene, []() -> int { throw std::runtime_error("boom"); }),
              app::kExitUnexpected);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "stopped by an unexpected error (boom); saving progress and exiting"));
    EXPECT_EQ(notices, (std::vector<std::string>{"focus lost", "pause", "quit"}));
}

TEST(CommandLine, OptionsAndErrors) {
    auto ok = Parse({"--headless", "--frames", "7", "--seed", "99", "--data-dir", "/tmp/x"});
    // ASSERT stops the test here, before an empty optional is dereferenced below.
    ASSERT_TRUE(ok.options);
    EXPECT_TRUE(ok.options->headless);
    EXPECT_EQ(ok.options->frames, 7);
    EXPECT_EQ(ok.options->seed, 99u);
    EXPECT_EQ(ok.options->dataDir, "/tmp/x");

    auto device =
        Parse({"--device-ram", "1024", "--device-multithreaded", "false", "--lang", "ja"});
    ASSERT_TRUE(device.options);
    EXPECT_EQ(device.options->lang, "ja");
    // The fields are kept as text in the order given, without their prefix: "--device-ram 1024"
    // becomes {"ram", "1024"}.
    EXPECT_EQ(device.options->deviceFields, (std::vector<std::pair<std::string, std::string>>{
                                                {"ram", "1024"}, {"multithreaded", "false"}}));

    auto novice = Parse({"--simulate", "3", "--bot", "novice", "--debug-keys"});
    ASSERT_TRUE(novice.options);
    EXPECT_EQ(novice.options->bot, "novice");
    EXPECT_TRUE(novice.options->debugKeys);

    // A screenshot waits longer by default when a screen has to open first.
    for (const auto& [args, frames] : std::vector<std::pair<std::vector<std::string>, int>>{
             {{"--screenshot", "a.png"}, 60},
             {{"--screenshot", "a.png", "--show-screen", "shop"}, 240},
             {{"--screenshot", "a.png", "--show-screen", "shop", "--frames", "9"}, 9}}) {
        // The last row shows that an explicit --frames wins over both defaults.
        auto shot = Parse(args);
        ASSERT_TRUE(shot.options);
        EXPECT_EQ(shot.options->frames, frames);
    }

    auto noSeed = Parse({});
    ASSERT_TRUE(noSeed.options);
    // A missing seed stays distinct from a seed of 0.
    EXPECT_FALSE(noSeed.options->seed.has_value());

    // An unknown option, a negative count, text where a number belongs, a zero CPU count and an
    // unknown bot all end the same way: no options, exit code 2 and a pointer to --help on stderr.
    for (auto bad : std::vector<std::vector<std::string>>{{"--bogus"},
                                                          {"--frames", "-3"},
                                                          {"--seed", "abc"},
                                                          {"--device-ram", "lots"},
                                                          {"--device-cpus", "0"},
                                                          {"--bot", "pro"}}) {
        testing::internal::CaptureStderr();
        auto r = Parse(bad);
        // Fetching the text also ends the capture, which must happen before the next row starts
        // another.
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(r.options) << bad[0];
        EXPECT_EQ(r.exitCode, 2) << bad[0];
        EXPECT_NE(err.find("--help"), std::string::npos);
    }
}
