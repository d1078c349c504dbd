/*
 * Checks that ReadFileText returns a file's whole text when it fits the bound, and otherwise gives
 * a false result with the reason in the error string.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/FileText.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

TEST(FileText, ReadsWholeFilesWithinTheBoundAndRefusesTheRest) {
    cctest::TempDir dir;
    // The unnamed stream closes at the end of this statement, so all ten bytes are on disk before
    // the first read.
    std::ofstream(dir.path() / "ten.txt") << "0123456789";
    fs::create_symlink(dir.path() / "ten.txt", dir.path() / "link.txt");
    std::string error;
    EXPECT_EQ(engine::ReadFileText(dir.path() / "ten.txt", 10, error), "0123456789");
    EXPECT_EQ(engine::ReadFileText(dir.path() / "link.txt", 10, error), "0123456789");
    struct Case {
        const char* name;
        size_t bound;
        engine::Links links;
        const char* why;
    };
    // The bound is inclusive: ten bytes pass at 10 above and fail here at 9.
    const Case cases[] = {{"ten.txt", 9, engine::Links::Follow, "over the 9 a file may have"},
                          {"link.txt", 10, engine::Links::Refuse, "is a link; refused"},
                          {"none.txt", 10, engine::Links::Follow, "No such file"},
                          {".", 10, engine::Links::Follow, "not a regular file"}};
    for (const Case& c : cases) {
        // Cleared so that an earlier case's message cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(engine::ReadFileText(dir.path() / c.name, c.bound, error, c.links)) << c.name;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}
