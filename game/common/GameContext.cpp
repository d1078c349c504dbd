/*
 * Ties a GameContext to each scene by wrapping it in a scene system, and finds the current one
 * through a one-entry cache per thread. Blocks sit in a vector indexed by a process-wide slot
 * number per type.
 */
#include "game/common/GameContext.h"

#include <atomic>
#include <cstdint>

#include "engine/core/Scene.h"
#include "engine/core/SceneSystem.h"

namespace game {

namespace {

std::atomic<size_t> g_nextSlot{0};

// Holds the context of one scene, as one of its modules.
class GameContextSystem final : public engine::SceneSystem {
public:
    explicit GameContextSystem(engine::Scene& scene) : SceneSystem(scene) {}
    ~GameContextSystem() override;
    GameContext context;
};

// The last scene this thread asked about, by id (addresses are reused, ids never).
thread_local uint64_t t_cachedSceneId = 0;
thread_local GameContext* t_cachedContext = nullptr;

// The body runs before the context member is destroyed, so a block destructor that calls Current()
// no longer hits the cached pointer.
GameContextSystem::~GameContextSystem() {
    if (t_cachedContext == &context) {
        t_cachedSceneId = 0;
        t_cachedContext = nullptr;
    }
}

}  // namespace

// Explicit because a vector promises no such order: slots created as 5, then 2, are reset as 2,
// then 5.
GameContext::~GameContext() {
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) m_blocks[*it].reset();
}

GameContext& GameContext::Current() {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) {
        thread_local GameContext standAlone;
        return standAlone;
    }
    if (scene->id() == t_cachedSceneId) return *t_cachedContext;
    GameContext& context = Of(*scene);
    t_cachedSceneId = scene->id();
    t_cachedContext = &context;
    return context;
}

GameContext& GameContext::Of(engine::Scene& scene) {
    return scene.GetSystem<GameContextSystem>().context;
}

// Relaxed order is enough: only uniqueness matters.
size_t GameContext::NextSlot() {
    return g_nextSlot.fetch_add(1, std::memory_order_relaxed);
}

// Slots skipped by the resize stay null until their type is asked for here. The returned reference
// survives later growth, since blocks live on the heap.
GameContext::Block& GameContext::Store(size_t slot, std::unique_ptr<Block> block) {
    if (slot >= m_blocks.size()) m_blocks.resize(slot + 1);
    m_blocks[slot] = std::move(block);
    m_order.push_back(slot);
    return *m_blocks[slot];
}

}  // namespace game
