/*
 * Counts the view models a service still waits for and completes its initialisation when none is
 * left. A missing one is noticed through the retailer, an unready one through its own ready event,
 * and both paths lower the same count.
 */
#include "game/framework/Service.h"

namespace Tavory::Pattern {

void Service::SetIsRunning(bool running) {
    if (m_isRunning == running) return;
    m_isRunning = running;
    Paused(!running);
}

void Service::Initialize(FabricRetailer& retailer) {
    m_disposed = false;
    OnInitialize(retailer);
    // OnInitialize has done its counting by now, so zero means nothing was missing or unready.
    if (m_awaitedViewModelCount == 0) {
        OnInitializationComplete();
        return;
    }
    m_retailer = &retailer;
    m_addedToken = retailer.viewModelAdded.Add(
        [this](FabricRetailer* r, IViewModel* vm) { OnViewModelAdded(*r, vm); });
}

void Service::WaitFor(IViewModel* found) {
    if (found == nullptr) {
        ++m_awaitedViewModelCount;
    } else if (!found->IsReady()) {
        ++m_awaitedViewModelCount;
        ListenReady(found);
    }
}

void Service::Arrived(FabricRetailer& /*retailer*/, IViewModel* arrived) {
    // It was counted when found missing, so the count stays as it is until OnViewModelReady lowers
    // it.
    if (!arrived->IsReady()) {
        ListenReady(arrived);
        return;
    }
    if (--m_awaitedViewModelCount == 0) {
        StopListeningRetailer();
        OnInitializationComplete();
    }
}

void Service::ListenReady(IViewModel* viewModel) {
    // A second subscription would overwrite the first token, which could then no longer be
    // removed.
    if (m_readyTokens.contains(viewModel)) return;
    m_readyTokens[viewModel] = viewModel->readyStateChanged.Add(
        [this](IViewModel* vm, bool ready) { OnViewModelReady(vm, ready); });
}

void Service::OnViewModelReady(IViewModel* viewModel, bool isReady) {
    if (isReady) {
        auto it = m_readyTokens.find(viewModel);
        if (it != m_readyTokens.end()) {
            viewModel->readyStateChanged.Remove(it->second);
            m_readyTokens.erase(it);
        }
        --m_awaitedViewModelCount;
    }
    if (m_awaitedViewModelCount == 0) OnInitializationComplete();
}

void Service::StopListeningRetailer() {
    if (m_retailer) m_retailer->viewModelAdded.Remove(m_addedToken);
    m_retailer = nullptr;
}

void Service::StopListeningAll() {
    StopListeningRetailer();
    for (auto& [vm, token] : m_readyTokens) vm->readyStateChanged.Remove(token);
    m_readyTokens.clear();
}

void Service::Dispose() {
    if (m_disposed) return;
    // Subscriptions go first, so no notice arrives once DisposeManaged has cleared the subclass's
    // pointers.
    StopListeningAll();
    DisposeManaged();
    DisposeUnmanaged();
    m_disposed = true;
}

}  // namespace Tavory::Pattern
