#pragma once
// Base of view models: Initialize() makes it not ready, runs the subclass's work, which ends (at
// once or in a later frame) with OnInitializationComplete().
#include "game/framework/FabricInterfaces.h"

namespace Tavory::Pattern {

class ViewModel : public IViewModel {
public:
    bool IsReady() const override { return m_isReady; }
    void Initialize() override;
    void Dispose() override;
    bool disposed() const { return m_disposed; }

protected:
    virtual void InitializeViewModel() = 0;
    virtual void OnInitializationComplete();
    virtual void DisposeManaged() = 0;
    virtual void DisposeUnmanaged() = 0;

private:
    void SetReady(bool ready);

    bool m_isReady = false;
    bool m_disposed = false;
};

}  // namespace Tavory::Pattern
