/*
 * Checks which UI object catches a pointer at a given screen point. The tests build small trees of
 * canvases, boxes and images, ask the event system for the top hit and compare its name. Several
 * of them then flip one switch on the same tree and ask again, so a later expectation relies on
 * the state that earlier lines left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"

using namespace uitest;

namespace {

// RaycastTop returns null when nothing is hit, so a miss gets a printable name that EXPECT_EQ can
// compare and show.
std::string TopName(EventSystem& events, Vector2 p) {
    GameObject* go = events.RaycastTop(p);
    return go ? go->name() : "(none)";
}

}  // namespace

// A background under two nested groups holding a button: which one catches a tap.
TEST_F(UiFixture, NestedCanvasGroupsGateRaycastsTogether) {
    struct Case {
        const char* name;
        bool outerBlocks, innerBlocks, innerIgnoresParents, innerEnabled;
        const char* top;
    };
    // The button catches the tap only if the groups that count for it all block. In the second row
    // the inner group blocks but the outer does not, so the tap falls to Background. Ignoring
    // parents takes the outer group out of the decision; disabling the inner group takes the inner
    // one out.
    const Case cases[] = {
        {"both block", true, true, false, true, "Button"},
        {"outer lets through", false, true, false, true, "Background"},
        {"inner lets through", true, false, false, true, "Background"},
        {"inner starts afresh", false, true, true, true, "Button"},
        {"disabled inner group has no say", true, false, false, false, "Button"},
    };
    for (const Case& c : cases) {
        // A fresh scene per row keeps group settings from carrying over.
        Scene s;
        EventSystem& es = s.GetSystem<EventSystem>();
        Canvas& canvas = Canvas::Create(s, "Canvas");
        // Background lies outside both groups and is created before Outer, so it sits beneath the
        // button and catches what the button lets through.
        RectTransform& background = RectTransform::Create(s, "Background", &canvas.rectTransform());
        background.Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
        background.gameObject().AddComponent<Image>();
        RectTransform& outer = RectTransform::Create(s, "Outer", &canvas.rectTransform());
        CanvasGroup& outerGroup = outer.gameObject().AddComponent<CanvasGroup>();
        outerGroup.SetBlocksRaycasts(c.outerBlocks);
        RectTransform& inner = RectTransform::Create(s, "Inner", &outer);
        CanvasGroup& innerGroup = inner.gameObject().AddComponent<CanvasGroup>();
        innerGroup.SetBlocksRaycasts(c.innerBlocks);
        innerGroup.SetIgnoreParentGroups(c.innerIgnoresParents);
        innerGroup.SetEnabled(c.innerEnabled);
        RectTransform& button = RectTransform::Create(s, "Button", &inner);
        button.gameObject().AddComponent<Image>();
        button.gameObject().AddComponent<Button>();
        EXPECT_EQ(TopName(es, {540, 960}), c.top) << c.name;
    }
}

TEST_F(UiFixture, LaterSiblingsChildrenAndHigherCanvasesAreOnTop) {
    Canvas& low = MakeCanvas(0, "Low");
    Canvas& high = MakeCanvas(5, "High");
    RectTransform& a = Box(low, {0, 0, 400, 400}, "A");
    RectTransform& b = Box(low, {200, 200, 400, 400}, "B");
    // The child's rect is relative to A, whose corner is at (0, 0), so it covers 150..250 on
    // screen. The point (225, 225) is thus inside A, B and the child at once.
    RectTransform& child = Box(a, {150, 150, 100, 100}, "ChildOfA");  // under B's corner
    RectTransform& popup = Box(high, {500, 500, 200, 200}, "Popup");
    for (RectTransform* rt : {&a, &b, &child, &popup}) AddImage(*rt);

    EXPECT_EQ(TopName(events, {100, 100}), "A");
    EXPECT_EQ(TopName(events, {225, 225}), "B");      // the later sibling covers A's child
    EXPECT_EQ(TopName(events, {550, 550}), "Popup");  // created after, but sorted above anyway
    b.transform().SetSiblingIndex(0);
    EXPECT_EQ(TopName(events, {225, 225}), "ChildOfA");

    // -1 sorts below the other canvas's 0, so B wins at (550, 550), a point inside both B
    // (200..600) and Popup (500..700).
    high.SetSortingOrder(-1);
    EXPECT_EQ(TopName(events, {550, 550}), "B");
    // Equal orders: the canvas created later is on top.
    high.SetSortingOrder(0);
    EXPECT_EQ(TopName(events, {550, 550}), "Popup");

    // Hits come topmost first, a child before its parent. ASSERT ends the test on a wrong count,
    // before the indexing below could read past the end.
    auto hits = ui.RaycastAll({225, 225});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject->name(), "ChildOfA");
    EXPECT_EQ(hits[1].gameObject->name(), "A");
    EXPECT_EQ(hits[2].gameObject->name(), "B");
}

TEST_F(UiFixture, InactiveObjectsDisabledGraphicsAndDisabledCanvasesCatchNothing) {
    Canvas& canvas = MakeCanvas();
    RectTransform& bottom = Box(canvas, {0, 0, 500, 500}, "Bottom");
    RectTransform& top = Box(canvas, {0, 0, 500, 500}, "Top");
    AddImage(bottom);
    Image& topImage = AddImage(top);
    EXPECT_EQ(TopName(events, {10, 10}), "Top");

    topImage.SetEnabled(false);
    EXPECT_EQ(TopName(events, {10, 10}), "Bottom");
    // The image goes back on first, so the next miss of Top can only come from its inactive
    // object.
    topImage.SetEnabled(true);
    top.gameObject().SetActive(false);
    EXPECT_EQ(TopName(events, {10, 10}), "Bottom");
    canvas.gameObject().SetActive(false);
    EXPECT_EQ(TopName(events, {10, 10}), "(none)");
    // With the canvas active again Bottom could be hit, so the last check rests on the disabled
    // Canvas component alone.
    canvas.gameObject().SetActive(true);
    canvas.SetEnabled(false);
    EXPECT_EQ(TopName(events, {10, 10}), "(none)");
}

TEST_F(UiFixture, OverUiCountsTransparentTargetsButNotNonTargets) {
    Canvas& canvas = MakeCanvas();
    Image& blocker = AddImage(Box(canvas, {0, 0, 1080, 300}, "InvisibleBlocker"), Color::clear());
    Image& label = AddImage(Box(canvas, {0, 1000, 1080, 300}, "Decoration"));
    label.SetRaycastTarget(false);

    EXPECT_FALSE(events.IsPointerOverGameObject());  // no pointer yet
    events.ProcessPointer({100, 100}, false);
    EXPECT_TRUE(events.IsPointerOverGameObject());
    EXPECT_FALSE(events.IsPointerOverGameObject({100, 1100}));  // over a non-target only
    EXPECT_FALSE(events.IsPointerOverGameObject({100, 600}));   // the field below the UI

    // The transparent blocker draws nothing but still holds the tap.
    EXPECT_EQ(Frame().size(), 1u);
    // The pointer has not moved since (100, 100); the query looks again at what lies under the
    // remembered position instead of keeping its old answer.
    blocker.SetRaycastTarget(false);
    EXPECT_FALSE(events.IsPointerOverGameObject());
    // Restored before the exit, so the final false means that the pointer is gone, not that the
    // target is.
    blocker.SetRaycastTarget(true);
    events.PointerExit();
    EXPECT_FALSE(events.IsPointerOverGameObject());
}

TEST_F(UiFixture, MaskedChildrenAreHitOnlyInsideTheMask) {
    Canvas& canvas = MakeCanvas();
    RectTransform& window = Box(canvas, {100, 100, 300, 300}, "Window");
    window.gameObject().AddComponent<RectMask>();
    RectTransform& inside = Box(window, {250, 0, 300, 100}, "Overhang");  // half sticks out
    AddImage(inside);
    // Overhang spans x 350..650 on screen and the mask ends at x = 400. Both points are inside
    // Overhang, but only 375 is also inside the mask.
    EXPECT_EQ(TopName(events, {375, 150}), "Overhang");
    EXPECT_EQ(TopName(events, {450, 150}), "(none)");
}
