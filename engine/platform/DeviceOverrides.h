#pragma once
// Values that replace what the device reports, so a desktop run can pose as a low-end phone
// (automatic quality, memory budgets). Filled from a JSON file (`--device FILE.json`) and the
// `--device-*` command-line options; every field left empty keeps the detected value.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct DeviceOverrides {
    std::optional<int> ram;             // system memory, MB
    std::optional<int> cpus;            // logical processors
    std::optional<int> cpuMHz;          // processor frequency, MHz
    std::optional<int> vram;            // graphics memory, MB
    std::optional<bool> multithreaded;  // multithreaded rendering
    std::optional<int> shaderLevel;     // e.g. 35, 45, 50
    std::optional<std::string> model;   // device model / name

    bool empty() const;
    // Fields set in `other` replace ours (e.g. command-line options over the --device file).
    void MergeFrom(const DeviceOverrides& other);

    // Sets one field by its JSON name from text ("2048", "true"), as command-line options give
    // it. A bad value or an unknown field is logged and leaves the overrides unchanged.
    bool SetFromText(std::string_view field, std::string_view text);
};

// Reads overrides from JSON text: {"ram": 2048, "cpus": 4, "cpuMHz": 1800, "vram": 512,
// "multithreaded": false, "shaderLevel": 35, "model": "Budget Phone"}. Unknown members are
// ignored; a member of the wrong type or out of range is logged and skipped. Text that is not a
// JSON object is logged and gives no overrides. `source` names the data in log lines.
DeviceOverrides ParseDeviceOverrides(std::string_view jsonText, std::string_view source);

// The same from a file; a missing or unreadable file is logged and gives no overrides.
DeviceOverrides LoadDeviceOverrides(const std::string& path);

}  // namespace engine
