// nrbf-tool: looks into and writes the game's MS-NRBF files.
//
//   nrbf-tool dump FILE                       the decoded graph as JSON on stdout
//   nrbf-tool encode JSON OUT                 that JSON shape written back as MS-NRBF
//   nrbf-tool pref-set DIR KEY TYPE VALUE     a binary preference file in data folder DIR
//   nrbf-tool pref-get DIR KEY                prints "TYPE VALUE"
//
// TYPE is int, bool, float, double or string. Exit codes: 0 done, 1 the data or a file was bad
// (one line on stderr says why), 2 usage error.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/serial/NrbfJson.h"
#include "engine/serial/NrbfReader.h"
#include "engine/serial/NrbfWriter.h"
#include "game/framework/AtomicFile.h"
#include "game/framework/BinaryPrefs.h"
#include "game/framework/RecordTypes.h"

namespace {

using Tavory::Data::AtomicFile;
using Tavory::Data::BinaryPrefs;
using Tavory::Data::BinaryPrefValue;

// 268,435,456 bytes, the limit handed to AtomicFile::Read for the inputs of dump and encode.
constexpr size_t kMaxInputBytes = size_t{256} << 20;

constexpr const char* kUsage =
    "usage: nrbf-tool dump FILE\n"
    "       nrbf-tool encode JSON OUT\n"
    "       nrbf-tool pref-set DIR KEY TYPE VALUE   (TYPE: int, bool, float, double, string)\n"
    "       nrbf-tool pref-get DIR KEY\n";

// Returns the exit code for usage errors, so callers can end with `return Usage(...)`. A null
// `problem` prints the usage text alone.
int Usage(const char* problem) {
    if (problem) std::fprintf(stderr, "nrbf-tool: %s\n", problem);
    std::fputs(kUsage, stderr);
    return 2;
}

// Returns the exit code for bad data; `subject` is the file that the message is about.
int Failure(const std::string& subject, const std::string& message) {
    std::fprintf(stderr, "nrbf-tool: %s: %s\n", subject.c_str(), message.c_str());
    return 1;
}

// Reads, decodes and converts before printing anything, so a file that fails at one of these
// stages leaves stdout empty.
int Dump(const std::string& file) {
    std::string error;
    auto bytes = AtomicFile::Read(file, kMaxInputBytes, error);
    if (!bytes) return Failure(file, error);
    auto graph = engine::NrbfReader::Read(*bytes, Tavory::Data::RecordTypes::Table());
    if (!graph) return Failure(file, graph.error());
    auto json = engine::NrbfJson::ToJson(*graph);
    if (!json) return Failure(file, json.error());
    std::fputs(engine::NrbfJson::Print(*json).c_str(), stdout);
    return 0;
}

// OUT is written last, once the JSON has been parsed, turned into a graph and serialized, so bad
// input never touches an existing OUT. Failures up to then name the input, and only the write
// names the output.
int Encode(const std::string& input, const std::string& output) {
    std::string error;
    auto text = AtomicFile::Read(input, kMaxInputBytes, error);
    if (!text) return Failure(input, error);
    // With exceptions turned off, a syntax error comes back as a discarded value. ordered_json
    // keeps the members in the order of the text.
    auto doc = nlohmann::ordered_json::parse(text->begin(), text->end(), nullptr, false);
    if (doc.is_discarded()) return Failure(input, "not valid JSON");
    auto graph = engine::NrbfJson::FromJson(doc, Tavory::Data::RecordTypes::Table());
    if (!graph) return Failure(input, graph.error());
    auto bytes = engine::NrbfWriter::Write(*graph);
    if (!bytes) return Failure(input, bytes.error());
    if (!AtomicFile::Write(output, *bytes, error)) return Failure(output, error);
    return 0;
}

// Accepts the text only if all of it is one number in range: "12x" stops early at the x, and
// 2147483648 overflows an int32_t, so both give nullopt, as does empty text.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Takes the same three special spellings that FloatText prints, so a value shown by pref-get can
// be passed back to pref-set.
template <class T>
std::optional<T> ParseFloat(std::string_view text) {
    if (text == "NaN") return std::numeric_limits<T>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<T>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<T>::infinity();
    return ParseNumber<T>(text);
}

// The type word alone picks the alternative that is stored: "1" becomes an int32_t for int, a
// float for float and the text "1" for string, and is refused for bool. An unknown type and
// unfitting text both end in nullopt.
std::optional<BinaryPrefValue> ParseValue(std::string_view type, std::string_view text) {
    if (type == "int") {
        if (auto v = ParseNumber<int32_t>(text)) return BinaryPrefValue(*v);
    } else if (type == "bool") {
        if (text == "true" || text == "false") return BinaryPrefValue(text == "true");
    } else if (type == "float") {
        if (auto v = ParseFloat<float>(text)) return BinaryPrefValue(*v);
    } else if (type == "double") {
        if (auto v = ParseFloat<double>(text)) return BinaryPrefValue(*v);
    } else if (type == "string") {
        return BinaryPrefValue(std::string(text));
    }
    return std::nullopt;
}

// to_chars without a precision gives the shortest text that reads back as the same T, so a float
// 0.1 prints as 0.1 and not with the extra digits of its double value. That is why T must stay the
// stored type.
template <class T>
std::string FloatText(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    // to_chars writes no terminating zero, so the end comes from result.ptr.
    return std::string(buffer, result.ptr);
}

std::string ValueText(const BinaryPrefValue& value) {
    if (const auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
    if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (const auto* f = std::get_if<float>(&value)) return FloatText(*f);
    if (const auto* d = std::get_if<double>(&value)) return FloatText(*d);
    // std::get throws if the value holds something else, so a new alternative in BinaryPrefValue
    // needs its own line above.
    return std::get<std::string>(value);
}

// Preference calls report through the engine log; any error there fails the command.
int g_errors = 0;

// Prints entries of every level but counts only errors, so a warning does not make pref-set fail.
void LogToStderr(const engine::LogEntry& entry) {
    if (entry.level == engine::LogLevel::Error) ++g_errors;
    std::fprintf(stderr, "nrbf-tool: %s\n", entry.message.c_str());
}

// The value is parsed before the data folder is set, so a bad one is a usage error with exit code
// 2 and stores nothing. Whether storing worked is read from g_errors, which the log sink raises.
int PrefSet(const std::string& dir, const std::string& key, const std::string& type,
            const std::string& text) {
    auto value = ParseValue(type, text);
    if (!value) return Usage(("not a value of type " + type + ": " + text).c_str());
    BinaryPrefs::SetPersistentDataPath(dir);
    BinaryPrefs::SetObject(key, *value);
    return g_errors ? 1 : 0;
}

// Success depends on a value coming back, not on g_errors as in PrefSet.
int PrefGet(const std::string& dir, const std::string& key) {
    BinaryPrefs::SetPersistentDataPath(dir);
    auto value = BinaryPrefs::GetObject(key);
    if (!value) return 1;  // the log said why
    std::printf("%s %s\n", Tavory::Data::BinaryUtility::TypeName(*value),
                ValueText(*value).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Must be in place before a command runs, or errors logged by the preference calls would not
    // be counted.
    engine::Log::SetSink(LogToStderr);
    if (args.empty()) return Usage(nullptr);
    const std::string& command = args[0];
    if (command == "-h" || command == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Cannot wrap below zero, because empty arguments have already returned.
    const size_t operands = args.size() - 1;
    if (command == "dump" && operands == 1) return Dump(args[1]);
    if (command == "encode" && operands == 2) return Encode(args[1], args[2]);
    if (command == "pref-set" && operands == 4) return PrefSet(args[1], args[2], args[3], args[4]);
    if (command == "pref-get" && operands == 2) return PrefGet(args[1], args[2]);
    // Reached when no command matched together with its operand count; this tells a known command
    // with the wrong count from an unknown word.
    bool known =
        command == "dump" || command == "encode" || command == "pref-set" || command == "pref-get";
    return Usage(known ? "wrong number of arguments" : ("unknown command: " + command).c_str());
}
