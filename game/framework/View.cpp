/*
 * Carries a view from its first frame to disposal. Start arranges the binding; Initialize sets up
 * the fade timer, lets the subclass ask for view models and calls OnViewModelsReady at once or
 * leaves that to OnReadyNotice. For visibility, ApplyVisibility decides whether a fade is needed,
 * FadeTo starts it, and the timer's callbacks move the alpha and settle the state. Dispose undoes
 * the subscriptions and the timer.
 */
#include "game/framework/View.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/framework/Database.h"
#include "game/framework/Fabric.h"
#include "game/framework/FabricTailor.h"

namespace Tavory::Pattern {

void View::Start() {
    // The callback can come after the view is gone or already initialized, so it holds a Ref and
    // tests both.
    engine::Ref<View> self(this);
    auto bind = [self] {
        if (View* v = self.get(); v && !v->m_initialized) FabricFacade::BindView(*v);
    };
    if (Data::Database* db = FabricFacade::fabric().database())
        db->Subscribe(bind);
    else
        FabricTailor::SubscribeOnInitFinishedEvent(bind);
}

void View::OnDestroy() {
    Dispose();
}

void View::Initialize(FabricRetailer& retailer) {
    m_initialized = true;
    m_disposed = false;
    m_timer = std::make_unique<Events::FadeTimer>(kTickInterval);
    m_timer->tick.Add([this] { OnTick(); });
    m_timer->stopped.Add([this] { OnTimerStop(); });
    // The registry gets a raw pointer while the view owns the timer, which is why DisposeUnmanaged
    // unregisters before the reset.
    FabricFacade::fabric().timers().Register(m_timer.get());
    OnInitialization(retailer);
    SetInitialVisibility();
    if (m_awaitedViewModelCount == 0) OnViewModelsReady();
}

void View::WaitFor(FabricRetailer& retailer, IViewModel* found) {
    if (found == nullptr) {
        ++m_awaitedViewModelCount;
        // m_retailer also marks that the subscription exists, so several missing models share one.
        if (m_retailer == nullptr) {
            m_retailer = &retailer;
            m_addedToken = retailer.viewModelAdded.Add(
                [this](FabricRetailer* r, IViewModel* vm) { OnViewModelAdded(*r, vm); });
        }
    } else if (!found->IsReady()) {
        ++m_awaitedViewModelCount;
        if (!m_readyTokens.contains(found))
            m_readyTokens[found] = found->readyStateChanged.Add(
                [this](IViewModel* vm, bool ready) { OnReadyNotice(vm, ready); });
    }
}

void View::OnReadyNotice(IViewModel* viewModel, bool isReady) {
    if (isReady) {
        auto it = m_readyTokens.find(viewModel);
        if (it != m_readyTokens.end()) {
            viewModel->readyStateChanged.Remove(it->second);
            m_readyTokens.erase(it);
        }
        if (--m_awaitedViewModelCount == 0) OnViewModelsReady();
    } else if (m_awaitedViewModelCount == 0) {
        OnViewModelsReady();
    }
}

void View::SetVisibilityState(Visibility value) {
    if (m_visibility == value) return;
    m_visibility = value;
    visibilityChanged.Invoke(value);
}

void View::SetInitialVisibility() {
    // Unfinished states count as their goal: FadingIn starts shown, FadingOut starts hidden.
    if (m_visibility == Visibility::FadingIn || m_visibility == Visibility::Visible) {
        SetAlpha(1);
    } else {
        SetAlpha(0);
        gameObject().SetActive(false);
    }
}

void View::SetVisibility(bool show) {
    ApplyVisibility(show);
}

void View::ApplyVisibility(bool show) {
    if (fading()) {
        // A fade already heading the right way is left to finish.
        if (m_fadeInfo.isFadeIn == show) return;
        m_timer->Stop();
        FadeTo(show, m_fadingDuration);
        return;
    }
    if (gameObject().activeInHierarchy() == show) return;
    FadeTo(show, m_fadingDuration);
}

void View::FadeTo(bool isFadeIn, float fadeTime) {
    // There is no timer before Initialize or after disposal.
    if (!m_timer) return;
    gameObject().SetActive(true);
    m_fadeInfo = FadeInfo(Alpha(), isFadeIn);
    SetVisibilityState(isFadeIn ? Visibility::FadingIn : Visibility::FadingOut);
    // Started last, so the ticks find m_fadeInfo and the state already set.
    m_timer->Start(fadeTime);
}

void View::OnTick() {
    float duration = m_timer->duration();
    // With duration 2, elapsed 0.5, source 1 and target 0, p is 0.25 and the alpha 0.75. A zero
    // duration gives 1 instead of a division by zero.
    float p = duration > 0 ? std::clamp(m_timer->elapsed() / duration, 0.0f, 1.0f) : 1.0f;
    SetAlpha(m_fadeInfo.source + (m_fadeInfo.target - m_fadeInfo.source) * p);
}

void View::OnTimerStop() {
    // The last tick may fall short of the end, so the target is set exactly.
    SetAlpha(m_fadeInfo.target);
    SetVisibilityState(m_fadeInfo.isFadeIn ? Visibility::Visible : Visibility::Hidden);
    gameObject().SetActive(m_visibility == Visibility::Visible);
}

void View::StopListening() {
    if (m_retailer) m_retailer->viewModelAdded.Remove(m_addedToken);
    m_retailer = nullptr;
    for (auto& [vm, token] : m_readyTokens) vm->readyStateChanged.Remove(token);
    m_readyTokens.clear();
}

void View::DisposeUnmanaged() {
    if (!m_timer) return;
    FabricFacade::fabric().timers().Unregister(m_timer.get());
    m_timer.reset();
}

void View::Dispose() {
    // OnDestroy may follow an earlier Dispose; the second call then does nothing.
    if (m_disposed || !m_initialized) return;
    FabricFacade::UnbindView(*this);
    StopListening();
    DisposeManaged();
    DisposeUnmanaged();
    m_disposed = true;
}

}  // namespace Tavory::Pattern
