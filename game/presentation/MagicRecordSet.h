#pragma once
// The tween records of one MagicUIElement as designer data: a JSON asset under the resource
// folder "MagicUI" with the lists "showTweens", "hideTweens", "idleTweens" and "eventTweens".
// A record holds the fields of MagicDatas::TweenInfos under their own names; enums are written
// by name ("OutBack", "Yoyo", "Unactive") or number. Objects are named by paths from the
// element's object ("Panel/Title"; "" is the element itself):
//
//   {"showTweens": [{"Name": "Pop", "type": "Scale", "target": "",
//                    "scaleStart": [0, 0, 1], "scaleEnd": [1, 1, 1], "duration": 0.3,
//                    "easeType": "OutBack", "useTimescale": false, "startEffect": "Active",
//                    "launchCategorieTarget": ["Idle"], "launchCategorieID": [0]}]}
//
// Bad values are logged with the asset and record and replaced by safe ones: a wrong type or
// unknown name keeps the default, a negative or non-finite duration or delay becomes 0, an
// alpha outside [0, 1] is clamped, a loop count below -1 plays once, pair lists of different
// lengths are cut to the shorter, unknown members are reported.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "game/presentation/MagicDatas.h"

namespace engine {
class Resources;
}

namespace game {

struct MagicRecordData {
    // Object references are empty here; MagicUIElement::SetRecords resolves the paths.
    MagicDatas::TweenInfos infos;
    std::string target;  // the rect's object
    std::optional<std::string> image, text, textMesh;
    // Start and end values the data left out: SetRecords takes them from the target.
    std::optional<engine::Vector3> moveStart, moveEnd, rotationStart, rotationEnd, scaleStart,
        scaleEnd;
    std::optional<float> fadeStart, fadeEnd;
};

struct MagicRecordSet {
    static constexpr std::string_view kFolder = "MagicUI";

    // Indexed by MagicCategorie.
    std::array<std::vector<MagicRecordData>, kMagicCategorieCount> lists;

    std::vector<MagicRecordData>& List(MagicCategorie cat) {
        return lists[static_cast<size_t>(cat)];
    }
    const std::vector<MagicRecordData>& List(MagicCategorie cat) const {
        return lists[static_cast<size_t>(cat)];
    }

    // `asset` names the data in log lines. A root that is not an object gives empty lists.
    static MagicRecordSet Read(const nlohmann::json& json, const std::string& asset);
    // "MagicUI/<name>"; a missing or malformed asset gives empty lists (logged).
    static MagicRecordSet Load(const engine::Resources& resources, std::string_view name);
};

}  // namespace game
