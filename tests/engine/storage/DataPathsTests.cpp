/*
 * Checks the choice of the data folder and the program's own folder against temporary directories,
 * with a LogCapture around the calls that must either stay silent or log exactly one error.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/storage/DataPaths.h"
#include "support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

TEST(DataPaths, DataDirOverrideIsCreatedAndUsed) {
    cctest::TempDir dir;
    const fs::path wanted = dir.path() / "nested" / "data";
    LogCapture log;
    auto path = DataPaths::PersistentDataPath(wanted.string());
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, wanted);
    EXPECT_TRUE(fs::is_directory(wanted));
    EXPECT_TRUE(fs::is_empty(wanted));  // the write probe is cleaned up
    EXPECT_TRUE(log.entries().empty());
}

TEST(DataPaths, AnUnusableFolderIsAnErrorWithAClearLine) {
    cctest::TempDir dir;
    std::ofstream(dir.path() / "file") << "x";
    // A regular file can neither be the folder nor contain one, so both paths fail whatever the
    // user's permissions.
    for (const fs::path& bad : {dir.path() / "file", dir.path() / "file" / "sub"}) {
        LogCapture log;
        EXPECT_FALSE(DataPaths::PersistentDataPath(bad.string()).has_value()) << bad;
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
        const std::string prefix = "Cannot use data folder \"" + bad.string() + "\": ";
        EXPECT_EQ(log.entries()[0].message.rfind(prefix, 0), 0u) << log.entries()[0].message;
    }
}

TEST(DataPaths, DefaultIsThePerUserPrefFolder) {
    cctest::TempDir dir;
    ASSERT_EQ(setenv("XDG_DATA_HOME", dir.str().c_str(), 1), 0);
    auto path = DataPaths::PersistentDataPath();
    // Unset before the assertions, so a failing one cannot leave the temporary path to later
    // tests.
    unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, dir.path() / "Tavory" / "CannonClash");
    EXPECT_TRUE(fs::is_directory(*path));
}

TEST(DataPaths, ExecutableFolderHoldsTheTestProgram) {
    // Both sides are made canonical, so links or a trailing slash cannot make equal folders
    // differ.
    fs::path exe = fs::canonical("/proc/self/exe");
    EXPECT_EQ(fs::canonical(DataPaths::ExecutableFolder()), exe.parent_path());
}
