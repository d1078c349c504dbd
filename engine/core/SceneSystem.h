#pragma once
// An engine module that hooks into the frame loop (physics, tweens, input, rendering).
// Modules are added to a Scene once and live as long as it does.

namespace engine {

class Scene;
class GameObject;
class Component;

class SceneSystem {
public:
    virtual ~SceneSystem() = default;

    // Modules run their hooks in ascending order (ties: creation order), e.g. input before
    // the UI, the UI's draw list before the renderer paints it.
    virtual int executionOrder() const { return 0; }

    // After the components' FixedUpdate, once per fixed step (the physics step and its callbacks).
    virtual void OnFixedStep(float /*fixedDeltaTime*/) {}
    // Before Update: input polling.
    virtual void OnBeginUpdate() {}
    // After Update and the sequences: tweens.
    virtual void OnAfterUpdate(float /*deltaTime*/, float /*unscaledDeltaTime*/) {}
    // After LateUpdate.
    virtual void OnRender() {}
    // A component is about to be destroyed (after its OnDestroy): drop any pointer to it.
    virtual void OnComponentDestroyed(Component& /*component*/) {}

protected:
    explicit SceneSystem(Scene& scene) : m_scene(scene) {}
    Scene& scene() const { return m_scene; }

private:
    Scene& m_scene;
};

}  // namespace engine
