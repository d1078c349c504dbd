/*
 * Breaks UTF-8 text into lines to fit a width, measured by a function the caller gives. WrapText
 * splits at newlines, cuts each too-wide line into tokens and fills lines greedily; a token too
 * wide for a line of its own goes to BreakLongWord, which cuts between code points. Trailing
 * spaces and tabs are trimmed before measuring, so they never push a word to the next line.
 */
#include "engine/render/detail/TextWrap.h"

#include "engine/core/Utf8.h"

namespace engine::render_detail {

// Bad UTF-8 reads as U+FFFD. The loops here rely on the decoder moving i forward even then.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    char32_t c;
    return engine::DecodeUtf8(s, i, c) ? c : 0xFFFD;
}

// The first range also takes in kana and CJK punctuation such as the ideographic space U+3000, so
// lines may break around those.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    // Runs one step past the end to emit the last line, so empty text gives one empty line.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            std::string_view line = text.substr(start, i - start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            out.emplace_back(line);
            start = i + 1;
        }
    }
    return out;
}

namespace {

// Pieces that may not be split: a word with its trailing spaces, or one CJK character.
std::vector<std::string_view> Tokens(std::string_view line) {
    // "ab cd" gives "ab " and "cd"; leading spaces form a token of their own.
    std::vector<std::string_view> out;
    size_t i = 0, start = 0;
    bool inSpaces = false;
    while (i < line.size()) {
        size_t at = i;
        char32_t c = NextCodePoint(line, i);
        bool space = c == U' ' || c == U'\t';
        if (IsCjk(c)) {
            if (at > start) out.push_back(line.substr(start, at - start));
            // Keep trailing spaces with the character.
            size_t end = i;
            while (end < line.size() && line[end] == ' ') ++end;
            out.push_back(line.substr(at, end - at));
            start = i = end;
            inSpaces = false;
            continue;
        }
        if (inSpaces && !space) {
            out.push_back(line.substr(start, at - start));
            start = at;
        }
        inSpaces = space;
    }
    if (start < line.size()) out.push_back(line.substr(start));
    return out;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

void BreakLongWord(std::string_view word, float maxWidth, const MeasureFn& measure,
                   std::vector<std::string>& out, std::string& current) {
    size_t i = 0;
    while (i < word.size()) {
        size_t before = i;
        NextCodePoint(word, i);
        std::string candidate = current + std::string(word.substr(before, i - before));
        // An empty current takes the code point even if it is too wide, so each step makes
        // progress. With characters 1 wide and a limit of 4, "abcdefghij" emits "abcd" and "efgh"
        // and leaves "ij" in current for the next token to join.
        if (!current.empty() && measure(TrimRight(candidate)) > maxWidth) {
            out.emplace_back(TrimRight(current));
            current = std::string(word.substr(before, i - before));
        } else {
            current = std::move(candidate);
        }
    }
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, float maxWidth, const MeasureFn& measure) {
    std::vector<std::string> out;
    for (const std::string& line : SplitLines(text)) {
        // A limit that is zero, negative or NaN turns wrapping off; newlines still split.
        if (!(maxWidth > 0) || measure(TrimRight(line)) <= maxWidth) {
            out.emplace_back(TrimRight(line));
            continue;
        }
        std::string current;
        for (std::string_view token : Tokens(line)) {
            std::string candidate = current + std::string(token);
            if (measure(TrimRight(candidate)) <= maxWidth) {
                current = std::move(candidate);
                continue;
            }
            if (!current.empty()) {
                out.emplace_back(TrimRight(current));
                current.clear();
            }
            if (measure(TrimRight(token)) <= maxWidth) {
                current = std::string(token);
            } else {
                BreakLongWord(token, maxWidth, measure, out, current);
            }
        }
        out.emplace_back(TrimRight(current));
    }
    return out;
}

}  // namespace engine::render_detail
