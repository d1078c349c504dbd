#pragma once
// The contracts of the meta framework: view models hold state and announce readiness, services
// run logic once the view models they wait for are ready, views bind to the framework on their
// first frame. Everything runs on the main thread; events are raised synchronously.
#include "engine/core/Event.h"

namespace Tavory::Pattern {

class FabricRetailer;

enum class Visibility { Hidden = 0, FadingIn = 1, Visible = 2, FadingOut = 3 };

struct FadeInfo {
    FadeInfo() = default;
    FadeInfo(float fadeSource, bool fadeIn)
        : source(fadeSource), target(fadeIn ? 1.0f : 0.0f), isFadeIn(fadeIn) {}
    float source = 0;
    float target = 0;
    bool isFadeIn = false;
};

class IViewModel {
public:
    virtual ~IViewModel() = default;
    // (view model, isReady), raised once per change of IsReady.
    engine::Event<IViewModel*, bool> readyStateChanged;
    virtual bool IsReady() const = 0;
    virtual void Initialize() = 0;
    virtual void Dispose() = 0;
};

class IService {
public:
    virtual ~IService() = default;
    virtual bool IsRunning() const = 0;
    virtual void SetIsRunning(bool running) = 0;
    virtual void Initialize(FabricRetailer& retailer) = 0;
    // Once per frame while running (the app has focus).
    virtual void Update() = 0;
    virtual void Dispose() = 0;
};

class IView {
public:
    virtual ~IView() = default;
    virtual Visibility visibility() const = 0;
    virtual void Initialize(FabricRetailer& retailer) = 0;
    virtual void SetVisibility(bool show) = 0;
    virtual void Dispose() = 0;
};

}  // namespace Tavory::Pattern
