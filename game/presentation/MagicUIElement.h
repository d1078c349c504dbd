#pragma once
// Data-driven animation of a UI element: four lists of tween records (Show, Hide, Idle, Event)
// played whole or one record at a time. Records chain through their launch and kill lists, so
// small scripted sequences need no code. Tweens are found again only through their ids:
// "<List>_<element ID>_<index>", written by Initialisation (on first enable).
//
// Records come from the designer data (MagicRecordSet, bound with SetRecords) or are filled in
// by code. Main thread only.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/presentation/MagicDatas.h"

namespace engine {
class Tweens;
}

namespace game {

struct MagicRecordData;
struct MagicRecordSet;

class MagicUIElement : public engine::Behaviour {
public:
    using Categorie = MagicCategorie;
    using TweenInfos = MagicDatas::TweenInfos;

    MagicUIElement();

    // The component's instance number, set at creation (may be negative).
    int ID = 0;
    // Authoring aid: OnValuesEdited re-anchors the moves on the current layout.
    bool AutomaticChangeTween = false;
    bool DebugActivated = false;
    bool isInit = false;
    std::vector<TweenInfos> showTweens;
    std::vector<TweenInfos> hideTweens;
    std::vector<TweenInfos> idleTweens;
    std::vector<TweenInfos> eventTweens;
    // The record SetTweenData captures into.
    Categorie CategorieTarget = Categorie::Show;
    int targetTweenId = 0;

    // Each kills the running tweens of its list (completing them), then launches every record.
    void ShowAll() { PlayAll(Categorie::Show); }
    void HideAll() { PlayAll(Categorie::Hide); }
    void IdleAll() { PlayAll(Categorie::Idle); }
    void EventAll() { PlayAll(Categorie::Event); }

    // Hide, Idle and Event select their lists; any other value the Show list. An index outside
    // the list is logged and ignored.
    void LaunchSpecificTween(Categorie cat, int id);
    // Kills the tweens of id "<cat>_<ID>_<id>": completing them (end values, end effect,
    // chained launches), or only stopping them when that record loops for ever.
    void KillSpecificTween(Categorie cat, int id);
    void KillAllTweensInCat(Categorie cat);
    // Owners and ids of every record; runs on first enable, and again when records are
    // replaced after it.
    void Initialisation();

    // Replaces the four lists with `records`, resolving their target paths from this object
    // (logged when not found) and taking the values the data left out from the targets' current
    // pose.
    void SetRecords(const MagicRecordSet& records);

    std::vector<TweenInfos>& List(Categorie cat);

    // Authoring aids; they change the stored records.
    // Call after editing values: with AutomaticChangeTween, the Show list is moved to end where
    // the element rests and the other lists to start there.
    void OnValuesEdited();
    void CheckTweenValues(std::vector<TweenInfos>& list, bool start);
    // Captures the current state of record targetTweenId of list CategorieTarget.
    void SetTweenData(bool start);
    void TweenSetDataStart(std::vector<TweenInfos>& list);
    void TweenSetDataEnd(std::vector<TweenInfos>& list);

    void OnEnable() override;
    void OnDestroy() override;

private:
    void PlayAll(Categorie cat);
    std::string TweenId(Categorie cat, int index) const;
    // Null when out of range, logged unless `listName` is empty.
    TweenInfos* Record(std::vector<TweenInfos>& list, int index, std::string_view listName);
    TweenInfos Bind(Categorie cat, const MagicRecordData& data);
    engine::Tweens& tweens() const;
};

}  // namespace game
