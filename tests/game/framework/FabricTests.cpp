// The framework's boot, waiting and binding rules, fades and relays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/storage/Storage.h"
#include "game/framework/CanvasView.h"
#include "game/framework/Database.h"
#include "game/framework/Fabric.h"
#include "game/framework/FabricTailor.h"
#include "game/framework/Service.h"
#include "game/framework/View.h"
#include "game/framework/ViewModel.h"
#include "support/TempDir.h"

namespace {

using namespace Tavory::Pattern;

// A view model whose readiness the test controls: Complete() makes the protected completion call
// public, and InitializeViewModel makes the same call itself when readyAtOnce is set.
class ManualVm : public ViewModel {
public:
    // Set it before the view model is added to a retailer. Adding runs InitializeViewModel, and a
    // later change has no effect until the next initialization.
    bool readyAtOnce = false;
    int initCount = 0;
    void Complete() { OnInitializationComplete(); }

protected:
    void InitializeViewModel() override {
        ++initCount;
        if (readyAtOnce) OnInitializationComplete();
    }
    void DisposeManaged() override {}
    void DisposeUnmanaged() override {}
};
// Empty subclasses give three distinct exact types. The retailer matches by exact type, so one of
// each can be registered without counting as a duplicate.
class OtherVm : public ManualVm {};
class ThirdVm : public ManualVm {};

// A service that waits for the view models Ms and records what the framework calls on it:
// completions, frame updates and pause changes.
template <class... Ms>
class RecordingService : public ServiceOf<Ms...> {
public:
    int completed = 0;
    int updates = 0;
    // Holds the arguments in call order, so a comparison checks both how often Paused ran and what
    // it was told.
    std::vector<bool> pauses;
    void Update() override { ++updates; }

protected:
    void OnInitializationComplete() override { ++completed; }
    void Paused(bool isPause) override { pauses.push_back(isPause); }
    void DisposeUnmanaged() override {}
};

TEST(FabricRetailer, MatchesExactTypesAndSkipsDuplicates) {
    FabricRetailer retailer;
    int added = 0;
    retailer.viewModelAdded.Add([&](FabricRetailer*, IViewModel*) { ++added; });
    auto other = std::make_shared<OtherVm>();
    retailer.AddViewModel(other);
    // The second OtherVm is a duplicate and is dropped: no added event is raised, and the lookup
    // below still returns the first object.
    retailer.AddViewModel(std::make_shared<OtherVm>());
    EXPECT_EQ(added, 1);
    EXPECT_EQ(other->initCount, 1);
    EXPECT_EQ(retailer.GetViewModel<OtherVm>(), other.get());
    // A base of the registered type does not match.
    EXPECT_EQ(retailer.GetViewModel<ManualVm>(), nullptr);
    // Only the type of the argument counts: a fresh OtherVm matches although it is not the
    // registered object.
    EXPECT_TRUE(retailer.HasViewModel(OtherVm{}));
    EXPECT_FALSE(retailer.HasViewModel(ManualVm{}));
}

// A type whose view-model or service base is not its first base: the lookup must hand back the
// object itself, not its interface part reinterpreted.
struct Padding {
    // The virtual destructor and the array give this base real size, so the base that follows it
    // starts at a non-zero offset inside the derived object.
    virtual ~Padding() = default;
    double pad[3] = {1, 2, 3};
};
class LaterBaseVm : public Padding, public ManualVm {};
class LaterBaseService : public Padding, public RecordingService<ManualVm> {};

TEST(FabricRetailer, LookupsReturnTheObjectWhateverTheOrderOfItsBases) {
    FabricRetailer retailer;
    auto vm = std::make_shared<LaterBaseVm>();
    auto service = std::make_shared<LaterBaseService>();
    retailer.AddViewModel(vm);
    retailer.AddService(service);
    EXPECT_EQ(retailer.GetViewModel<LaterBaseVm>(), vm.get());
    EXPECT_EQ(retailer.GetService<LaterBaseService>(), service.get());
    // Reading a Padding member through the returned pointer gives 3.0 only if the pointer was
    // adjusted to the start of the whole object.
    EXPECT_EQ(retailer.GetViewModel<LaterBaseVm>()->pad[2], 3.0);
}

TEST(ViewModel, RaisesOnlyOnChangesAndResetsOnInitialize) {
    ManualVm vm;
    std::vector<bool> notices;
    // The four calls below give two notices. The first Initialize finds the model not ready and
    // raises nothing, Complete raises true, the second Complete changes nothing, and the last
    // Initialize raises false because readyAtOnce is off.
    vm.readyStateChanged.Add([&](IViewModel*, bool ready) { notices.push_back(ready); });
    vm.Initialize();
    vm.Complete();
    vm.Complete();
    vm.Initialize();
    EXPECT_EQ(notices, (std::vector<bool>{true, false}));
    EXPECT_FALSE(vm.IsReady());
}

// Each row: which of the three view models exist before the service, and which are ready then.
struct WaitCase {
    const char* name;
    bool registered[3];
    // Copied into readyAtOnce, so it takes effect when the view model is added, not when the row
    // is read.
    bool ready[3];
};

TEST(Service, CompletesOnceWhenAllThreeViewModelsAreReady) {
    const WaitCase cases[] = {
        {"all ready before", {true, true, true}, {true, true, true}},
        {"none registered", {false, false, false}, {false, false, false}},
        {"registered, not ready", {true, true, true}, {false, false, false}},
        {"mixed", {true, false, true}, {true, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FabricRetailer retailer;
        auto a = std::make_shared<ManualVm>();
        auto b = std::make_shared<OtherVm>();
        auto d = std::make_shared<ThirdVm>();
        std::shared_ptr<ManualVm> vms[3] = {a, b, d};
        for (int i = 0; i < 3; ++i) {
            vms[i]->readyAtOnce = c.ready[i];
            if (c.registered[i]) retailer.AddViewModel(vms[i]);
        }
        auto service = std::make_shared<RecordingService<ManualVm, OtherVm, ThirdVm>>();
        retailer.AddService(service);
        // True for the first row only. In "mixed" the first model is ready, the second is absent
        // and the third is registered but unfinished, so the service must still be waiting.
        bool allReadyBefore = c.registered[0] && c.registered[1] && c.registered[2] && c.ready[0] &&
                              c.ready[1] && c.ready[2];
        EXPECT_EQ(service->completed, allReadyBefore ? 1 : 0);
        // Brings in whatever the row left out, one model at a time. The service must complete when
        // the last wait ends and not once per model, so the count ends at 1 in every row,
        // including the row where it was already 1.
        for (int i = 0; i < 3; ++i) {
            // Adding comes before Complete because adding initializes the model, and
            // initialization clears readiness.
            if (!c.registered[i]) retailer.AddViewModel(vms[i]);
            if (!vms[i]->IsReady()) vms[i]->Complete();
        }
        EXPECT_EQ(service->completed, 1);
        EXPECT_EQ(service->awaitedViewModelCount(), 0);
        service->Dispose();
    }
}

// The first true starts the service and gives Paused(false), the repeated true is no change and
// gives nothing, and false gives Paused(true).
TEST(Service, IsRunningChangeCallsPausedWithTheOpposite) {
    RecordingService<ManualVm> service;
    service.SetIsRunning(true);
    service.SetIsRunning(true);
    service.SetIsRunning(false);
    EXPECT_EQ(service.pauses, (std::vector<bool>{false, true}));
}

// A view that takes its view model in one of two ways: WaitViewModel holds back OnViewModelsReady
// until the model is ready, while GetViewModel only looks it up.
class ProbeView : public View {
public:
    // Read in OnInitialization, which runs on the view's first frame, so it can still be set after
    // AddComponent returns.
    bool useGet = false;
    int readyCount = 0;
    int disposedManaged = 0;
    // Not owned. With useGet it stays null when no ManualVm is registered, since the lookup then
    // returns null.
    ManualVm* vm = nullptr;

protected:
    void OnInitialization(FabricRetailer& retailer) override {
        vm = useGet ? retailer.GetViewModel<ManualVm>() : WaitViewModel<ManualVm>(retailer);
    }
    void OnViewModelsReady() override { ++readyCount; }
    void DisposeManaged() override { ++disposedManaged; }
};

class BootedFabric : public ::testing::Test {
protected:
    void SetUp() override {
        // Storage is opened first because adding the tailor boots the framework and its database
        // at once, before any frame is stepped.
        scene.GetSystem<engine::Storage>().Open(
            dir.path(), engine::Resources(std::string(CC_TEST_ASSETS_DIR) + "/Resources"));
        tailor = &scene.CreateGameObject("Fabric").AddComponent<FabricTailor>();
    }
    void TearDown() override {
        // Quitting disposes the tailor and clears the static init flag, so the next test boots
        // afresh. A test that has already quit is not made to quit twice.
        if (!tailor->disposed()) scene.NotifyQuit();
    }
    // The view is not bound on return: the caller has to step a frame before it is initialized and
    // listed by GetViews.
    ProbeView& MakeView(bool useGet = false) {
        auto& view = scene.CreateGameObject("View").AddComponent<ProbeView>();
        view.useGet = useGet;
        return view;
    }
    // Declared before the scene so that it is destroyed after it: the scene's storage is opened on
    // this directory.
    cctest::TempDir dir;
    engine::Scene scene;
    FabricTailor* tailor = nullptr;
};

TEST_F(BootedFabric, BootsAfterTheDatabaseAndRunsQueuedCallbacksOnce) {
    EXPECT_TRUE(FabricTailor::isInit());
    EXPECT_TRUE(tailor->database()->isInit());
    int later = 0;
    // Boot is already over here, so the callback runs inside the subscribe call, without a frame
    // step.
    FabricTailor::SubscribeOnInitFinishedEvent([&] { ++later; });
    EXPECT_EQ(later, 1);
}

TEST_F(BootedFabric, ViewsBindOnTheirFirstFrameAndWaitForViewModels) {
    auto vm = std::make_shared<ManualVm>();
    FabricFacade::Retailer().AddViewModel(vm);
    ProbeView& waiting = MakeView();
    ProbeView& getter = MakeView(true);
    EXPECT_TRUE(FabricFacade::GetViews<ProbeView>().empty());
    scene.StepFrames(1);
    EXPECT_EQ(FabricFacade::GetViews<ProbeView>().size(), 2u);
    // GetViewModel counts nothing: ready at once.
    EXPECT_EQ(getter.readyCount, 1);
    EXPECT_EQ(waiting.readyCount, 0);
    // Completion reaches the waiting view directly; no frame is stepped before the next check.
    vm->Complete();
    EXPECT_EQ(waiting.readyCount, 1);
    // Ready before binding: ready inside Initialize.
    ProbeView& late = MakeView();
    scene.StepFrames(1);
    EXPECT_EQ(late.readyCount, 1);
}

TEST_F(BootedFabric, FadesInTenthOfASecondStepsAndReversesFromFullAlpha) {
    ProbeView& view = MakeView(true);
    scene.StepFrames(1);
    EXPECT_FALSE(view.gameObject().activeSelf());
    std::vector<Visibility> seen;
    view.visibilityChanged.Add([&](Visibility v) { seen.push_back(v); });
    view.SetVisibility(true);
    EXPECT_EQ(view.visibility(), Visibility::FadingIn);
    // 21 frames of 1/60 s: the alpha moves at the ticks of 0.1, 0.2 and 0.3 s only.
    int changes = 0;
    // 21 frames are 0.35 s, halfway between the ticks at 0.3 and 0.4 s, so rounding in the frame
    // times cannot shift the count.
    for (int i = 0; i < 21; ++i) {
        float before = view.Alpha();
        scene.StepFrames(1);
        if (view.Alpha() != before) ++changes;
    }
    EXPECT_EQ(changes, 3);
    // The tolerance is less than half a step of 0.1, so one step too many or too few fails.
    EXPECT_NEAR(view.Alpha(), 0.3f, 0.035f);
    // Reversing completes the fade-in first, then fades out from 1.
    view.SetVisibility(false);
    EXPECT_EQ(view.visibility(), Visibility::FadingOut);
    // 0.15 s holds one tick, at 0.1 s, so the alpha goes from 1 to 0.9. Had the fade-out started
    // from 0.3 it would be near 0.2.
    scene.StepSeconds(0.15f);
    EXPECT_NEAR(view.Alpha(), 0.9f, 0.035f);
    scene.StepSeconds(1.0f);
    EXPECT_EQ(view.Alpha(), 0.0f);
    EXPECT_FALSE(view.gameObject().activeSelf());
    // Visible is in the list although the fade-in was cut short at 0.3, because the reversal
    // completes it before starting the fade-out.
    EXPECT_EQ(seen, (std::vector<Visibility>{Visibility::FadingIn, Visibility::Visible,
                                             Visibility::FadingOut, Visibility::Hidden}));
}

TEST_F(BootedFabric, ShowingAnActiveViewWithoutAFadeDoesNothing) {
    ProbeView& view = MakeView(true);
    scene.StepFrames(1);
    // Activating the object directly bypasses the fade: the object is active while visibility
    // still says Hidden. SetVisibility(true) then finds nothing to show.
    view.gameObject().SetActive(true);
    view.SetVisibility(true);
    EXPECT_EQ(view.visibility(), Visibility::Hidden);
    EXPECT_FALSE(view.fading());
}

TEST_F(BootedFabric, RelaysFocusFrameAndQuit) {
    auto service = std::make_shared<RecordingService<ManualVm>>();
    FabricFacade::Retailer().AddService(service);
    ProbeView& view = MakeView(true);
    scene.StepFrames(2);
    EXPECT_EQ(service->updates, 0);  // no focus yet
    scene.NotifyFocus(true);
    scene.StepFrames(3);
    EXPECT_EQ(service->updates, 3);
    scene.NotifyFocus(false);
    scene.StepFrames(2);
    EXPECT_EQ(service->updates, 3);
    // Gaining focus starts the services, which is Paused(false), and losing it stops them, which
    // is Paused(true).
    EXPECT_EQ(service->pauses, (std::vector<bool>{false, true}));
    // Quit takes everything down in one call: the tailor and the service are disposed, both lists
    // are emptied and the view's managed part is released once.
    scene.NotifyQuit();
    EXPECT_TRUE(tailor->disposed());
    EXPECT_TRUE(service->disposed());
    EXPECT_TRUE(FabricFacade::Retailer().services().empty());
    EXPECT_TRUE(FabricFacade::fabric().views().empty());
    EXPECT_EQ(view.disposedManaged, 1);
    EXPECT_FALSE(FabricTailor::isInit());
}

class Panel : public CanvasView {
protected:
    void DisposeManaged() override {}
};

TEST_F(BootedFabric, CanvasViewFadesItsGroupAndGatesInput) {
    auto& panel = scene.CreateGameObject("Panel").AddComponent<Panel>();
    scene.StepFrames(1);
    // Panel adds no CanvasGroup itself, so finding one here shows that CanvasView supplies it.
    auto* group = panel.gameObject().GetComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->alpha(), 0.0f);
    panel.SetVisibility(true);
    // Input is let through as soon as the fade-in starts, and below it is blocked as soon as the
    // fade-out starts; neither waits for the fade to end.
    EXPECT_TRUE(group->blocksRaycasts());
    scene.StepSeconds(1.1f);
    EXPECT_EQ(group->alpha(), 1.0f);
    EXPECT_EQ(panel.visibility(), Visibility::Visible);
    panel.SetVisibility(false);
    EXPECT_FALSE(group->blocksRaycasts());
}

TEST_F(BootedFabric, DestroyedViewIsUnboundAndStopsItsTimer) {
    ProbeView& view = MakeView(true);
    scene.StepFrames(1);
    // Taken after binding and before the fade, yet the count ends one lower, so the view's timer
    // already exists while the view is idle and goes away with it.
    size_t timers = FabricFacade::fabric().timers().count();
    view.SetVisibility(true);
    scene.Destroy(&view.gameObject());
    scene.StepFrames(1);
    EXPECT_TRUE(FabricFacade::GetViews<ProbeView>().empty());
    EXPECT_EQ(FabricFacade::fabric().timers().count(), timers - 1);
    scene.StepSeconds(1.0f);  // no fade step reaches the dead view
}

}  // namespace
