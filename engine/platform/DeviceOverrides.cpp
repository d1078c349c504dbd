/*
 * Builds sets of optional device values from a JSON file, JSON text or single text values, and
 * lays one set over another. LoadDeviceOverrides reads the file and hands its text to
 * ParseDeviceOverrides, which starts from an empty set and fills in the members that pass their
 * checks. SetFromText does the same for one field at a time, and both reach the integer fields by
 * name through IntField. A bad value is logged and its field stays as it was, so one wrong member
 * does not cost the others.
 */
#include "engine/platform/DeviceOverrides.h"

#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/FileText.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// A name listed here must also be known to IntField, because ParseDeviceOverrides dereferences the
// result without a null check.
constexpr const char* kIntFields[] = {"ram", "cpus", "cpuMHz", "vram", "shaderLevel"};

// The pointer leads into `o` itself, so it is good only while that object lives. A null result
// tells SetFromText to go on to the non-integer fields.
std::optional<int>* IntField(DeviceOverrides& o, std::string_view name) {
    if (name == "ram") return &o.ram;
    if (name == "cpus") return &o.cpus;
    if (name == "cpuMHz") return &o.cpuMHz;
    if (name == "vram") return &o.vram;
    if (name == "shaderLevel") return &o.shaderLevel;
    return nullptr;
}

void WarnSkipped(std::string_view source, std::string_view field, std::string_view expected,
                 std::string_view got) {
    Log::Warning(fmt::format("Device overrides ({}): '{}' should be {}, got {}; skipped", source,
                             field, expected, got));
}

void ReadInt(const nlohmann::json& root, std::string_view source, std::string_view name,
             std::optional<int>& out) {
    auto it = root.find(name);
    if (it == root.end()) return;
    const auto& v = *it;
    // The test is on the JSON type, not the value: 2048.0 parses as floating point and is refused
    // although it is whole.
    if (!v.is_number_integer()) {
        WarnSkipped(source, name, "a positive integer", v.is_number() ? v.dump() : v.type_name());
        return;
    }
    // Unsigned values above INT64_MAX read back negative here, and are refused with the rest.
    int64_t n = v.get<int64_t>();
    // The range is checked in 64 bits before the narrowing cast. 3000000000 fits int64_t but not
    // int, so it is refused here instead of wrapping.
    if (n <= 0 || n > std::numeric_limits<int>::max()) {
        WarnSkipped(source, name, "a positive integer", v.dump());
        return;
    }
    out = static_cast<int>(n);
}

// Matching is case-sensitive: "on" gives true, "On" gives nullopt.
std::optional<bool> ParseBool(std::string_view t) {
    if (t == "true" || t == "1" || t == "yes" || t == "on") return true;
    if (t == "false" || t == "0" || t == "no" || t == "off") return false;
    return std::nullopt;
}

}  // namespace

bool DeviceOverrides::empty() const {
    return !ram && !cpus && !cpuMHz && !vram && !multithreaded && !shaderLevel && !model;
}

// A field unset in `other` does not clear ours: {ram 2048, cpus 4} merged with {ram 1024} gives
// {ram 1024, cpus 4}.
void DeviceOverrides::MergeFrom(const DeviceOverrides& other) {
    if (other.ram) ram = other.ram;
    if (other.cpus) cpus = other.cpus;
    if (other.cpuMHz) cpuMHz = other.cpuMHz;
    if (other.vram) vram = other.vram;
    if (other.multithreaded) multithreaded = other.multithreaded;
    if (other.shaderLevel) shaderLevel = other.shaderLevel;
    if (other.model) model = other.model;
}

bool DeviceOverrides::SetFromText(std::string_view field, std::string_view text) {
    if (auto* slot = IntField(*this, field)) {
        int n = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        // from_chars stops at the first character that does not fit, so the end check is what
        // refuses "2048MB". An overflowing number is caught by `ec`, and a leading space or plus
        // sign is not accepted.
        if (ec != std::errc() || end != text.data() + text.size() || n <= 0) {
            Log::Warning(
                fmt::format("Device override '{}' should be a positive integer, got '{}'; "
                            "ignored",
                            field, text));
            return false;
        }
        *slot = n;
        return true;
    }
    if (field == "multithreaded") {
        auto b = ParseBool(text);
        if (!b) {
            Log::Warning(
                fmt::format("Device override 'multithreaded' should be true or false, "
                            "got '{}'; ignored",
                            text));
            return false;
        }
        multithreaded = *b;
        return true;
    }
    if (field == "model") {
        if (text.empty()) {
            Log::Warning("Device override 'model' should not be empty; ignored");
            return false;
        }
        model = std::string(text);
        return true;
    }
    Log::Warning(fmt::format("Unknown device override '{}'; ignored", field));
    return false;
}

DeviceOverrides ParseDeviceOverrides(std::string_view jsonText, std::string_view source) {
    DeviceOverrides out;
    // With exceptions off, a syntax error comes back as a discarded value, which has to be tested
    // before the root is used.
    auto root = nlohmann::json::parse(jsonText, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        Log::Warning(fmt::format(
            "Device overrides ({}): not valid JSON; using the detected device values", source));
        return out;
    }
    if (!root.is_object()) {
        Log::Warning(fmt::format(
            "Device overrides ({}): expected a JSON object; using the detected device values",
            source));
        return out;
    }
    for (const char* name : kIntFields) ReadInt(root, source, name, *IntField(out, name));
    if (auto it = root.find("multithreaded"); it != root.end()) {
        if (it->is_boolean())
            out.multithreaded = it->get<bool>();
        else
            WarnSkipped(source, "multithreaded", "true or false", it->type_name());
    }
    if (auto it = root.find("model"); it != root.end()) {
        // The type test must come first, since get_ref throws when the value is not a string.
        if (it->is_string() && !it->get_ref<const std::string&>().empty())
            out.model = it->get<std::string>();
        else
            WarnSkipped(source, "model", "a non-empty string",
                        it->is_string() ? "an empty string" : it->type_name());
    }
    return out;
}

DeviceOverrides LoadDeviceOverrides(const std::string& path) {
    std::string error;
    auto text = ReadFileText(path, kMaxDataFileBytes, error);
    if (!text) {
        Log::Warning(
            fmt::format("Device overrides: cannot read '{}' ({}); using the detected device values",
                        path, error));
        return {};
    }
    return ParseDeviceOverrides(*text, path);
}

}  // namespace engine
