#pragma once
// Named pools of copies of a template object. Copies are built from the template, kept inactive
// under the pool's own object while free, and handed out active.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/core/SingletonMB.h"

namespace Tavory::Pattern {

class PoolManager : public SingletonMB<PoolManager> {
public:
    // An entry of the pool's own start-up list (created when the manager wakes).
    struct PoolSettings {
        std::string name;
        engine::Prefab prefab;
        int initialCount = 0;
        bool limited = false;
    };
    std::vector<PoolSettings> m_StartupPools;

    void Awake() override;

    // Creating a pool under a name that exists keeps the copies it has (some may be in use),
    // takes the new template and limit, and tops the free copies up to `initialCount`.
    void CreatePool(const std::string& name, const engine::Prefab& prefab, int initialCount,
                    bool limited);
    // An active free copy, a new one when none is free and the pool is unlimited, else null.
    engine::GameObject* GetInstance(const std::string& name);
    void FreeInstance(const std::string& name, engine::GameObject* instance);

    bool HasPool(const std::string& name) const { return m_pools.count(name) > 0; }
    int FreeCount(const std::string& name) const;
    int TotalCount(const std::string& name) const;

private:
    struct Pool {
        engine::Prefab prefab;
        bool limited = false;
        engine::Ref<engine::GameObject> holder;
        std::unordered_map<int, engine::Ref<engine::GameObject>> members;  // by instance id
        std::vector<engine::Ref<engine::GameObject>> free;
        std::unordered_set<int> freeIds;
    };
    engine::GameObject* MakeCopy(Pool& pool);
    engine::GameObject* PopFree(Pool& pool);

    std::unordered_map<std::string, Pool> m_pools;
};

}  // namespace Tavory::Pattern
