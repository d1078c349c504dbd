#pragma once
// Base of scene-singleton components. Instance() returns the cached component or finds the one
// live component of the type in the loaded scene; it never creates one.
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
        std::lock_guard lock(s_lock);
        if (s_instance) return s_instance.get();
        engine::Scene* scene = engine::Scene::Current();
        if (!scene) return nullptr;
        auto found = scene->FindObjectsOfType<T>();
        if (found.size() > 1) {
            engine::Log::Error("There is more than one manager of this type in this scene : " +
                               detail::ShortTypeName(typeid(T)));
        }
        if (!found.empty()) s_instance = found.front();
        return s_instance.get();
    }

    // Set once the application quits; shared by every singleton of this type.
    static bool applicationIsQuitting() { return s_applicationIsQuitting; }

    void OnApplicationQuit() override { s_applicationIsQuitting = true; }
    void OnDestroy() override {
        if (s_instance.get() == static_cast<engine::Component*>(this)) s_instance.reset();
        OnDestroySpecific();
    }

protected:
    SingletonMB() = default;
    // Destruction hook for the derived manager.
    virtual void OnDestroySpecific() {}

private:
    static inline std::mutex s_lock;
    static inline engine::Ref<T> s_instance;
    static inline bool s_applicationIsQuitting = false;
};

}  // namespace Tavory::Pattern
