#pragma once
// Base of views: a scene component that binds to the framework on its first frame (once the
// database is loaded), waits for the view models it asks for and then gets OnViewModelsReady().
// It owns a visibility state with alpha fades that the fixed step advances in ~0.1 s steps, so
// a fade finishes even while its object is inactive.
#include <memory>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/framework/FabricRetailer.h"
#include "game/framework/FadeTimer.h"

namespace Tavory::Pattern {

class View : public engine::Behaviour, public IView {
public:
    static constexpr float kTickInterval = 0.1f;

    engine::Event<Visibility> visibilityChanged;

    Visibility visibility() const override { return m_visibility; }
    void Initialize(FabricRetailer& retailer) override;
    void Dispose() override;
    // Fades towards shown or hidden over fadingDuration; see the class comment.
    void SetVisibility(bool show) override;
    virtual float Alpha() const { return m_alpha; }
    virtual void SetAlpha(float alpha) { m_alpha = alpha; }

    float fadingDuration() const { return m_fadingDuration; }
    void SetFadingDuration(float seconds) { m_fadingDuration = seconds; }
    int awaitedViewModelCount() const { return m_awaitedViewModelCount; }
    bool disposed() const { return m_disposed; }
    bool fading() const { return m_timer && m_timer->running(); }

    void Start() override;
    void OnDestroy() override;

protected:
    // Take view models here (WaitViewModel, or GetViewModel to count nothing).
    virtual void OnInitialization(FabricRetailer& retailer) = 0;
    virtual void OnViewModelAdded(FabricRetailer& /*retailer*/, IViewModel* /*viewModel*/) {}
    virtual void OnViewModelsReady() = 0;
    // Unsubscribe here.
    virtual void DisposeManaged() = 0;
    virtual void DisposeUnmanaged();

    template <class M>
    M* WaitViewModel(FabricRetailer& retailer) {
        M* found = retailer.GetViewModel<M>();
        WaitFor(retailer, found);
        return found;
    }
    void SetInitialVisibility();
    void FadeTo(bool isFadeIn, float fadeTime);
    void SetVisibilityState(Visibility value);
    // Subclasses that override SetVisibility share the fade decision.
    void ApplyVisibility(bool show);

private:
    void WaitFor(FabricRetailer& retailer, IViewModel* found);
    void OnReadyNotice(IViewModel* viewModel, bool isReady);
    void OnTick();
    void OnTimerStop();
    void StopListening();

    float m_fadingDuration = 1.0f;
    std::unique_ptr<Events::FadeTimer> m_timer;
    FadeInfo m_fadeInfo;
    int m_awaitedViewModelCount = 0;
    bool m_disposed = false;
    bool m_initialized = false;
    float m_alpha = 0;
    Visibility m_visibility = Visibility::Hidden;
    FabricRetailer* m_retailer = nullptr;
    engine::Event<FabricRetailer*, IViewModel*>::Token m_addedToken = 0;
    std::unordered_map<IViewModel*, engine::Event<IViewModel*, bool>::Token> m_readyTokens;
};

}  // namespace Tavory::Pattern
