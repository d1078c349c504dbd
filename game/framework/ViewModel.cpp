/*
 * Keeps a view model's ready flag, raising readyStateChanged only when it flips, and lets disposal
 * run once until the next Initialize.
 */
#include "game/framework/ViewModel.h"

namespace Tavory::Pattern {

void ViewModel::SetReady(bool ready) {
    if (m_isReady == ready) return;
    // Stored before the event, so a listener that asks IsReady() gets the new value.
    m_isReady = ready;
    readyStateChanged.Invoke(this, ready);
}

void ViewModel::Initialize() {
    SetReady(false);
    m_disposed = false;
    InitializeViewModel();
}

void ViewModel::OnInitializationComplete() {
    SetReady(true);
}

void ViewModel::Dispose() {
    if (m_disposed) return;
    DisposeManaged();
    DisposeUnmanaged();
    m_disposed = true;
}

}  // namespace Tavory::Pattern
