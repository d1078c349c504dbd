/*
 * Checks how detected device values and overrides combine, and how overrides are read from JSON,
 * from files and from single name and value texts. DeviceInfo keeps the detected profile beside
 * the effective one, so overrides can be taken off again. A bad override value leaves its field
 * unset and logs a warning, so both the result and the log are checked.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/DeviceInfo.h"
#include "support/TempDir.h"

namespace {

using engine::DeviceInfo;
using engine::DeviceOverrides;
using engine::DeviceProfile;
using engine::LogCapture;
using engine::LogLevel;

// A fixed profile, so the override tests do not depend on the machine. The values are positional:
// memory in MB, processor count, MHz, graphics memory in MB, multithreading, shader level, model.
// Reordering the numeric fields of DeviceProfile would still compile and mix them up.
DeviceProfile Phone() {
    return {3072, 8, 2400, 768, true, 45, "Test Phone"};
}

TEST(DeviceInfo, DetectsPlausibleValuesOfThisMachine) {
    DeviceProfile s = DeviceInfo::Detect();
    EXPECT_GT(s.systemMemoryMB, 64);
    EXPECT_GE(s.processorCount, 1);
    EXPECT_GT(s.processorFrequencyMHz, 100);
    EXPECT_GE(s.graphicsMemoryMB, 256);
    EXPECT_GT(s.shaderLevel, 0);
    EXPECT_FALSE(s.model.empty());
}

TEST(DeviceInfo, OverridesReplaceOnlyTheirFields) {
    DeviceInfo info(Phone());
    DeviceOverrides o;
    o.ram = 1024;
    o.multithreaded = false;
    o.model = "Budget";
    info.SetOverrides(o);

    EXPECT_EQ(info.systemMemorySize(), 1024);
    EXPECT_FALSE(info.graphicsMultiThreaded());
    EXPECT_EQ(info.deviceModel(), "Budget");
    EXPECT_EQ(info.processorCount(), 8);
    EXPECT_EQ(info.processorFrequency(), 2400);
    EXPECT_EQ(info.graphicsMemorySize(), 768);
    EXPECT_EQ(info.graphicsShaderLevel(), 45);
    EXPECT_EQ(info.effective().systemMemoryMB, 1024);
    EXPECT_EQ(info.detected().systemMemoryMB, 3072);

    // A new set replaces the earlier one instead of adding to it, so an empty set brings 3072
    // back.
    info.SetOverrides({});
    EXPECT_EQ(info.systemMemorySize(), 3072);
}

TEST(DeviceInfo, LastFrameDurationRefusesNonsense) {
    DeviceInfo info(Phone());
    info.SetLastFrameSeconds(0.02f);
    EXPECT_FLOAT_EQ(info.lastFrameSeconds(), 0.02f);
    // A refused value resets the duration to 0 instead of keeping the earlier 0.02.
    info.SetLastFrameSeconds(-1.0f);
    EXPECT_EQ(info.lastFrameSeconds(), 0.0f);
    // NaN is neither below nor above zero, so a plain test for negative values would let it
    // through.
    info.SetLastFrameSeconds(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(info.lastFrameSeconds(), 0.0f);
}

TEST(DeviceOverrides, ReadsEveryFieldFromJson) {
    LogCapture log;
    auto o = engine::ParseDeviceOverrides(
        R"({"ram": 2048, "cpus": 4, "cpuMHz": 1800, "vram": 512, "multithreaded": true,
            "shaderLevel": 35, "model": "Budget Phone", "battery": "ignored"})",
        "test");
    EXPECT_EQ(o.ram, 2048);
    EXPECT_EQ(o.cpus, 4);
    EXPECT_EQ(o.cpuMHz, 1800);
    EXPECT_EQ(o.vram, 512);
    EXPECT_EQ(o.multithreaded, true);
    EXPECT_EQ(o.shaderLevel, 35);
    EXPECT_EQ(o.model, "Budget Phone");
    EXPECT_TRUE(log.entries().empty()) << "unknown members are ignored silently";
}

TEST(DeviceOverrides, WrongTypesAreLoggedAndSkipped) {
    LogCapture log;
    // The vram number does not fit in 32 bits. Cut to its low 32 bits it would be 1215752191,
    // which is positive and would look valid, so a check for the sign alone is not enough.
    auto o = engine::ParseDeviceOverrides(
        R"({"ram": "2048", "cpus": 4.5, "cpuMHz": -3, "vram": 99999999999,
            "multithreaded": "yes", "shaderLevel": 45, "model": 7})",
        "phone.json");
    EXPECT_FALSE(o.ram);
    EXPECT_FALSE(o.cpus);
    EXPECT_FALSE(o.cpuMHz);
    EXPECT_FALSE(o.vram);
    EXPECT_FALSE(o.multithreaded);
    EXPECT_FALSE(o.model);
    EXPECT_EQ(o.shaderLevel, 45) << "good fields beside bad ones still count";
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Device overrides (phone.json): 'ram' should be a positive integer, "
                             "got string; skipped"));
    EXPECT_TRUE(log.Contains("'cpus' should be a positive integer, got 4.5"));
    EXPECT_TRUE(log.Contains("'cpuMHz' should be a positive integer, got -3"));
    EXPECT_TRUE(log.Contains("'vram' should be a positive integer"));
    EXPECT_TRUE(log.Contains("'multithreaded' should be true or false, got string"));
    EXPECT_TRUE(log.Contains("'model' should be a non-empty string, got number"));
    EXPECT_EQ(log.entries().size(), 6u);
}

TEST(DeviceOverrides, BadFilesGiveNoOverridesAndOneClearLine) {
    cctest::TempDir dir;
    auto write = [&](const char* name, const char* text) {
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the path is used.
        std::ofstream(dir.path() / name) << text;
        return (dir.path() / name).string();
    };
    struct Case {
        std::string path;
        std::string expected;
    } cases[] = {
        {(dir.path() / "missing.json").string(), "cannot read"},
        {write("broken.json", "{\"ram\": 20"), "not valid JSON"},
        {write("list.json", "[1, 2]"), "expected a JSON object"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        auto o = engine::LoadDeviceOverrides(c.path);
        EXPECT_TRUE(o.empty()) << c.path;
        // This must stop the test on failure, since entries()[0] below needs an entry.
        ASSERT_EQ(log.entries().size(), 1u) << c.path;
        EXPECT_EQ(log.entries()[0].level, LogLevel::Warning);
        EXPECT_NE(log.entries()[0].message.find(c.expected), std::string::npos)
            << log.entries()[0].message;
        EXPECT_NE(log.entries()[0].message.find("using the detected device values"),
                  std::string::npos);
    }
    auto good = engine::LoadDeviceOverrides(write("good.json", R"({"cpus": 2})"));
    EXPECT_EQ(good.cpus, 2);
}

TEST(DeviceOverrides, CommandLineTextOverFileValues) {
    LogCapture log;
    DeviceOverrides file = engine::ParseDeviceOverrides(R"({"ram": 4096, "cpus": 8})", "file");
    DeviceOverrides cli;
    EXPECT_TRUE(cli.SetFromText("ram", "1024"));
    EXPECT_TRUE(cli.SetFromText("multithreaded", "false"));
    EXPECT_TRUE(cli.SetFromText("model", "Tiny"));
    EXPECT_FALSE(cli.SetFromText("cpus", "four"));
    EXPECT_FALSE(cli.SetFromText("cpuMHz", "0"));
    // A leading number is not enough: the whole text must be a number, or 512MB would pass as 512.
    EXPECT_FALSE(cli.SetFromText("vram", "512MB"));
    EXPECT_FALSE(cli.SetFromText("multithreaded", "maybe"));
    EXPECT_FALSE(cli.SetFromText("gpu", "x"));
    EXPECT_TRUE(log.Contains("Device override 'cpus' should be a positive integer, got 'four'"));
    EXPECT_TRUE(log.Contains("Unknown device override 'gpu'"));

    // Fields set in the argument win and unset ones leave the file's value: ram goes from 4096 to
    // 1024, while cpus stays 8 because the text 'four' was refused. A multithreaded value of false
    // counts as set and is carried over.
    file.MergeFrom(cli);
    EXPECT_EQ(file.ram, 1024);
    EXPECT_EQ(file.cpus, 8);
    EXPECT_EQ(file.multithreaded, false);
    EXPECT_EQ(file.model, "Tiny");
    EXPECT_FALSE(file.vram);
}

}  // namespace
