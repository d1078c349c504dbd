/*
 * Expands a format in one pass from left to right. Run copies plain text, turns doubled braces
 * into single ones and hands every other '{' to Item, which reads the index, width and format and
 * appends the padded argument. A failure stores its reason through Problem, and Fail turns it into
 * nullopt, dropping the text built so far. Position and output are members and Run moves the
 * output away, so a Parser serves one run.
 */
#include "game/presentation/CompositeFormat.h"

#include <cctype>

namespace game {

namespace {

// Indices and widths past this are refused, as a typo rather than a layout.
constexpr long kMaxNumber = 1'000'000;

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte accented letter
// counts as one.
size_t CodePoints(std::string_view text) {
    size_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Keeps views of the format and the arguments, not copies, so both must outlive it.
class Parser {
public:
    Parser(std::string_view format, std::span<const std::string> args)
        : m_format(format), m_args(args) {}

    std::optional<std::string> Run(std::string* error) {
        while (m_pos < m_format.size()) {
            const char c = m_format[m_pos++];
            if (c == '}') {
                // Take does not advance on a mismatch, so m_pos - 1 is still the offset of the
                // lone brace.
                if (!Take('}'))
                    return Fail("a lone '}' at offset " + std::to_string(m_pos - 1), error);
                m_out += '}';
            } else if (c != '{') {
                m_out += c;
            } else if (Take('{')) {
                m_out += '{';
            } else if (!Item()) {
                return Fail(m_problem, error);
            }
        }
        return std::move(m_out);
    }

private:
    // After '{': index [, alignment] [: format] '}'.
    bool Item() {
        // The '{' is already consumed, so this is its own offset, the one error messages give.
        const size_t start = m_pos - 1;
        long index = 0;
        if (!Number(index)) return Problem("no argument index", start);
        SkipSpaces();
        long width = 0;
        bool left = false;
        if (Take(',')) {
            SkipSpaces();
            left = Take('-');
            if (!Number(width)) return Problem("no alignment width", start);
            SkipSpaces();
        }
        if (Take(':')) {
            while (m_pos < m_format.size() && m_format[m_pos] != '}') {
                if (m_format[m_pos] == '{') return Problem("a '{' inside a format", start);
                ++m_pos;
            }
        }
        if (!Take('}')) return Problem("an unclosed '{'", start);
        // Tested after the syntax, so a malformed item is reported as such even when its index is
        // also too large.
        if (index >= static_cast<long>(m_args.size())) {
            return Problem(
                "argument {" + std::to_string(index) + "} of " + std::to_string(m_args.size()),
                start);
        }
        const std::string& arg = m_args[static_cast<size_t>(index)];
        const size_t length = CodePoints(arg);
        const size_t w = static_cast<size_t>(width);
        // Compared before subtracting because the sizes are unsigned. A longer argument is kept
        // whole: width 6 pads "abc" with three spaces and adds none to "abcdefgh".
        const size_t pad = w > length ? w - length : 0;
        if (!left) m_out.append(pad, ' ');
        m_out += arg;
        if (left) m_out.append(pad, ' ');
        return true;
    }

    // Fails without at least one digit. The limit is tested after each digit, so the value never
    // passes 9,999,999 and cannot overflow a 32-bit long.
    bool Number(long& out) {
        const size_t start = m_pos;
        out = 0;
        while (m_pos < m_format.size() &&
               std::isdigit(static_cast<unsigned char>(m_format[m_pos]))) {
            out = out * 10 + (m_format[m_pos++] - '0');
            if (out >= kMaxNumber) return false;
        }
        return m_pos > start;
    }
    void SkipSpaces() {
        while (m_pos < m_format.size() && m_format[m_pos] == ' ') ++m_pos;
    }
    bool Take(char c) {
        if (m_pos >= m_format.size() || m_format[m_pos] != c) return false;
        ++m_pos;
        return true;
    }
    // Returns false so that Item can record the reason and leave in one statement.
    bool Problem(std::string what, size_t at) {
        m_problem = std::move(what) + " at offset " + std::to_string(at);
        return false;
    }
    std::optional<std::string> Fail(const std::string& what, std::string* error) {
        if (error) *error = what;
        return std::nullopt;
    }

    std::string_view m_format;
    std::span<const std::string> m_args;
    size_t m_pos = 0;
    std::string m_out;
    std::string m_problem;
};

}  // namespace

std::optional<std::string> FormatComposite(std::string_view format,
                                           std::span<const std::string> args, std::string* error) {
    return Parser(format, args).Run(error);
}

}  // namespace game
