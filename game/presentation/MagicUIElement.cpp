/*
 * Plays, stops and edits tween records kept in four lists. SetRecords turns loaded data into
 * records through Bind, which looks up target objects below this element and fills gaps from their
 * current pose. Initialisation then stamps the records with owner and id, and the launch methods
 * hand them to MagicDatas. Killing rebuilds the id from list, element ID and index, so a record
 * must keep its position while its tween runs. The authoring methods go the other way and copy a
 * target's present pose into its record.
 */
#include "game/presentation/MagicUIElement.h"

#include <cmath>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/presentation/MagicRecordSet.h"

namespace game {

using engine::Log;
using engine::Vector3;

namespace {

// Initialising, enabling, binding and destroying walk the lists in this order. A new category
// needs an entry here and a case in both Selected and List.
constexpr MagicCategorie kCategories[] = {MagicCategorie::Show, MagicCategorie::Hide,
                                          MagicCategorie::Idle, MagicCategorie::Event};

// "a/b/c" below `root`; "" is `root` itself.
engine::Transform* FindPath(engine::Transform& root, const std::string& path) {
    engine::Transform* at = &root;
    std::stringstream parts(path);
    std::string part;
    // An empty path yields no part, so `root` itself comes back. Empty parts are skipped:
    // "/Panel//Title" looks up Panel, then Title. A null from Find ends the walk.
    while (at && std::getline(parts, part, '/'))
        if (!part.empty()) at = at->Find(part);
    return at;
}

engine::GameObject* FindObject(engine::Transform& root, const std::string& path,
                               const std::string& where) {
    engine::Transform* t = FindPath(root, path);
    // Logged here, so callers can take null as already reported.
    if (!t) Log::Warning(where + ": no object at '" + path + "'");
    return t ? &t->gameObject() : nullptr;
}

// Absent path: no such graphic in the record.
template <class T>
T* FindComponent(engine::Transform& root, const std::optional<std::string>& path,
                 const std::string& where, const char* kind) {
    if (!path) return nullptr;
    engine::GameObject* go = FindObject(root, *path, where);
    T* c = go ? go->GetComponent<T>() : nullptr;
    // Warns only when the object exists, since FindObject has already logged a missing one: one
    // bad path gives one log line.
    if (go && !c) Log::Warning(where + ": no " + std::string(kind) + " on '" + *path + "'");
    return c;
}

// What the authoring aids capture from a record's own target.
struct Pose {
    Vector3 move, rotation, scale;
    // Empty when the record has no graphic, so that callers can keep the fade values they have.
    std::optional<float> alpha;
};

std::optional<Pose> CurrentPose(const MagicDatas::TweenInfos& r) {
    auto* rt = r.TargetRectTransform.get();
    // Without a rect there is no pose at all, and callers then leave the record's values alone.
    if (!rt) return std::nullopt;
    Pose p;
    p.move = Vector3(rt->anchoredPosition().x, rt->anchoredPosition().y, 0);
    p.rotation = rt->transform().eulerAngles();  // already in [0, 360)
    p.scale = rt->transform().localScale();
    // The last graphic present decides: a text mesh overrides a text, and a text overrides an
    // image.
    if (auto* g = r.targetImage.get()) p.alpha = g->color().a;
    if (auto* g = r.TargetText.get()) p.alpha = g->color().a;
    if (auto* t = r.TargetTextMesh.get()) p.alpha = t->color().a;
    return p;
}

// The list a category value plays: anything unknown is the Show list.
MagicCategorie Selected(MagicCategorie cat) {
    switch (cat) {
        case MagicCategorie::Hide:
        case MagicCategorie::Idle:
        case MagicCategorie::Event:
            return cat;
        default:
            return MagicCategorie::Show;
    }
}

}  // namespace

MagicUIElement::MagicUIElement() {
    ID = GetInstanceID();
}

engine::Tweens& MagicUIElement::tweens() const {
    return scene().GetSystem<engine::Tweens>();
}

// Hands out the member itself, so changes reach the stored records; pointers to records are lost
// when SetRecords refills the list.
std::vector<MagicUIElement::TweenInfos>& MagicUIElement::List(Categorie cat) {
    switch (Selected(cat)) {
        case Categorie::Hide:
            return hideTweens;
        case Categorie::Idle:
            return idleTweens;
        case Categorie::Event:
            return eventTweens;
        default:
            return showTweens;
    }
}

// Must give the same text as Initialisation writes into the record. The name "Hide" with ID 42 and
// index 2 gives "Hide_42_2"; a category without a name uses its number as prefix, as in "7_42_2".
std::string MagicUIElement::TweenId(Categorie cat, int index) const {
    std::string_view name = MagicCategorieName(cat);
    std::string prefix =
        name == "?" ? std::to_string(static_cast<int32_t>(cat)) : std::string(name);
    return prefix + "_" + std::to_string(ID) + "_" + std::to_string(index);
}

MagicUIElement::TweenInfos* MagicUIElement::Record(std::vector<TweenInfos>& list, int index,
                                                   std::string_view listName) {
    if (index >= 0 && static_cast<size_t>(index) < list.size())
        return &list[static_cast<size_t>(index)];
    if (!listName.empty())
        Log::Warning("MagicUIElement " + gameObject().name() + ": no record " +
                     std::to_string(index) + " in the " + std::string(listName) + " list (" +
                     std::to_string(list.size()) + " records); ignored");
    return nullptr;
}

void MagicUIElement::PlayAll(Categorie cat) {
    // Killing comes first because old and new tweens share their ids: after the launches it would
    // end the new ones too.
    KillAllTweensInCat(cat);
    const auto& list = List(cat);
    for (size_t i = 0; i < list.size(); ++i) MagicDatas::LaunchMagicTween(list[i]);
}

void MagicUIElement::LaunchSpecificTween(Categorie cat, int id) {
    // The log gets the name of the list really searched, so an unknown category is reported as
    // Show.
    if (const TweenInfos* r = Record(List(cat), id, MagicCategorieName(Selected(cat))))
        MagicDatas::LaunchMagicTween(*r);
}

void MagicUIElement::KillSpecificTween(Categorie cat, int id) {
    // An endless tween has no end to complete to: it is only stopped.
    const TweenInfos* r = Record(List(cat), id, {});
    // Only a negative loop count of an existing record prevents completion: -1 stops the tween, 1
    // or 3 completes it, and so does an index without a record.
    const bool complete = !(r && r->loopNumber < 0);
    tweens().Kill(TweenId(cat, id), complete);
}

void MagicUIElement::KillAllTweensInCat(Categorie cat) {
    // Covers the indices the list holds now: with three records the ids 0 to 2 are tried, whether
    // or not their tweens are running.
    const int count = static_cast<int>(List(cat).size());
    for (int i = 0; i < count; ++i) KillSpecificTween(cat, i);
}

void MagicUIElement::Initialisation() {
    for (Categorie cat : kCategories) {
        auto& list = List(cat);
        for (size_t i = 0; i < list.size(); ++i) {
            list[i].Manager = this;
            // The index is part of the id, so inserting or reordering records calls for another
            // run before they are launched or killed.
            list[i].ID = std::string(MagicCategorieName(cat)) + "_" + std::to_string(ID) + "_" +
                         std::to_string(i);
        }
    }
    isInit = true;
}

void MagicUIElement::OnEnable() {
    if (!isInit) Initialisation();
    for (Categorie cat : kCategories) {
        const int count = static_cast<int>(List(cat).size());
        for (int i = 0; i < count; ++i) {
            // Runs at each enable, not just the first. With both flags set, the leftover tween is
            // killed before its successor starts; in the other order the fresh one would be
            // killed.
            if (List(cat)[static_cast<size_t>(i)].killItselfAtStart) KillSpecificTween(cat, i);
            if (List(cat)[static_cast<size_t>(i)].LaunchAtStart) LaunchSpecificTween(cat, i);
        }
    }
}

void MagicUIElement::OnDestroy() {
    // The tweens belong to the scene's system rather than to this component, so they have to be
    // ended here or they could outlast the records' Manager.
    for (Categorie cat : kCategories) KillAllTweensInCat(cat);
}

void MagicUIElement::SetRecords(const MagicRecordSet& records) {
    for (Categorie cat : kCategories) {
        auto& list = List(cat);
        list.clear();
        for (const MagicRecordData& d : records.List(cat)) list.push_back(Bind(cat, d));
    }
    // New records carry neither owner nor id yet. Before the first enable OnEnable stamps them;
    // after it nothing else would, and kills by id would miss their tweens.
    if (isInit) Initialisation();
}

MagicUIElement::TweenInfos MagicUIElement::Bind(Categorie cat, const MagicRecordData& d) {
    TweenInfos r = d.infos;
    const std::string where = "MagicUIElement " + gameObject().name() + ": " +
                              std::string(MagicCategorieName(cat)) + " record '" + r.Name + "'";
    // A target that is not found leaves the rect empty; the pose step below is then skipped and
    // the values from `d.infos` stand.
    if (engine::GameObject* go = FindObject(transform(), d.target, where))
        r.TargetRectTransform = &engine::ui::RectTransform::Ensure(*go);
    // The graphics are bound before the pose is taken, because CurrentPose reads the alpha through
    // them.
    r.targetImage = FindComponent<engine::ui::Image>(transform(), d.image, where, "image");
    r.TargetText = FindComponent<engine::ui::Text>(transform(), d.text, where, "text");
    r.TargetTextMesh = FindComponent<engine::TextMesh>(transform(), d.textMesh, where, "text mesh");
    // Values left out of the data are the target's layout pose.
    if (auto pose = CurrentPose(r)) {
        // A record giving only scaleStart (0, 0, 1) on a target resting at (1, 1, 1) gets scaleEnd
        // (1, 1, 1), and so grows to its layout size.
        r.moveStart = d.moveStart.value_or(pose->move);
        r.moveEnd = d.moveEnd.value_or(pose->move);
        r.rotationStart = d.rotationStart.value_or(pose->rotation);
        r.rotationEnd = d.rotationEnd.value_or(pose->rotation);
        r.scaleStart = d.scaleStart.value_or(pose->scale);
        r.scaleEnd = d.scaleEnd.value_or(pose->scale);
        // Three sources in turn: the data, the graphic's current alpha, then the value already in
        // the record when the target has no graphic.
        r.FadeStart = d.fadeStart.value_or(pose->alpha.value_or(r.FadeStart));
        r.FadeEnd = d.fadeEnd.value_or(pose->alpha.value_or(r.FadeEnd));
    }
    return r;
}

void MagicUIElement::OnValuesEdited() {
    if (!AutomaticChangeTween) return;
    CheckTweenValues(showTweens, false);
    CheckTweenValues(hideTweens, true);
    CheckTweenValues(idleTweens, true);
    CheckTweenValues(eventTweens, true);
}

void MagicUIElement::CheckTweenValues(std::vector<TweenInfos>& list, bool start) {
    for (TweenInfos& r : list) {
        auto* rt = r.TargetRectTransform.get();
        if (!rt) continue;
        const Vector3 p(rt->anchoredPosition().x, rt->anchoredPosition().y, 0);
        Vector3& compared = start ? r.moveStart : r.moveEnd;
        Vector3& other = start ? r.moveEnd : r.moveStart;
        const Vector3 d = p - compared;
        // The limit is on the squared distance, so moves below 0.00001 units count as none. After
        // a shift `compared` equals the rest position, and a repeated call changes nothing.
        if (d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f) continue;
        // Shifts the far end by the same amount, keeping the length and direction of the move. For
        // a Show record from (0, -500) to (0, 0) with the rect now at (100, 0), the start becomes
        // (100, -500) and the end (100, 0).
        other = other + d;
        compared = p;
        if (!start) Log::Info("!");
    }
}

void MagicUIElement::SetTweenData(bool start) {
    // Unlike List, an unknown category does nothing here instead of falling back to Show, so no
    // record is overwritten by accident.
    switch (CategorieTarget) {
        case Categorie::Show:
        case Categorie::Hide:
        case Categorie::Idle:
        case Categorie::Event: {
            auto& list = List(CategorieTarget);
            start ? TweenSetDataStart(list) : TweenSetDataEnd(list);
            break;
        }
        default:
            break;
    }
}

void MagicUIElement::TweenSetDataStart(std::vector<TweenInfos>& list) {
    TweenInfos* r = Record(list, targetTweenId, "target");
    auto pose = r ? CurrentPose(*r) : std::nullopt;
    // A bad index has been logged by Record, while a record without a rect is passed over
    // silently; either way nothing is written.
    if (!pose) return;
    r->moveStart = pose->move;
    r->rotationStart = pose->rotation;
    r->scaleStart = pose->scale;
    if (pose->alpha) r->FadeStart = *pose->alpha;
}

void MagicUIElement::TweenSetDataEnd(std::vector<TweenInfos>& list) {
    TweenInfos* r = Record(list, targetTweenId, "target");
    auto pose = r ? CurrentPose(*r) : std::nullopt;
    if (!pose) return;
    // Writes the end fields alone, so a start captured earlier survives: capture the start, move
    // the element, then capture the end.
    r->moveEnd = pose->move;
    r->rotationEnd = pose->rotation;
    r->scaleEnd = pose->scale;
    if (pose->alpha) r->FadeEnd = *pose->alpha;
}

}  // namespace game
