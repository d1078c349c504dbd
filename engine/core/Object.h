#pragma once
// Base of everything that lives in a scene. Each object has a process-unique instance id and a
// liveness cell that Ref<T> handles watch, so a handle tests false once its object is gone.
#include <memory>
#include <string>

namespace engine {

class Scene;

namespace detail {
struct Liveness {
    bool alive = true;
};
}  // namespace detail

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    int GetInstanceID() const { return m_instanceId; }
    // True once Destroy was asked for (the object still exists until the end of the frame).
    bool destroyPending() const { return m_destroyPending; }

protected:
    Object();

private:
    template <class T>
    friend class Ref;
    friend class Scene;
    friend class GameObject;

    std::shared_ptr<detail::Liveness> m_liveness;
    int m_instanceId;
    bool m_destroyPending = false;
};

}  // namespace engine
