/*
 * Runs one tween record from launch to completion. LaunchMagicTween does the record's kills and
 * start effect, then hands it to the routine for its type, which puts the start values on the
 * targets through ApplyStart, creates the tween and passes it to Configure. Configure sets the
 * timing options and, for a record that ends, hooks CheckEndTween, which applies the end effect
 * and asks the Manager to launch the chained records. No mutable state is kept here: what the
 * completion needs travels in a copy of the record.
 */
#include "game/presentation/MagicDatas.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/presentation/MagicUIElement.h"

namespace game {

using engine::Log;
using engine::Vector2;

namespace {

// Names are indexed by enum value, so each table must follow its enum's order. The sign is tested
// before the cast to size_t; with four names, 3 gives the last and 4 or -1 gives "?".
template <size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, int32_t value) {
    return value >= 0 && static_cast<size_t>(value) < N ? names[static_cast<size_t>(value)] : "?";
}

std::string Describe(const MagicDatas::TweenInfos& r) {
    return "MagicDatas: record '" + r.Name + "' (" + (r.ID.empty() ? "no id" : r.ID) + ")";
}

// A record may lack some targets, so the scene comes from the first one set: rect, image, text,
// then mesh. Null means that none is set.
engine::Tweens* TweensOf(const MagicDatas::TweenInfos& r) {
    if (auto* rt = r.TargetRectTransform.get()) return &rt->scene().GetSystem<engine::Tweens>();
    if (auto* g = r.targetImage.get()) return &g->scene().GetSystem<engine::Tweens>();
    if (auto* g = r.TargetText.get()) return &g->scene().GetSystem<engine::Tweens>();
    if (auto* t = r.TargetTextMesh.get()) return &t->scene().GetSystem<engine::Tweens>();
    return nullptr;
}

// The lists of pairs must have the same length; data is checked when read, code-built records
// here.
size_t PairCount(size_t a, size_t b, const MagicDatas::TweenInfos& r, std::string_view what) {
    // Lists of 3 and 2 give 2, so the callers' loops never index past the shorter list.
    if (a != b)
        Log::Warning(Describe(r) + ": " + std::string(what) + " lists differ in length (" +
                     std::to_string(a) + " and " + std::to_string(b) + "); the extra are ignored");
    return std::min(a, b);
}

}  // namespace

// The "?" past the end also stops the name search in MagicRecordSet.cpp, so no real name may be
// "?".
std::string_view MagicCategorieName(MagicCategorie categorie) {
    static constexpr std::array<std::string_view, 4> kNames{"Show", "Hide", "Idle", "Event"};
    return NameOf(kNames, static_cast<int32_t>(categorie));
}

std::string_view MagicTypeName(MagicDatas::MagicType type) {
    static constexpr std::array<std::string_view, 5> kNames{"None", "Move", "Rotate", "Fade",
                                                            "Scale"};
    return NameOf(kNames, static_cast<int32_t>(type));
}

std::string_view MagicEffectName(MagicDatas::effect what) {
    static constexpr std::array<std::string_view, 4> kNames{"None", "Active", "Delete", "Unactive"};
    return NameOf(kNames, static_cast<int32_t>(what));
}

void MagicDatas::LaunchMagicTween(TweenInfos record) {
    if (record.Unactive) return;
    // The kills run before this record's tween is created, so a pair that names the record itself
    // is aimed at an earlier run, not at the one being launched.
    const size_t kills =
        PairCount(record.killCategorieTarget.size(), record.killCategorieID.size(), record, "kill");
    for (size_t i = 0; i < kills; ++i)
        if (auto* manager = record.Manager.get())
            manager->KillSpecificTween(record.killCategorieTarget[i], record.killCategorieID[i]);
    // Runs before the type's routine, whose ApplyStart switches an inactive target on again unless
    // noStartValues is set.
    if (record.startEffect != effect::None && record.TargetRectTransform)
        CheckEffect(record.startEffect, &record.TargetRectTransform->gameObject());
    switch (record.type) {
        case MagicType::Move:
            MagicDoMove(record);
            break;
        case MagicType::Rotate:
            MagicDoRotate(record);
            break;
        case MagicType::Fade:
            MagicDoFade(record);
            break;
        case MagicType::Scale:
            MagicDoScale(record);
            break;
        // With no tween there is no completion: such a record does its kills and start effect, but
        // its end effect and launches do not follow.
        case MagicType::None:
            break;
        default:
            Log::Warning(Describe(record) + ": unknown type " +
                         std::to_string(static_cast<int32_t>(record.type)));
    }
}

bool MagicDatas::ApplyStart(const TweenInfos& r) {
    auto* rt = r.TargetRectTransform.get();
    if (rt && !r.noStartValues) {
        rt->SetAnchoredPosition(Vector2(r.moveStart.x, r.moveStart.y));
        rt->transform().SetEulerAngles(r.rotationStart);
        rt->transform().SetLocalScale(r.scaleStart);
        // Switched on after the rect is placed, so it does not appear at its old position first.
        if (!rt->gameObject().activeInHierarchy()) rt->gameObject().SetActive(true);
    }
    // Alphas are forced even with noStartValues: a faded-out graphic must not flash in.
    if (auto* g = r.targetImage.get()) g->SetAlpha(r.FadeStart);
    if (auto* g = r.TargetText.get()) g->SetAlpha(r.FadeStart);
    if (auto* t = r.TargetTextMesh.get()) {
        // The mesh is given a whole colour here, so red, green and blue are read back and kept.
        engine::Color c = t->color();
        c.a = r.FadeStart;
        t->SetColor(c);
    }
    // Only a missing rect counts as failure; the alphas above are set either way.
    return rt != nullptr;
}

// The completion holds its own copy, since `r` refers to the launch's record, which is gone by the
// time a running tween ends. SetUpdate takes the opposite sense of useTimescale, true meaning real
// time, hence the negation.
void MagicDatas::Configure(engine::TweenHandle tween, const TweenInfos& r) {
    tween.SetEase(r.easeType)
        .SetDelay(r.startDelay)
        .SetLoops(r.loopNumber, r.loopType)
        .SetId(r.ID)
        .SetUpdate(!r.useTimescale);
    // An endless record never completes: a kill only stops it (MagicUIElement::KillSpecificTween).
    if (r.loopNumber >= 0) tween.OnComplete([copy = r] { CheckEndTween(copy); });
}

void MagicDatas::MagicDoMove(const TweenInfos& r) {
    if (!ApplyStart(r)) {
        Log::Warning(Describe(r) + ": no target rect; move skipped");
        return;
    }
    engine::ui::RectTransform* rt = r.TargetRectTransform.get();
    auto& tweens = rt->scene().GetSystem<engine::Tweens>();
    // No start value is passed: the tween begins at what the getter returns, which is moveStart
    // once ApplyStart has placed the rect, or the current position with noStartValues.
    auto tween = tweens.To([rt] { return rt->anchoredPosition(); },
                           [rt](Vector2 v) { rt->SetAnchoredPosition(v); },
                           Vector2(r.moveEnd.x, r.moveEnd.y), r.duration);
    tween.SetTarget(*rt);
    Configure(tween, r);
}

void MagicDatas::MagicDoRotate(const TweenInfos& r) {
    if (!ApplyStart(r)) {
        Log::Warning(Describe(r) + ": no target rect; rotation skipped");
        return;
    }
    Configure(engine::tween::DORotate(r.TargetRectTransform->transform(), r.rotationEnd, r.duration,
                                      r.rotationType),
              r);
}

void MagicDatas::MagicDoScale(const TweenInfos& r) {
    if (!ApplyStart(r)) {
        Log::Warning(Describe(r) + ": no target rect; scale skipped");
        return;
    }
    Configure(engine::tween::DOScale(r.TargetRectTransform->transform(), r.scaleEnd, r.duration),
              r);
}

void MagicDatas::MagicDoFade(const TweenInfos& r) {
    // The result is ignored because a fade needs a graphic, not a rect; an image alone is enough.
    ApplyStart(r);
    engine::Tweens* tweens = TweensOf(r);
    // The second test catches a record with only a rect: it gives a Tweens but nothing whose alpha
    // can change.
    if (!tweens || !(r.targetImage || r.TargetText || r.TargetTextMesh)) {
        Log::Warning(Describe(r) + ": no graphic to fade");
        return;
    }
    // One tween (and one completion) per graphic, all under the record's id.
    auto fadeGraphic = [&](engine::ui::Graphic* g) {
        auto tween = tweens->DOFade([g] { return g->color().a; }, [g](float a) { g->SetAlpha(a); },
                                    r.FadeEnd, r.duration);
        tween.SetTarget(*g);
        Configure(tween, r);
    };
    if (auto* g = r.targetImage.get()) fadeGraphic(g);
    if (auto* g = r.TargetText.get()) fadeGraphic(g);
    if (auto* t = r.TargetTextMesh.get()) {
        auto tween = tweens->DOFade([t] { return t->color().a; },
                                    [t](float a) {
                                        engine::Color c = t->color();
                                        c.a = a;
                                        t->SetColor(c);
                                    },
                                    r.FadeEnd, r.duration);
        tween.SetTarget(*t);
        Configure(tween, r);
    }
}

void MagicDatas::CheckEndTween(const TweenInfos& record) {
    if (record.endEffect != effect::None && record.TargetRectTransform)
        CheckEffect(record.endEffect, &record.TargetRectTransform->gameObject());
    const size_t launches = PairCount(record.launchCategorieTarget.size(),
                                      record.launchCategorieID.size(), record, "launch");
    for (size_t i = 0; i < launches; ++i)
        if (auto* manager = record.Manager.get())
            manager->LaunchSpecificTween(record.launchCategorieTarget[i],
                                         record.launchCategorieID[i]);
}

void MagicDatas::CheckEffect(effect what, engine::GameObject* object) {
    if (!object) return;
    switch (what) {
        case effect::Active:
            object->SetActive(true);
            break;
        case effect::Unactive:
            object->SetActive(false);
            break;
        case effect::Delete:
            object->scene().Destroy(object);
            break;
        default:
            break;
    }
}

}  // namespace game
