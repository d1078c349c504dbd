#pragma once
// The game's class-wide members, one set per scene: what the game names class-wide (the
// `instance` references, the class-wide events, static counters and switches, the injected
// seams) lives in the current scene's GameContext and dies with that scene, so two games can run
// side by side (one per thread, or two scenes stepped in turn) and no reset list is needed.
//
// How a class keeps class-wide state (the one pattern to follow):
//
//     class GameManager : public engine::Behaviour {
//     public:
//         // Class-wide members, one set per scene (GameContext).
//         struct Statics {
//             engine::Ref<GameManager> instance;
//             engine::Event<> EventOnGameRestart;
//         };
//         static Statics& statics() { return ClassWide<Statics>(); }
//         // Thin accessors under the declared names.
//         static engine::Ref<GameManager>& instance() { return statics().instance; }
//         static engine::Event<>& EventOnGameRestart() { return statics().EventOnGameRestart; }
//     };
//
// so `GameManager::EventOnGameRestart().Add(...)` and `GameManager::instance()->level` read as
// the game names them; private members are reached as `statics().s_x`. Injected interfaces
// (what one part reads from another) go in game/common/Seams.h the same way. A Statics block is
// made with its defaults the first time its scene asks for it. Blocks are destroyed after every
// object of the scene, newest first.
//
// The current scene is per thread (engine::Scene::Current()). Code that runs outside any scene
// (unit tests of plain classes, tools) gets this thread's stand-alone context, which lives until
// the thread ends. Main thread of its scene only; nothing here is locked.
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {
class Scene;
}

namespace game {

class GameContext {
public:
    GameContext() = default;
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    // The context of this thread's current scene, made on first use; the thread's stand-alone
    // context when no scene is current.
    static GameContext& Current();
    // The context of `scene` (the scene assembly, tests and tools that hold a scene).
    static GameContext& Of(engine::Scene& scene);

    // The block of type T, default-constructed on first use.
    template <class T>
    T& Get() {
        const size_t slot = SlotOf<T>();
        if (slot < m_blocks.size() && m_blocks[slot])
            return static_cast<Holder<T>&>(*m_blocks[slot]).value;
        return static_cast<Holder<T>&>(Store(slot, std::make_unique<Holder<T>>())).value;
    }

private:
    struct Block {
        virtual ~Block() = default;
    };
    template <class T>
    struct Holder final : Block {
        T value{};
    };
    // A small index per block type, the same in every context.
    template <class T>
    static size_t SlotOf() {
        static const size_t slot = NextSlot();
        return slot;
    }
    static size_t NextSlot();
    Block& Store(size_t slot, std::unique_ptr<Block> block);

    std::vector<std::unique_ptr<Block>> m_blocks;  // by slot
    std::vector<size_t> m_order;                   // slots in creation order
};

// The current scene's block of type T (see the pattern above).
template <class T>
T& ClassWide() {
    return GameContext::Current().Get<T>();
}

}  // namespace game
