/*
 * Turns a JSON asset into the four record lists of an element. Load fetches the JSON and hands it
 * to Read, which walks the lists in category order and runs ReadRecord on each object. A bad value
 * does not stop the reading: it is logged, then replaced, clamped or dropped, and a field the data
 * leaves out keeps its default. Start and end values stay beside the record in MagicRecordData as
 * optionals, so that a value left out can be told from a zero.
 */
#include "game/presentation/MagicRecordSet.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/serial/JsonFields.h"
#include "engine/storage/Resources.h"

namespace game {

using engine::JsonReader;
using engine::Log;

namespace {

// Position is the MagicCategorie value, since lists[c] is filled from entry c: entry 2,
// "idleTweens", fills the Idle list.
constexpr std::array<std::string_view, kMagicCategorieCount> kListNames{
    "showTweens", "hideTweens", "idleTweens", "eventTweens"};

// Used only to warn about unknown members. A field newly read in ReadRecord needs an entry and a
// larger count here, or it is read and yet reported as ignored.
constexpr std::array<std::string_view, 31> kRecordFields{"Name",
                                                         "Unactive",
                                                         "LaunchAtStart",
                                                         "noStartValues",
                                                         "killItselfAtStart",
                                                         "type",
                                                         "target",
                                                         "image",
                                                         "text",
                                                         "textMesh",
                                                         "moveStart",
                                                         "moveEnd",
                                                         "rotationStart",
                                                         "rotationEnd",
                                                         "rotationType",
                                                         "FadeStart",
                                                         "FadeEnd",
                                                         "scaleStart",
                                                         "scaleEnd",
                                                         "duration",
                                                         "startDelay",
                                                         "easeType",
                                                         "loopNumber",
                                                         "loopType",
                                                         "launchCategorieTarget",
                                                         "launchCategorieID",
                                                         "killCategorieTarget",
                                                         "killCategorieID",
                                                         "endEffect",
                                                         "startEffect",
                                                         "useTimescale"};

// The where of a log line: asset, list and index, and the record's name once known.
struct Context {
    // A reference, so the asset's string must outlive the Context; the one passed to Read does.
    const std::string& asset;
    std::string where;
    void Warn(const std::string& what) const { Log::Warning(asset + ": " + where + ": " + what); }
};

// An enum by name (`name(value)` gives each value's, "?" past the last) or by number in range.
template <class E, class NameFn>
std::optional<E> EnumFrom(const nlohmann::json& v, NameFn name) {
    if (v.is_number_integer()) {
        const auto n = v.get<long long>();
        // The bound keeps large numbers from being cast to E; the name test then decides. For
        // MagicType, 3 is Fade, while 5 has no name and gives nullopt.
        if (n >= 0 && n < 64 && name(static_cast<E>(n)) != "?") return static_cast<E>(n);
    } else if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        // Tries values from 0 upwards until a name matches or "?" ends the list, so the named
        // values must run without gaps. Matching is case-sensitive: "Fade" is found at 3, "fade"
        // not at all.
        for (int i = 0; name(static_cast<E>(i)) != "?"; ++i)
            if (name(static_cast<E>(i)) == s) return static_cast<E>(i);
    }
    return std::nullopt;
}

template <class E, class NameFn>
void ReadEnum(JsonReader& r, const Context& ctx, std::string_view field, E& out, NameFn name) {
    // Tested first because nlohmann's operator[] is no checked lookup and must not be given an
    // absent key.
    if (!r.Has(field)) return;
    const auto& v = r.json()[std::string(field)];
    if (auto e = EnumFrom<E>(v, name)) {
        out = *e;
        return;
    }
    // `out` is untouched here, so the name logged is that of the default it already holds.
    ctx.Warn(std::string(field) + " " + engine::JsonPreview(v) + " is not a known value; using " +
             std::string(name(out)));
}

// A table position must equal the enum's numeric value. A negative value becomes huge as size_t
// and so gets "?" as well.
std::string_view RotateModeName(engine::RotateMode m) {
    static constexpr std::array<std::string_view, 4> kNames{"Fast", "FastBeyond360", "WorldAxisAdd",
                                                            "LocalAxisAdd"};
    const auto i = static_cast<size_t>(m);
    return i < kNames.size() ? kNames[i] : "?";
}

std::string_view LoopTypeName(engine::LoopType t) {
    static constexpr std::array<std::string_view, 3> kNames{"Restart", "Yoyo", "Incremental"};
    const auto i = static_cast<size_t>(t);
    return i < kNames.size() ? kNames[i] : "?";
}

// EnumFrom's search for an unmatched name ends only at "?", so EaseName has to return that past
// its last ease.
std::string_view EaseNameView(engine::Ease e) {
    return engine::EaseName(e);
}

// A list of categories; one unknown element rejects the list.
void ReadCategories(JsonReader& r, const Context& ctx, std::string_view field,
                    std::vector<MagicCategorie>& out) {
    if (!r.Has(field)) return;
    const auto& v = r.json()[std::string(field)];
    // Collected apart from `out`, so a rejected list leaves nothing half-read behind.
    std::vector<MagicCategorie> cats;
    bool ok = v.is_array();
    for (size_t i = 0; ok && i < v.size(); ++i) {
        auto c = EnumFrom<MagicCategorie>(v[i], MagicCategorieName);
        if (c) cats.push_back(*c);
        ok = c.has_value();
    }
    if (ok)
        out = std::move(cats);
    else
        ctx.Warn(std::string(field) + " " + engine::JsonPreview(v) +
                 " is not a list of Show, Hide, Idle, Event");
}

// An absent field and one that Field refuses both come back as nullopt.
template <class T>
std::optional<T> Optional(JsonReader& r, std::string_view field) {
    T v{};
    if (!r.Has(field) || !r.Field(field, v)) return std::nullopt;
    return v;
}

// The isfinite test is needed because infinity would pass the >= 0 test. -0.5 becomes 0, and 0
// itself is kept.
float Duration(const Context& ctx, std::string_view field, float v) {
    if (std::isfinite(v) && v >= 0) return v;
    ctx.Warn(std::string(field) + " " + std::to_string(v) + " is not a duration; using 0");
    return 0;
}

// An absent alpha stays absent. 1.4 becomes 1 and -0.2 becomes 0; NaN fails both comparisons and,
// like an infinity, becomes 1, since clamp cannot repair a NaN.
std::optional<float> Alpha(const Context& ctx, std::string_view field, std::optional<float> v) {
    if (!v || (*v >= 0 && *v <= 1)) return v;
    const float fixed = std::isfinite(*v) ? std::clamp(*v, 0.0f, 1.0f) : 1.0f;
    ctx.Warn(std::string(field) + " " + std::to_string(*v) + " is not an alpha; using " +
             std::to_string(fixed));
    return fixed;
}

// Cutting both lists keeps entry i of one matched to entry i of the other: 3 categories and 2 IDs
// leave 2 pairs. If ReadCategories rejected its list, that list is still empty and the IDs go too,
// so one unknown category drops all the pairs of that kind.
template <class A, class B>
void MatchPairs(const Context& ctx, std::string_view what, A& cats, B& ids) {
    if (cats.size() == ids.size()) return;
    ctx.Warn(std::string(what) + " lists differ in length (" + std::to_string(cats.size()) +
             " and " + std::to_string(ids.size()) + "); the extra are dropped");
    const size_t n = std::min(cats.size(), ids.size());
    cats.resize(n);
    ids.resize(n);
}

void ReadValues(JsonReader& r, const Context& ctx, MagicRecordData& d) {
    auto& t = d.infos;
    d.moveStart = Optional<engine::Vector3>(r, "moveStart");
    d.moveEnd = Optional<engine::Vector3>(r, "moveEnd");
    d.rotationStart = Optional<engine::Vector3>(r, "rotationStart");
    d.rotationEnd = Optional<engine::Vector3>(r, "rotationEnd");
    d.scaleStart = Optional<engine::Vector3>(r, "scaleStart");
    d.scaleEnd = Optional<engine::Vector3>(r, "scaleEnd");
    d.fadeStart = Alpha(ctx, "FadeStart", Optional<float>(r, "FadeStart"));
    d.fadeEnd = Alpha(ctx, "FadeEnd", Optional<float>(r, "FadeEnd"));
    r.Field("duration", t.duration);
    t.duration = Duration(ctx, "duration", t.duration);
    r.Field("startDelay", t.startDelay);
    t.startDelay = Duration(ctx, "startDelay", t.startDelay);
    // Checked only when the field was read. -1 means for ever and passes, -3 becomes 1, and 0 is
    // kept.
    if (r.Field("loopNumber", t.loopNumber) && t.loopNumber < -1) {
        ctx.Warn("loopNumber " + std::to_string(t.loopNumber) + " is below -1; playing once");
        t.loopNumber = 1;
    }
}

void ReadRecord(JsonReader& r, const Context& base, MagicRecordData& d) {
    auto& t = d.infos;
    // Read before the rest, because the warnings below quote the name through ctx.
    r.Field("Name", t.Name);
    Context ctx{base.asset, base.where + (t.Name.empty() ? "" : " ('" + t.Name + "')")};
    for (const auto& [key, value] : r.json().items())
        if (std::find(kRecordFields.begin(), kRecordFields.end(), key) == kRecordFields.end())
            ctx.Warn("unknown member '" + key + "' ignored");
    r.Field("Unactive", t.Unactive);
    r.Field("LaunchAtStart", t.LaunchAtStart);
    r.Field("noStartValues", t.noStartValues);
    r.Field("killItselfAtStart", t.killItselfAtStart);
    r.Field("useTimescale", t.useTimescale);
    r.Field("target", d.target);
    d.image = Optional<std::string>(r, "image");
    d.text = Optional<std::string>(r, "text");
    d.textMesh = Optional<std::string>(r, "textMesh");
    ReadEnum(r, ctx, "type", t.type, MagicTypeName);
    ReadEnum(r, ctx, "rotationType", t.rotationType, RotateModeName);
    ReadEnum(r, ctx, "easeType", t.easeType, EaseNameView);
    ReadEnum(r, ctx, "loopType", t.loopType, LoopTypeName);
    ReadEnum(r, ctx, "startEffect", t.startEffect, MagicEffectName);
    ReadEnum(r, ctx, "endEffect", t.endEffect, MagicEffectName);
    ReadValues(r, ctx, d);
    // Both lists of a pair must be read before MatchPairs compares them.
    ReadCategories(r, ctx, "launchCategorieTarget", t.launchCategorieTarget);
    r.Field("launchCategorieID", t.launchCategorieID);
    MatchPairs(ctx, "launch", t.launchCategorieTarget, t.launchCategorieID);
    ReadCategories(r, ctx, "killCategorieTarget", t.killCategorieTarget);
    r.Field("killCategorieID", t.killCategorieID);
    MatchPairs(ctx, "kill", t.killCategorieTarget, t.killCategorieID);
}

}  // namespace

MagicRecordSet MagicRecordSet::Read(const nlohmann::json& json, const std::string& asset) {
    MagicRecordSet set;
    JsonReader root(json, asset);
    // A root that is no object gives four empty lists, and json.items() below is reached with an
    // object only.
    if (!root.RequireObject()) return set;
    for (size_t c = 0; c < kListNames.size(); ++c) {
        const std::string list(kListNames[c]);
        root.Objects(list, set.lists[c], [&](JsonReader& r, MagicRecordData& d) {
            ReadRecord(r, Context{asset, r.path()}, d);
        });
    }
    // Catches misspelt list names, whose records would otherwise be absent without a word.
    for (const auto& [key, value] : json.items())
        if (std::find(kListNames.begin(), kListNames.end(), key) == kListNames.end())
            Log::Warning(asset + ": unknown member '" + key + "' ignored");
    return set;
}

MagicRecordSet MagicRecordSet::Load(const engine::Resources& resources, std::string_view name) {
    const std::string asset = std::string(kFolder) + "/" + std::string(name);
    auto json = resources.LoadJson(asset);
    // The caller gets an empty set, the same result as from an asset without lists.
    if (!json) {
        Log::Warning(asset + ": no tween records; the element stays still");
        return {};
    }
    return Read(*json, asset);
}

}  // namespace game
