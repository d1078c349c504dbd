// The rasteriser's thread pool: every piece once, a started job joined before the next runs.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "engine/render/detail/WorkerPool.h"

using engine::render_detail::WorkerPool;

TEST(WorkerPool, StartedJobsRunEachPieceOnceAndInJobOrder) {
    for (int threads : {1, 4}) {
        WorkerPool pool(threads);
        constexpr int kPieces = 200;
        std::vector<std::atomic<int>> runs(kPieces);
        std::atomic<int> misordered{0};
        for (int job = 0; job < 20; ++job) {
            // Each job sees every piece of the one before done.
            pool.Start(kPieces, [&, job](int i) {
                if (runs[static_cast<size_t>(i)].fetch_add(1) != job) ++misordered;
            });
            if (job % 3 == 0) pool.Wait();
        }
        pool.Run(kPieces, [&](int i) { runs[static_cast<size_t>(i)].fetch_add(1); });
        EXPECT_TRUE(pool.Idle());
        EXPECT_EQ(misordered.load(), 0) << threads << " threads";
        for (const auto& r : runs) EXPECT_EQ(r.load(), 21) << threads << " threads";
    }
}
