#pragma once
// Base of scene-singleton components. Instance() returns the cached component or finds the one
// live component of the type in this thread's current scene; it never creates one. The cache
// and the quitting flag belong to that scene, so another scene's manager is never returned.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Tavory::Pattern {

namespace detail {
// Unqualified, readable class name of T ("LevelManager").
inline std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    auto pos = name.rfind("::");
    return pos == std::string::npos ? name : name.substr(pos + 2);
}
}  // namespace detail

template <class T>
class SingletonMB : public engine::Behaviour {
public:
    static T* Instance() {
        engine::Scene* scene = engine::Scene::Current();
        if (!scene) return nullptr;
        engine::SceneSingletons& singletons = scene->singletons();
        std::lock_guard lock(singletons.lock());
        engine::Ref<engine::Component>& cached =
            singletons.Slot(engine::SceneSingletons::SlotOf<T>());
        if (engine::Component* c = cached.get()) return static_cast<T*>(c);
        auto found = scene->FindObjectsOfType<T>();
        if (found.size() > 1) {
            engine::Log::Error("There is more than one manager of this type in this scene : " +
                               detail::ShortTypeName(typeid(T)));
        }
        if (found.empty()) return nullptr;
        cached = static_cast<engine::Component*>(found.front());
        return found.front();
    }

    // Set once the application quits; shared by every singleton of the current scene.
    static bool applicationIsQuitting() {
        engine::Scene* scene = engine::Scene::Current();
        return scene && scene->singletons().applicationIsQuitting();
    }

    void OnApplicationQuit() override { scene().singletons().SetApplicationQuitting(); }
    void OnDestroy() override {
        {
            engine::SceneSingletons& singletons = scene().singletons();
            std::lock_guard lock(singletons.lock());
            engine::Ref<engine::Component>& cached =
                singletons.Slot(engine::SceneSingletons::SlotOf<T>());
            if (cached.get() == static_cast<engine::Component*>(this)) cached.reset();
        }
        OnDestroySpecific();
    }

protected:
    SingletonMB() = default;
    // Destruction hook for the derived manager.
    virtual void OnDestroySpecific() {}
};

}  // namespace Tavory::Pattern
