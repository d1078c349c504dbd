// Class-wide state per scene: made on first use, one set per scene, gone with its scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/common/GameContext.h"

namespace game {
namespace {

// Pins down how long a scene's class-wide blocks live and in which order they go. Counters and
// Other append to a list the test owns when they are destroyed, so the list records the order.
// Reader copies the hit count in its OnDestroy, which shows the block is still there while objects
// are torn down. A new scene becomes the current one for ClassWide, and the scene before it takes
// over again when the new one ends.
struct Counters {
    int hits = 0;
    std::vector<std::string>* destroyed = nullptr;
    std::string name;
    ~Counters() {
        if (destroyed) destroyed->push_back(name);
    }
};
struct Other {
    std::vector<std::string>* destroyed = nullptr;
    ~Other() {
        if (destroyed) destroyed->push_back("other");
    }
};

// Reads the class-wide counter in its OnDestroy, as listeners unsubscribing do.
struct Reader : engine::Component {
    int* seenAtDestroy = nullptr;
    void OnDestroy() override { *seenAtDestroy = ClassWide<Counters>().hits; }
};

TEST(GameContext, EachSceneHasItsOwnBlocksMadeOnFirstUse) {
    engine::Scene a;
    ClassWide<Counters>().hits = 5;
    {
        engine::Scene b;
        EXPECT_EQ(ClassWide<Counters>().hits, 0) << "a new scene starts from the defaults";
        ClassWide<Counters>().hits = 7;
        EXPECT_EQ(GameContext::Of(a).Get<Counters>().hits, 5);
    }
    EXPECT_EQ(ClassWide<Counters>().hits, 5)
        << "the older scene is current again, its state intact";
}

TEST(GameContext, BlocksOutliveTheScenesObjectsAndGoNewestFirst) {
    std::vector<std::string> destroyed;
    int seen = -1;
    {
        engine::Scene scene;
        // Counters is used before Other, and that first use sets the order: the later block goes
        // first. The list and seen are declared outside this scope because teardown still writes
        // to them.
        Counters& counters = ClassWide<Counters>();
        counters.hits = 3;
        counters.destroyed = &destroyed;
        counters.name = "counters";
        ClassWide<Other>().destroyed = &destroyed;
        scene.CreateGameObject("reader").AddComponent<Reader>().seenAtDestroy = &seen;
    }
    EXPECT_EQ(seen, 3) << "components still see the class-wide state while they are destroyed";
    EXPECT_EQ(destroyed, (std::vector<std::string>{"other", "counters"}));
}

TEST(GameContext, WithoutASceneThreadsHaveTheirOwnStandAloneContext) {
    ClassWide<Counters>().hits = 11;
    int other = -1;
    std::thread([&] { other = ClassWide<Counters>().hits; }).join();
    EXPECT_EQ(other, 0);
    EXPECT_EQ(ClassWide<Counters>().hits, 11);
    // No scene ends here to discard this thread's count, so it is put back to 0 by hand.
    ClassWide<Counters>().hits = 0;
}

}  // namespace
}  // namespace game
