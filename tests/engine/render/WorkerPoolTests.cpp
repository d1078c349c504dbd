// The rasteriser's thread pool: every piece once, at most two jobs under way, Wait joins.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "engine/render/detail/WorkerPool.h"

using engine::render_detail::WorkerPool;

TEST(WorkerPool, JobsRunEachPieceOnceWithTwoAtMostUnderWay) {
    for (int threads : {1, 4}) {
        WorkerPool pool(threads);
        constexpr int kJobs = 30, kPieces = 100;
        std::vector<std::unique_ptr<std::atomic<int>[]>> runs;
        std::vector<std::atomic<int>> done(kJobs);
        for (int j = 0; j < kJobs; ++j)
            runs.push_back(std::make_unique<std::atomic<int>[]>(kPieces));
        std::atomic<int> early{0};
        for (int j = 0; j < kJobs; ++j) {
            // A third job starts only once one of the other two is done.
            auto job = pool.Start(
                kPieces,
                [&, j](int i) {
                    int unfinished = 0;
                    for (int k = 0; k < j; ++k)
                        unfinished += done[static_cast<size_t>(k)].load() != kPieces;
                    if (unfinished > 1) ++early;
                    runs[static_cast<size_t>(j)][i].fetch_add(1);
                    done[static_cast<size_t>(j)].fetch_add(1);
                },
                j % 2 == 1);
            if (j % 5 == 0) {
                pool.Wait(job);
                EXPECT_EQ(done[static_cast<size_t>(j)].load(), kPieces);
                EXPECT_TRUE(pool.Idle(job));
            }
        }
        pool.WaitAll();
        EXPECT_EQ(early.load(), 0) << threads << " threads";
        for (int j = 0; j < kJobs; ++j)
            for (int i = 0; i < kPieces; ++i)
                ASSERT_EQ(runs[static_cast<size_t>(j)][i].load(), 1)
                    << "job " << j << " piece " << i;
    }
}
