#pragma once
// Base of services: Initialize(retailer) lets the subclass wait for view models; once all of
// them are ready, OnInitializationComplete() runs (inside Initialize when nothing is awaited).
// Service<T1[, T2[, T3]]> wait for one to three view models and keep them in viewModel fields.
#include <unordered_map>

#include "engine/core/Event.h"
#include "game/framework/FabricRetailer.h"

namespace Tavory::Pattern {

class Service : public IService {
public:
    bool IsRunning() const override { return m_isRunning; }
    // A change calls Paused(!running).
    void SetIsRunning(bool running) override;
    void Initialize(FabricRetailer& retailer) override;
    void Dispose() override;
    void Update() override {}
    int awaitedViewModelCount() const { return m_awaitedViewModelCount; }
    bool disposed() const { return m_disposed; }

protected:
    virtual void OnInitialize(FabricRetailer& retailer) = 0;
    virtual void OnViewModelAdded(FabricRetailer& retailer, IViewModel* viewModel) = 0;
    virtual void OnInitializationComplete() = 0;
    virtual void Paused(bool /*isPause*/) {}
    virtual void DisposeManaged() = 0;
    virtual void DisposeUnmanaged() = 0;

    // The registered M (or null, then it is awaited through the retailer's added notice); a
    // registered M that is not ready yet is awaited through its ready notice.
    template <class M>
    M* WaitViewModel(FabricRetailer& retailer) {
        M* found = retailer.GetViewModel<M>();
        WaitFor(found);
        return found;
    }
    // A view model arrived: when it is an M, keep it in `final` and count it once ready.
    template <class M>
    void InitViewModel(FabricRetailer& retailer, IViewModel* other, M*& final) {
        M* typed = dynamic_cast<M*>(other);
        if (typed == nullptr) return;
        final = typed;
        Arrived(retailer, typed);
    }
    void OnViewModelReady(IViewModel* viewModel, bool isReady);

private:
    void WaitFor(IViewModel* found);
    void Arrived(FabricRetailer& retailer, IViewModel* arrived);
    void ListenReady(IViewModel* viewModel);
    void StopListeningRetailer();
    void StopListeningAll();

    bool m_disposed = false;
    bool m_isRunning = false;
    int m_awaitedViewModelCount = 0;
    FabricRetailer* m_retailer = nullptr;
    engine::Event<FabricRetailer*, IViewModel*>::Token m_addedToken = 0;
    std::unordered_map<IViewModel*, engine::Event<IViewModel*, bool>::Token> m_readyTokens;
};

template <class... Ms>
class ServiceOf;

template <class T>
class ServiceOf<T> : public Service {
protected:
    void OnInitialize(FabricRetailer& retailer) override { viewModel = WaitViewModel<T>(retailer); }
    void OnViewModelAdded(FabricRetailer& retailer, IViewModel* other) override {
        InitViewModel<T>(retailer, other, viewModel);
    }
    void DisposeManaged() override { viewModel = nullptr; }
    T* viewModel = nullptr;
};

template <class T1, class T2>
class ServiceOf<T1, T2> : public ServiceOf<T1> {
protected:
    void OnInitialize(FabricRetailer& retailer) override {
        ServiceOf<T1>::OnInitialize(retailer);
        viewModel2 = this->template WaitViewModel<T2>(retailer);
    }
    void OnViewModelAdded(FabricRetailer& retailer, IViewModel* other) override {
        ServiceOf<T1>::OnViewModelAdded(retailer, other);
        this->template InitViewModel<T2>(retailer, other, viewModel2);
    }
    void DisposeManaged() override {
        ServiceOf<T1>::DisposeManaged();
        viewModel2 = nullptr;
    }
    T2* viewModel2 = nullptr;
};

template <class T1, class T2, class T3>
class ServiceOf<T1, T2, T3> : public ServiceOf<T1, T2> {
protected:
    void OnInitialize(FabricRetailer& retailer) override {
        ServiceOf<T1, T2>::OnInitialize(retailer);
        viewModel3 = this->template WaitViewModel<T3>(retailer);
    }
    void OnViewModelAdded(FabricRetailer& retailer, IViewModel* other) override {
        ServiceOf<T1, T2>::OnViewModelAdded(retailer, other);
        this->template InitViewModel<T3>(retailer, other, viewModel3);
    }
    void DisposeManaged() override {
        ServiceOf<T1, T2>::DisposeManaged();
        viewModel3 = nullptr;
    }
    T3* viewModel3 = nullptr;
};

}  // namespace Tavory::Pattern
