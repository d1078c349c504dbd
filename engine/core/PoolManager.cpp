/*
 * Reuses copies of prefabs through named pools. CreatePool fills a pool with inactive copies,
 * GetInstance takes one out and activates it, and FreeInstance deactivates it and puts it back
 * under the pool's holder. The free list, the set of free ids and the member table must be kept in
 * step: the list supplies copies, the ids block double frees, and the members give the total.
 * Handles in the free list can go dead, so they are tested before use.
 */
#include "engine/core/PoolManager.h"

#include <algorithm>

namespace Tavory::Pattern {

using engine::GameObject;
using engine::Ref;

void PoolManager::Awake() {
    for (const auto& p : m_StartupPools) CreatePool(p.name, p.prefab, p.initialCount, p.limited);
}

GameObject* PoolManager::MakeCopy(Pool& pool) {
    engine::Transform* holder = pool.holder ? &pool.holder->transform() : &transform();
    GameObject& copy = scene().Instantiate(pool.prefab, holder);
    pool.members.try_emplace(copy.GetInstanceID(), &copy);
    return &copy;
}

GameObject* PoolManager::PopFree(Pool& pool) {
    // Copies destroyed with whatever they were parented to are dropped on the way.
    while (!pool.free.empty()) {
        Ref<GameObject> r = pool.free.back();
        pool.free.pop_back();
        if (!r) continue;
        // Without this erase, the next FreeInstance of the copy would look like a double free and
        // the copy would not return to the list.
        pool.freeIds.erase(r->GetInstanceID());
        return r.get();
    }
    // The list is empty now, so the ids still in the set belong to destroyed copies, whose dead
    // handles could not supply an id to erase.
    pool.freeIds.clear();
    return nullptr;
}

void PoolManager::CreatePool(const std::string& name, const engine::Prefab& prefab,
                             int initialCount, bool limited) {
    // Creates the pool or reuses an existing one of that name. A repeated call replaces the prefab
    // and limit but keeps the holder and the live copies already made.
    Pool& pool = m_pools[name];
    pool.prefab = prefab;
    pool.limited = limited;
    if (!pool.holder) {
        GameObject& holder = scene().CreateGameObject(name, &transform());
        pool.holder = &holder;
    }
    std::erase_if(pool.free, [](const Ref<GameObject>& r) { return !r; });
    std::erase_if(pool.members, [](const auto& kv) { return !kv.second; });
    // Tops up the free copies only, ignoring those in use: with 3 free and initialCount 5, two
    // more are made.
    while (static_cast<int>(pool.free.size()) < initialCount) {
        GameObject* copy = MakeCopy(pool);
        copy->SetActive(false);
        pool.free.emplace_back(copy);
        pool.freeIds.insert(copy->GetInstanceID());
    }
}

GameObject* PoolManager::GetInstance(const std::string& name) {
    auto it = m_pools.find(name);
    if (it == m_pools.end()) {
        engine::Log::Error("There is no pool for the object " + name +
                           " ! can't return any object");
        return nullptr;
    }
    Pool& pool = it->second;
    GameObject* copy = PopFree(pool);
    // An exhausted limited pool returns null, so callers must check; an unlimited one grows by a
    // copy.
    if (!copy && !pool.limited) copy = MakeCopy(pool);
    if (copy) copy->SetActive(true);
    return copy;
}

// Accepts an object the pool did not make, which then joins it as a member. A null instance is
// ignored, but an unknown pool name is logged first.
void PoolManager::FreeInstance(const std::string& name, GameObject* instance) {
    auto it = m_pools.find(name);
    if (it == m_pools.end()) {
        engine::Log::Error("There is no pool for the object " + name + " ! can't free this object");
        return;
    }
    if (!instance) return;
    Pool& pool = it->second;
    instance->SetActive(false);
    instance->transform().SetParent(pool.holder ? &pool.holder->transform() : &transform(), false);
    const int id = instance->GetInstanceID();
    // Freeing twice must not hand the same copy out twice.
    if (!pool.freeIds.insert(id).second) return;
    // try_emplace: a copy freed again is a member already, and then no node is made.
    pool.members.try_emplace(id, instance);
    pool.free.emplace_back(instance);
}

int PoolManager::FreeCount(const std::string& name) const {
    auto it = m_pools.find(name);
    if (it == m_pools.end()) return 0;
    int n = 0;
    for (auto& r : it->second.free) n += r ? 1 : 0;
    return n;
}

// Counts live copies both in use and free, so subtracting FreeCount gives the number in use.
int PoolManager::TotalCount(const std::string& name) const {
    auto it = m_pools.find(name);
    if (it == m_pools.end()) return 0;
    int n = 0;
    for (auto& kv : it->second.members) n += kv.second ? 1 : 0;
    return n;
}

}  // namespace Tavory::Pattern
