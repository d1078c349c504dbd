// The engine's one UTF-8 decoder: what it accepts, what it refuses, and how far it moves.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Utf8.h"

using namespace engine;

// On malformed input the position still moves by one byte, so a loop over damaged text always ends
// and can pick up at the next good character.
TEST(Utf8, DecodesValidSequencesAndRefusesMalformedOnesOneByteAtATime) {
    const struct {
        const char* what;
        std::string bytes;
        bool valid;
        char32_t cp;     // when valid
        size_t advance;  // bytes consumed
    } cases[] = {
        {"ASCII", "A", true, U'A', 1},
        {"two bytes", "\xC3\xA9", true, U'\u00E9', 2},
        {"three bytes", "\xE6\x9D\xB1", true, U'\u6771', 3},
        {"four bytes", "\xF0\x9F\x98\x80", true, U'\U0001F600', 4},
        {"overlong slash", "\xC0\xAF", false, 0, 1},
        {"overlong three-byte", "\xE0\x80\xAF", false, 0, 1},
        {"surrogate", "\xED\xA0\x80", false, 0, 1},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, 0, 1},
        {"truncated", "\xE6\x9D", false, 0, 1},
        {"stray continuation", "\x80", false, 0, 1},
        {"bad continuation", "\xC3\x28", false, 0, 1},
    };
    for (const auto& c : cases) {
        size_t pos = 0;
        char32_t cp = 0;
        // For refused input the code point is left unchecked; a caller should look at the result
        // first.
        EXPECT_EQ(DecodeUtf8(c.bytes, pos, cp), c.valid) << c.what;
        EXPECT_EQ(pos, c.advance) << c.what;
        if (c.valid) {
            EXPECT_EQ(cp, c.cp) << c.what;
            std::string again;
            AppendUtf8(again, cp);
            EXPECT_EQ(again, c.bytes) << c.what << " encodes back";
        }
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.what;
        // Here a malformed sequence has length 0, although the decoder steps over 1 byte of it.
        // For "\xE6\x9D" that means length 0 but an advance to "\x9D", which is then a stray
        // continuation byte.
        EXPECT_EQ(Utf8SequenceLength(c.bytes, 0), c.valid ? c.advance : 0u) << c.what;
    }
}
