// Data-driven UI tweens: ids, list playing, launch and kill chains, effects, real-time records
// under a slowed game, bad designer data, and the shipped records the menus use.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/TextMesh.h"
#include "engine/storage/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/presentation/MagicRecordSet.h"
#include "game/presentation/MagicUIElement.h"
#include "game/presentation/MagicUiDemo.h"

namespace game {
namespace {

using Cat = MagicCategorie;
using Infos = MagicDatas::TweenInfos;
using Type = MagicDatas::MagicType;
using Effect = MagicDatas::effect;
using engine::Vector2;
using engine::Vector3;

// Simulation step used throughout. A check at the exact end of a tween could miss by a step, so
// the waits run a little past it, such as 0.25 s in total for a 0.2 s tween.
constexpr float kFrame = 1.0f / 60.0f;

// Gives each test its own scene holding a Panel with an Image, plus a Label and a Ball as children
// of the Panel. Elements made by Element() live on separate objects, so an end effect that
// deactivates the Panel leaves the element itself enabled.
class MagicUITest : public ::testing::Test {
protected:
    // Label and Ball are parented to the Panel because the record data tests put the element on
    // the Panel and name its targets by the paths "Label" and "Ball".
    void SetUp() override {
        rect = &engine::ui::RectTransform::Create(scene, "Panel");
        image = &rect->gameObject().AddComponent<engine::ui::Image>();
        auto& label = engine::ui::RectTransform::Create(scene, "Label", rect);
        textMesh = &label.gameObject().AddComponent<engine::TextMesh>();
        ball = &engine::ui::RectTransform::Create(scene, "Ball", rect);
    }
    // An element on its own object, given its records before its first enable.
    MagicUIElement& Element(std::vector<Infos> show, std::vector<Infos> hide = {},
                            std::vector<Infos> idle = {}, std::vector<Infos> event = {}) {
        auto& go = scene.CreateGameObject("Element");
        // The object must be inactive before the component is added. Otherwise the first enable
        // would come while the lists are still empty, and that enable is what writes the owners
        // and ids and starts LaunchAtStart records.
        go.SetActive(false);
        auto& e = go.AddComponent<MagicUIElement>();
        e.showTweens = std::move(show);
        e.hideTweens = std::move(hide);
        e.idleTweens = std::move(idle);
        e.eventTweens = std::move(event);
        go.SetActive(true);
        return e;
    }
    // Sets x and y alike and keeps z at 1, so reading x alone is enough to check the result.
    // Fields not set here keep the record defaults, including the out-quad ease.
    Infos Scale(float from, float to, float seconds) const {
        Infos r;
        r.type = Type::Scale;
        r.TargetRectTransform = rect;
        r.scaleStart = Vector3(from, from, 1);
        r.scaleEnd = Vector3(to, to, 1);
        r.duration = seconds;
        return r;
    }
    float scale() const { return rect->transform().localScale().x; }
    // Rebuilds the key a record's tween runs under, which is the list name, the element's ID and
    // the index in that list, for example "Show_12_0". The list argument must be spelled as the
    // prefix: Show, Hide, Idle or Event.
    bool Running(const MagicUIElement& e, std::string_view list, int index) {
        return tweens().IsTweening(std::string(list) + "_" + std::to_string(e.ID) + "_" +
                                   std::to_string(index));
    }
    // Taken from the fixture's own scene, so activeCount() sees no tweens left over from another
    // test.
    engine::Tweens& tweens() { return scene.GetSystem<engine::Tweens>(); }

    engine::Scene scene;
    // The pointers from here on do not own anything. The objects belong to the scene and the
    // pointers are valid only until the scene destroys them.
    engine::ui::RectTransform* rect = nullptr;
    engine::ui::Image* image = nullptr;
    engine::TextMesh* textMesh = nullptr;
    engine::ui::RectTransform* ball = nullptr;
};

TEST_F(MagicUITest, FirstEnableWritesOwnersAndIdsOfEveryList) {
    auto& e = Element({Infos{}, Infos{}}, {Infos{}}, {Infos{}}, {Infos{}, Infos{}, Infos{}});
    EXPECT_EQ(e.ID, e.GetInstanceID());
    EXPECT_TRUE(e.isInit);
    const std::string id = std::to_string(e.ID);
    struct Row {
        Cat cat;
        int index;
        std::string expected;
    };
    // Show and Event hold several records and are checked at a later index, which proves that the
    // number in the id is the position within its own list and not a count across lists.
    for (const Row& row :
         {Row{Cat::Show, 1, "Show_" + id + "_1"}, Row{Cat::Hide, 0, "Hide_" + id + "_0"},
          Row{Cat::Idle, 0, "Idle_" + id + "_0"}, Row{Cat::Event, 2, "Event_" + id + "_2"}}) {
        const Infos& r = e.List(row.cat)[static_cast<size_t>(row.index)];
        EXPECT_EQ(r.ID, row.expected);
        EXPECT_EQ(r.Manager.get(), &e);
    }
    // 7 is outside the enum. The addresses are compared because the fallback has to be the Show
    // list itself and not a copy of it.
    EXPECT_EQ(&e.List(static_cast<Cat>(7)), &e.showTweens) << "unknown lists play Show";
}

// Ids are written on the first enable. An element that stays inactive can still play its lists,
// but its tweens run under an empty ID, so a kill aimed at the record does not reach them.
TEST_F(MagicUITest, NeverEnabledElementMakesTweensItsKillsCannotFind) {
    auto& go = scene.CreateGameObject("Sleeping");
    go.SetActive(false);
    auto& e = go.AddComponent<MagicUIElement>();
    e.showTweens = {Scale(0, 1, 1)};
    e.ShowAll();
    EXPECT_FALSE(e.isInit);
    EXPECT_EQ(e.showTweens[0].ID, "");
    e.KillSpecificTween(Cat::Show, 0);
    EXPECT_EQ(tweens().activeCount(), 1) << "the id-less tween survives the kill";
    scene.StepSeconds(0.5f, kFrame);
    // Out-quad at half time gives 1 - 0.5 * 0.5 = 0.75. The tolerance absorbs the difference of a
    // frame or so.
    EXPECT_NEAR(scale(), 0.75f, 0.05f) << "half-way on the default out-quad";
}

TEST_F(MagicUITest, CompletionRunsEndEffectThenChainedLaunches) {
    Infos show = Scale(0, 1, 0.2f);
    show.endEffect = Effect::Unactive;
    // The two launch lists are read as pairs by position, here Idle record 0 and Event record 0.
    show.launchCategorieTarget = {Cat::Idle, Cat::Event};
    show.launchCategorieID = {0, 0};
    Infos idle = Scale(1, 2, 1);
    // The chained records drive the Ball, because a second scale on the Panel would overwrite the
    // value checked at the end.
    idle.TargetRectTransform = ball;
    Infos event = idle;
    // Idle and Event share the Ball but change different properties, so both can run on it at
    // once.
    event.type = Type::Rotate;
    auto& e = Element({show}, {}, {idle}, {event});
    e.ShowAll();
    EXPECT_EQ(scale(), 0) << "start values at launch";
    scene.StepSeconds(0.1f, kFrame);
    // At 0.1 s the 0.2 s show is still running. This shows that the chain waits for completion and
    // does not start along with the record.
    EXPECT_FALSE(Running(e, "Idle", 0));
    scene.StepSeconds(0.15f, kFrame);
    EXPECT_EQ(scale(), 1);
    EXPECT_FALSE(rect->gameObject().activeSelf());
    EXPECT_TRUE(Running(e, "Idle", 0));
    EXPECT_TRUE(Running(e, "Event", 0));
}

// ShowAll on a list still running first completes the old tweens, with all that completion brings,
// and then launches afresh. Without that order the old and new tweens would both drive the same
// target.
TEST_F(MagicUITest, PlayingAListAgainCompletesTheRunningOneFirst) {
    Infos show = Scale(0, 1, 1);
    show.launchCategorieTarget = {Cat::Idle};
    show.launchCategorieID = {0};
    // Start and end are both 5, so the Ball reads 5 as soon as the record launches, whatever the
    // time. It starts at scale 1, so a 5 can only come from the chain.
    Infos idle = Scale(5, 5, 1);
    idle.TargetRectTransform = ball;
    auto& e = Element({show}, {}, {idle});
    e.ShowAll();
    scene.StepSeconds(0.3f, kFrame);
    // Guards the setup: after 0.3 s the scale is about 1 - 0.7 * 0.7 = 0.51. If the first run had
    // already finished, the second ShowAll would have nothing to complete.
    ASSERT_LT(scale(), 1);
    e.ShowAll();
    EXPECT_EQ(ball->transform().localScale().x, 5) << "the first run's chain ran";
    EXPECT_TRUE(Running(e, "Idle", 0));
    EXPECT_EQ(scale(), 0) << "the second run starts over";
    EXPECT_TRUE(Running(e, "Show", 0));
}

TEST_F(MagicUITest, KillListCompletesFiniteRecordsAndOnlyStopsEndlessOnes) {
    Infos show = Scale(0, 1, 1);
    show.endEffect = Effect::Unactive;
    Infos idle = Scale(1, 2, 1);
    idle.TargetRectTransform = ball;
    // A loopNumber of -1 means endless. Such a record has no last value to jump to, so killing it
    // leaves the target where it is.
    idle.loopNumber = -1;
    idle.endEffect = Effect::Unactive;
    Infos hide = Scale(1, 0, 1);
    hide.TargetRectTransform = ball;
    // Hide drives the same Ball as the pulse. With start values it would write scale 1 at launch
    // and hide whether the killed pulse had kept its value.
    hide.noStartValues = true;
    hide.killCategorieTarget = {Cat::Show, Cat::Idle};
    hide.killCategorieID = {0, 0};
    auto& e = Element({show}, {hide}, {idle});
    e.ShowAll();
    e.IdleAll();
    scene.StepSeconds(0.25f, kFrame);
    // Read before HideAll, about 1 + (1 - 0.75 * 0.75) = 1.44, so that the comparison below can
    // tell a stopped pulse from one that jumped to 1 or 2.
    const float idleScale = ball->transform().localScale().x;
    e.HideAll();
    EXPECT_EQ(scale(), 1);
    EXPECT_FALSE(rect->gameObject().activeSelf()) << "show completed with its end effect";
    EXPECT_EQ(ball->transform().localScale().x, idleScale) << "the endless pulse stays put";
    EXPECT_TRUE(ball->gameObject().activeSelf()) << "and runs no end effect";
    EXPECT_FALSE(Running(e, "Idle", 0));
    EXPECT_TRUE(Running(e, "Hide", 0));
}

// LaunchAtStart starts the record on each enable, not just the first. killItselfAtStart clears a
// tween still held under the same ID before launching, so switching the object off and on cannot
// stack pulses on one target.
TEST_F(MagicUITest, ReEnableRestartsAnEndlessSelfKillingRecordFromItsStart) {
    Infos pulse = Scale(1, 2, 1);
    pulse.loopNumber = -1;
    pulse.loopType = engine::LoopType::Yoyo;
    pulse.killItselfAtStart = true;
    pulse.LaunchAtStart = true;
    auto& e = Element({}, {}, {pulse});
    scene.StepSeconds(0.5f, kFrame);
    // The pulse must have moved away from 1, to about 1.75 by now, or the check for scale 1 after
    // the re-enable would prove nothing.
    ASSERT_GT(scale(), 1.2f);
    e.gameObject().SetActive(false);
    e.gameObject().SetActive(true);
    EXPECT_EQ(scale(), 1);
    EXPECT_EQ(tweens().activeCount(), 1) << "one pulse, not two";
}

// Delay and move take 0.5 + 0.3 = 0.8 s. After 0.85 s of stepping, a real-time record has finished
// at 100. One that follows the time scale has seen only 0.085 s at a scale of 0.1 and is still in
// its delay at 0.
TEST_F(MagicUITest, RealTimeRecordsKeepTheirTimingUnderASlowedGame) {
    struct Row {
        bool useTimescale;
        float expectedX;
    };
    for (const Row row : {Row{false, 100}, Row{true, 0}}) {
        SCOPED_TRACE(row.useTimescale);
        Infos move;
        move.type = Type::Move;
        move.TargetRectTransform = rect;
        move.moveEnd = Vector3(100, 0, 0);
        move.duration = 0.3f;
        move.startDelay = 0.5f;
        move.easeType = engine::Ease::Linear;
        move.useTimescale = row.useTimescale;
        auto& e = Element({move});
        scene.time().SetTimeScale(0.1f);
        e.ShowAll();
        scene.StepSeconds(0.45f, kFrame);
        // The second row begins with the Panel at 100, where the first row left it. Reading 0 here
        // therefore also shows that the start position is written at launch, before the delay runs
        // out.
        EXPECT_EQ(rect->anchoredPosition().x, 0) << "still in its delay";
        scene.StepSeconds(0.4f, kFrame);
        EXPECT_NEAR(rect->anchoredPosition().x, row.expectedX, 1e-3f);
        // Both rows share one scene. The scale goes back to normal, and the scaled move, which is
        // still waiting in its delay, is cleared so that it cannot run on.
        scene.time().SetTimeScale(1);
        tweens().KillAll();
    }
}

TEST_F(MagicUITest, AlphaIsForcedEvenWithoutStartValues) {
    Infos fade;
    fade.type = Type::Fade;
    fade.TargetRectTransform = rect;
    fade.targetImage = image;
    fade.noStartValues = true;
    // A decoy position that must not be applied. The Panel is placed at (7, 8) below and has to
    // stay there, while FadeStart is written despite noStartValues.
    fade.moveStart = Vector3(50, 50, 0);
    fade.FadeStart = 0.25f;
    fade.FadeEnd = 0;
    fade.duration = 1;
    rect->SetAnchoredPosition(Vector2(7, 8));
    auto& e = Element({fade});
    e.ShowAll();
    EXPECT_EQ(image->color().a, 0.25f);
    EXPECT_EQ(rect->anchoredPosition().x, 7);
    scene.StepSeconds(1.1f, kFrame);
    EXPECT_EQ(image->color().a, 0);
}

// A fade record with both an image and a text mesh makes one tween for each graphic, and each of
// them runs the chain when it completes. A chained launch does not replace the running tween of
// the same record, so Event 0 ends up running twice.
TEST_F(MagicUITest, FadeOfTwoGraphicsLaunchesItsChainTwice) {
    Infos fade;
    fade.type = Type::Fade;
    fade.targetImage = image;
    fade.TargetTextMesh = textMesh;
    fade.FadeStart = 0;
    fade.duration = 0.1f;
    fade.launchCategorieTarget = {Cat::Event};
    fade.launchCategorieID = {0};
    // The event lasts 5 s so that both copies are still alive when they are counted after 0.2 s.
    auto& e = Element({fade}, {}, {}, {Scale(1, 2, 5)});
    e.ShowAll();
    EXPECT_EQ(textMesh->color().a, 0);
    scene.StepSeconds(0.2f, kFrame);
    EXPECT_EQ(textMesh->color().a, 1);
    // Kill returns how many tweens it stopped. Both copies share the record's ID, so one call
    // finds the two of them.
    EXPECT_EQ(tweens().Kill(e.eventTweens[0].ID), 2);
}

TEST_F(MagicUITest, EffectsAtStartAndEnd) {
    // A record may have no target object, so a null target must be accepted, even for Delete.
    EXPECT_NO_FATAL_FAILURE(MagicDatas::CheckEffect(Effect::Delete, nullptr));
    struct Row {
        Effect effect;
        bool startActive, active, destroyed;
    };
    // Active starts from an inactive object and Unactive from an active one, so that each effect
    // has to change something to pass.
    for (const Row row :
         {Row{Effect::None, false, false, false}, Row{Effect::Active, false, true, false},
          Row{Effect::Unactive, true, false, false}, Row{Effect::Delete, true, true, true}}) {
        auto& go = scene.CreateGameObject("Target");
        go.SetActive(row.startActive);
        // Delete is deferred: the object is still there right after the call and gone after the
        // next step. The Ref then reads as empty, whereas the plain reference must not be used
        // after that step.
        engine::Ref<engine::GameObject> ref(&go);
        MagicDatas::CheckEffect(row.effect, &go);
        EXPECT_EQ(go.activeSelf(), row.active) << MagicEffectName(row.effect);
        scene.Step(kFrame);
        EXPECT_EQ(!ref, row.destroyed) << MagicEffectName(row.effect);
    }
    // A start effect runs before the start values, which wake an inactive target anyway.
    Infos r = Scale(0, 1, 0.1f);
    r.startEffect = Effect::Unactive;
    rect->gameObject().SetActive(false);
    // Launched directly, without an element, so the record carries no owner and no id.
    MagicDatas::LaunchMagicTween(r);
    EXPECT_TRUE(rect->gameObject().activeSelf());
}

// Destruction takes effect during the next step and completes running tweens instead of dropping
// them, so the target is not left half-way. The end effect runs too. The Hide record must not be
// launched by this, or the scale would read 2 or 3.
TEST_F(MagicUITest, DestroyingTheElementCompletesItsTweens) {
    Infos show = Scale(0, 1, 1);
    show.endEffect = Effect::Unactive;
    auto& e = Element({show}, {Scale(3, 2, 1)});
    e.ShowAll();
    scene.StepSeconds(0.2f, kFrame);
    scene.Destroy(&e.gameObject());
    scene.Step(kFrame);
    EXPECT_EQ(scale(), 1);
    EXPECT_FALSE(rect->gameObject().activeSelf());
    EXPECT_EQ(tweens().activeCount(), 0);
}

TEST_F(MagicUITest, MissingTargetsAndIndicesAreLoggedNotFatal) {
    engine::LogCapture log;
    Infos move;
    move.type = Type::Move;
    move.Name = "Lost";
    // Two categories face one index, so only the first pair, Hide 4, is used. The Hide list is
    // empty, so that pair finds no record either and must do no harm.
    move.killCategorieTarget = {Cat::Hide, Cat::Hide};
    move.killCategorieID = {4};
    auto& e = Element({move});
    e.ShowAll();
    e.LaunchSpecificTween(Cat::Event, 3);
    const std::string id = std::to_string(e.ID);
    EXPECT_TRUE(log.Contains("MagicDatas: record 'Lost' (Show_" + id +
                             "_0): kill lists differ in length (2 and 1); the extra are ignored"));
    EXPECT_TRUE(log.Contains("MagicDatas: record 'Lost' (Show_" + id +
                             "_0): no target rect; move skipped"));
    EXPECT_TRUE(
        log.Contains("MagicUIElement Element: no record 3 in the Event list (0 records); ignored"));
    EXPECT_EQ(tweens().activeCount(), 0);
}

// The aids rewrite authored values from where the target stands now. OnValuesEdited keeps the
// travel of a move and shifts it onto the layout, while SetTweenData copies the current state into
// one end of the records of the chosen list.
TEST_F(MagicUITest, AuthoringAidsAnchorMovesOnTheLayout) {
    Infos r;
    r.TargetRectTransform = rect;
    r.moveStart = Vector3(-100, 0, 0);
    r.moveEnd = Vector3(0, 0, 0);
    auto& e = Element({r}, {r});
    rect->SetAnchoredPosition(Vector2(10, 20));
    e.AutomaticChangeTween = true;
    engine::LogCapture log;
    e.OnValuesEdited();
    // The travel is 0 - (-100) = 100 and the layout is (10, 20). Show must end there, so it starts
    // at 10 - 100 = -90. Hide must begin there, so it ends at 10 + 100 = 110.
    EXPECT_EQ(e.showTweens[0].moveStart, Vector3(-90, 20, 0)) << "Show ends at the layout";
    EXPECT_EQ(e.showTweens[0].moveEnd, Vector3(10, 20, 0));
    EXPECT_EQ(e.hideTweens[0].moveStart, Vector3(10, 20, 0)) << "Hide starts there";
    EXPECT_EQ(e.hideTweens[0].moveEnd, Vector3(110, 20, 0));
    EXPECT_EQ(log.Count("!"), 1);

    rect->transform().SetLocalScale(Vector3(2, 2, 1));
    rect->transform().SetEulerAngles(Vector3(0, 0, -90));
    e.showTweens[0].targetImage = image;
    image->SetAlpha(0.5f);
    e.CategorieTarget = Cat::Show;
    // false selects the end values, and CategorieTarget, set just before, selects the list.
    e.SetTweenData(false);
    EXPECT_EQ(e.showTweens[0].scaleEnd, Vector3(2, 2, 1));
    // Euler angles read back in the range from 0 to 360, so the -90 set above comes out as 270.
    EXPECT_NEAR(e.showTweens[0].rotationEnd.z, 270, 1e-3f);
    EXPECT_EQ(e.showTweens[0].FadeEnd, 0.5f);
    EXPECT_EQ(e.showTweens[0].scaleStart, Vector3::one()) << "the start is left alone";
}

TEST_F(MagicUITest, DemoButtonsPlayShowHideAndIdle) {
    auto& e = Element({Scale(0, 1, 1)}, {Scale(1, 0, 1)}, {Scale(1, 2, 1)});
    auto& demo = scene.CreateGameObject("Demo").AddComponent<MagicUiDemo>();
    for (const char* name : {"ShowButton", "HideButton", "IdleButton"})
        demo.SceneButtons.push_back(&engine::ui::RectTransform::Create(scene, name)
                                         .gameObject()
                                         .AddComponent<engine::ui::Button>());
    // The element and the buttons must be in place before the first step, since that is when the
    // demo hooks up the clicks. The button order is fixed: 0 plays Show, 1 Hide and 2 Idle.
    demo.DemoUiElement = &e;
    scene.Step(kFrame);  // binds on its first frame
    for (const auto& [button, list] : {std::pair{0, "Show"}, {1, "Hide"}, {2, "Idle"}}) {
        demo.SceneButtons[static_cast<size_t>(button)]->onClick.Invoke();
        EXPECT_TRUE(Running(e, list, 0)) << list;
    }
    scene.Destroy(&e.gameObject());
    // This step carries out the destruction, which also completes the tweens the three clicks
    // started. The count at the end is therefore zero unless the last click launches something.
    scene.Step(kFrame);
    demo.SceneButtons[0]->onClick.Invoke();  // the element is gone: nothing happens
    EXPECT_EQ(tweens().activeCount(), 0);
}

// ---- designer data ----

class MagicDataTest : public MagicUITest {
protected:
    // Text that is not JSON throws in parse, so only well-formed data of the wrong shape gets as
    // far as the reader. The second argument is the name put in front of its log messages.
    MagicRecordSet Read(const std::string& text) {
        return MagicRecordSet::Read(nlohmann::json::parse(text), "MagicUI/Test");
    }
};

// Enum fields accept a name or a number: rotationType 1 becomes FastBeyond360, and the 2 in
// launchCategorieTarget becomes Idle. Paths are looked up from the element's object, which is why
// the element sits on the Panel here.
TEST_F(MagicDataTest, RecordReadsEveryKindOfFieldAndBindsPaths) {
    auto set = Read(R"({"eventTweens": [{}, {"Name": "Spin", "type": "Rotate", "target": "Ball",
        "textMesh": "Label", "image": "", "rotationEnd": [0, 0, 90], "rotationType": 1,
        "easeType": "InOutBack", "loopNumber": -1, "loopType": "Yoyo", "duration": 0.5,
        "startDelay": 0.25, "useTimescale": false, "endEffect": "Delete",
        "launchCategorieTarget": ["Hide", 2], "launchCategorieID": [1, 0]}]})");
    ASSERT_EQ(set.List(Cat::Event).size(), 2u);
    // Must come before SetRecords, because values left out of a record are filled from the
    // target's position at the time of binding.
    ball->SetAnchoredPosition(Vector2(3, 4));
    auto& e = rect->gameObject().AddComponent<MagicUIElement>();
    e.SetRecords(set);
    const Infos& r = e.eventTweens[1];
    EXPECT_EQ(r.ID, "Event_" + std::to_string(e.ID) + "_1") << "rebound records get ids";
    EXPECT_EQ(r.type, Type::Rotate);
    EXPECT_EQ(r.TargetRectTransform.get(), ball);
    EXPECT_EQ(r.TargetTextMesh.get(), textMesh);
    EXPECT_EQ(r.targetImage.get(), image);
    EXPECT_EQ(r.rotationType, engine::RotateMode::FastBeyond360);
    EXPECT_EQ(r.easeType, engine::Ease::InOutBack);
    EXPECT_EQ(r.loopType, engine::LoopType::Yoyo);
    EXPECT_EQ(r.loopNumber, -1);
    EXPECT_EQ(r.endEffect, Effect::Delete);
    EXPECT_FALSE(r.useTimescale);
    EXPECT_EQ(r.launchCategorieTarget, (std::vector<Cat>{Cat::Hide, Cat::Idle}));
    EXPECT_EQ(r.rotationEnd, Vector3(0, 0, 90));
    EXPECT_EQ(r.moveStart, Vector3(3, 4, 0)) << "left-out values are the target's layout";
    EXPECT_EQ(r.moveEnd, Vector3(3, 4, 0));
    EXPECT_EQ(e.eventTweens[0].TargetRectTransform.get(), rect) << "\"\" is the element itself";
}

// A bad value costs only itself: the record stays in its list, a warning names the field and a
// usable value takes its place.
TEST_F(MagicDataTest, BadValuesAreLoggedAndDefaulted) {
    struct Row {
        const char* record;
        // Needs to be only part of the logged message.
        const char* log;
        std::function<void(const MagicRecordData&)> check;
    };
    // Unequal lists are cut to the shorter one, but a launch list with an unknown name is dropped
    // whole together with its indices, since the pairs could no longer be trusted to match. A
    // refused scaleEnd stays unset, the same state as one left out.
    const Row rows[] = {
        {R"({"duration": -1})", "duration -1.000000 is not a duration; using 0",
         [](const MagicRecordData& d) { EXPECT_EQ(d.infos.duration, 0); }},
        {R"({"startDelay": "Infinity"})", "startDelay inf is not a duration; using 0",
         [](const MagicRecordData& d) { EXPECT_EQ(d.infos.startDelay, 0); }},
        {R"({"easeType": "Bouncy"})", R"(easeType "Bouncy" is not a known value; using OutQuad)",
         [](const MagicRecordData& d) { EXPECT_EQ(d.infos.easeType, engine::kDefaultEase); }},
        {R"({"type": 9})", "type 9 is not a known value; using None",
         [](const MagicRecordData& d) { EXPECT_EQ(d.infos.type, Type::None); }},
        {R"({"FadeEnd": 2})", "FadeEnd 2.000000 is not an alpha; using 1.000000",
         [](const MagicRecordData& d) { EXPECT_EQ(d.fadeEnd, 1.0f); }},
        {R"({"loopNumber": -5})", "loopNumber -5 is below -1; playing once",
         [](const MagicRecordData& d) { EXPECT_EQ(d.infos.loopNumber, 1); }},
        {R"({"killCategorieTarget": ["Show", "Hide"], "killCategorieID": [1]})",
         "kill lists differ in length (2 and 1); the extra are dropped",
         [](const MagicRecordData& d) { EXPECT_EQ(d.infos.killCategorieTarget.size(), 1u); }},
        {R"({"launchCategorieTarget": ["Show", "Later"], "launchCategorieID": [0, 1]})",
         R"(launchCategorieTarget ["Show","Later"] is not a list of Show, Hide, Idle, Event)",
         [](const MagicRecordData& d) { EXPECT_TRUE(d.infos.launchCategorieID.empty()); }},
        {R"({"duratoin": 1})", "unknown member 'duratoin' ignored",
         [](const MagicRecordData& d) { EXPECT_EQ(d.infos.duration, 0); }},
        {R"({"scaleEnd": "big"})", "showTweens[0].scaleEnd",
         [](const MagicRecordData& d) { EXPECT_FALSE(d.scaleEnd); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.record);
        // Made anew for each row, so a warning from an earlier row cannot satisfy a later one.
        engine::LogCapture log;
        auto set = Read(std::string(R"({"showTweens": [)") + row.record + "]}");
        ASSERT_EQ(set.List(Cat::Show).size(), 1u);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, row.log));
        row.check(set.List(Cat::Show)[0]);
    }
}

TEST_F(MagicDataTest, ADeeplyNestedValueIsReportedInOneShortLine) {
    engine::LogCapture log;
    // 200,000 arrays inside each other. Quoted in full, the value would add 400,000 characters to
    // the log, so the message gives its kind and the size of the outermost array, which holds one
    // value.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    auto set = Read(R"({"showTweens": [{"easeType": )" + deep + R"(, "launchCategorieTarget": )" +
                    deep + "}]}");
    ASSERT_EQ(set.List(Cat::Show).size(), 1u);
    EXPECT_EQ(set.List(Cat::Show)[0].infos.easeType, engine::kDefaultEase);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "easeType an array of 1 values is not a known value"));
    for (const auto& entry : log.entries()) EXPECT_LT(entry.message.size(), 300u);
}

TEST_F(MagicDataTest, BadShapesGiveEmptyListsAndUnboundPathsAreLogged) {
    engine::LogCapture log;
    EXPECT_TRUE(Read("[1, 2]").List(Cat::Show).empty());
    // Two faults of different kinds: nothing exists at "Nope/Ball", while "Label" does exist but
    // carries no Image. Both are found when the records are bound, not when they are read.
    auto set = Read(R"({"hideTweens": [3, {"Name": "Lost", "target": "Nope/Ball",
        "image": "Label", "type": "Scale"}], "extra": 1})");
    EXPECT_TRUE(log.Contains("MagicUI/Test: unknown member 'extra' ignored"));
    ASSERT_EQ(set.List(Cat::Hide).size(), 1u) << "the non-object record is skipped";
    auto& e = rect->gameObject().AddComponent<MagicUIElement>();
    // Drops the messages from reading, so the checks that follow see only those from binding.
    log.Clear();
    e.SetRecords(set);
    EXPECT_TRUE(log.Contains("MagicUIElement Panel: Hide record 'Lost': no object at 'Nope/Ball'"));
    EXPECT_TRUE(log.Contains("MagicUIElement Panel: Hide record 'Lost': no image on 'Label'"));
    // The record is kept although its target was not found. Playing it must launch nothing.
    e.HideAll();
    EXPECT_EQ(tweens().activeCount(), 0);
    const auto missing = MagicRecordSet::Load(
        engine::Resources(std::string(CC_TEST_ASSETS_DIR) + "/Resources"), "NoSuchPanel");
    EXPECT_TRUE(log.Contains("MagicUI/NoSuchPanel: no tween records; the element stays still"));
    EXPECT_TRUE(missing.List(Cat::Show).empty());
}

// ---- shipped records ----

class ShippedMagicTest : public MagicUITest {
protected:
    // Loads a shipped record set and binds it to an element on the Panel itself. Anything logged
    // on the way fails the test, so shipped data has to bind without a warning. With time slowed
    // to a tenth, records that followed the game's time scale would cover only 0.04 s in a 0.4 s
    // wait and fail the checks.
    MagicUIElement& Shipped(const char* name) {
        engine::LogCapture log;
        const auto set = MagicRecordSet::Load(
            engine::Resources(std::string(CC_TEST_ASSETS_DIR) + "/Resources"), name);
        auto& e = rect->gameObject().AddComponent<MagicUIElement>();
        e.SetRecords(set);
        for (const auto& entry : log.entries()) ADD_FAILURE() << entry.message;
        // The menus play them while the last-chance offer slows the game.
        scene.time().SetTimeScale(0.1f);
        return e;
    }
};

TEST_F(ShippedMagicTest, PanelPopsInPulsesAndShrinksOut) {
    auto& e = Shipped("PopupPanel");
    // Also disables the element, which sits on this object. ShowAll has to work from there and
    // wake the Panel.
    rect->gameObject().SetActive(false);
    e.ShowAll();
    EXPECT_TRUE(rect->gameObject().activeSelf());
    EXPECT_EQ(scale(), 0);
    scene.StepSeconds(0.4f, kFrame);
    EXPECT_TRUE(Running(e, "Idle", 0)) << "the pulse follows the pop";
    scene.StepSeconds(0.5f, kFrame);
    // The pulse has to be visibly above 1 at this moment without passing its peak of 1.04. The
    // small extra allows for float rounding.
    EXPECT_GT(scale(), 1.01f);
    EXPECT_LE(scale(), 1.04f + 1e-4f);
    e.HideAll();
    EXPECT_FALSE(Running(e, "Idle", 0));
    scene.StepSeconds(0.3f, kFrame);
    EXPECT_EQ(scale(), 0);
    EXPECT_FALSE(rect->gameObject().activeSelf());
    EXPECT_EQ(tweens().activeCount(), 0);
}

// Enters from -1200, rests at 0 and leaves at 1200, so it crosses the screen in one direction
// instead of going back the way it came.
TEST_F(ShippedMagicTest, MatchmakingPanelSlidesThrough) {
    auto& e = Shipped("MatchmakingPanel");
    e.ShowAll();
    EXPECT_EQ(rect->anchoredPosition().x, -1200);
    scene.StepSeconds(0.45f, kFrame);
    EXPECT_EQ(rect->anchoredPosition().x, 0);
    e.EventAll();
    scene.StepSeconds(0.35f, kFrame);
    EXPECT_NEAR(scale(), 1, 1e-4f) << "the bump comes back";
    e.HideAll();
    scene.StepSeconds(0.35f, kFrame);
    EXPECT_EQ(rect->anchoredPosition().x, 1200);
    EXPECT_FALSE(rect->gameObject().activeSelf());
}

TEST_F(ShippedMagicTest, NewBallPopupSpinsItsBallAndHidesMidway) {
    auto& e = Shipped("NewBallPopup");
    e.ShowAll();
    scene.StepSeconds(0.3f, kFrame);
    EXPECT_GT(ball->transform().eulerAngles().z, 10);
    e.HideAll();  // mid-show: the show completes at once, its pulse is stopped
    const float z = ball->transform().eulerAngles().z;
    // A completed turn may read as just above 0 or just below 360. Taking the shorter way round
    // handles both, for example 359.995 gives 0.005.
    EXPECT_LT(std::min(z, 360 - z), 1e-2f) << "the spin completed a full turn";
    EXPECT_FALSE(Running(e, "Idle", 0));
    scene.StepSeconds(0.3f, kFrame);
    EXPECT_FALSE(rect->gameObject().activeSelf());
    EXPECT_EQ(tweens().activeCount(), 0);
}

}  // namespace
}  // namespace game
