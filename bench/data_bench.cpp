// The database's save of the shipped content alone and with 1,000 more progress records, what
// a due coalesced save costs the frame, the load, and the MS-NRBF codec on a 10 MB progress list.
// Google Benchmark; each case repeats and reports its median (wall time; the save includes its disk
// flushes). The last line, `ratios:`, sets the save medians against the 2.5 ms a save may take.
//
// A save is timed as play makes it: between two saves the coins and the level change (untimed),
// then SaveNow writes what a win writes: the changed coin list and settings, durably, and
// whatever else differs from the files on disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/serial/NrbfReader.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "game/common/StoredKeys.h"
#include "game/framework/DataListCodec.h"
#include "game/framework/DataTypes.h"
#include "game/framework/Database.h"
#include "game/framework/RecordTypes.h"

namespace {

namespace fs = std::filesystem;
using namespace Tavory::Data;

const std::string kCoinProgress = RecordTypes::CollectibleProgress(RecordTypes::kCollectibleConfig);

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "cc-data-bench-XXXXXX").string();
        m_path = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

const engine::Resources& Shipped() {
    static const engine::Resources resources = engine::Resources::Locate();
    return resources;
}

// A data folder holding the shipped content's progress plus `extra` more records, saved once.
void Populate(const fs::path& data, int extra = 1000) {
    engine::PlayerPrefs prefs(data);
    Database db(Shipped(), prefs, data);
    db.Initialize();
    db.FillProgressData(kCoinProgress, RecordTypes::kCollectibleConfig);
    db.FillProgressData(RecordTypes::kCategoryProgress, DataTypes::kCategoryConfig);
    db.FillProgressData(RecordTypes::kShopProgress, DataTypes::kShopConfig);
    for (int i = 0; i < extra; ++i) {
        RecordPtr record = db.InstantiateProgress(kCoinProgress);
        record->Set("configName", "Collectible" + std::to_string(i));
        record->Set("amount", i * 1.5);
    }
    db.Dispose(true);
}

// What a won level changes before its save: the coins (a progress list) and the level (a
// setting).
class Play {
public:
    Play(Database& db, engine::PlayerPrefs& prefs)
        : m_prefs(prefs), m_coins(db.GetProgressInfo(kCoinProgress)->At(0)) {}
    void WinALevel() {
        m_coins->Set("amount", m_coins->GetDouble("amount") + 25);
        m_prefs.SetInt(game::StoredKeys::kLevel, ++m_level);
    }

private:
    engine::PlayerPrefs& m_prefs;
    RecordPtr m_coins;
    int m_level = 1;
};

// The save after a won level, timed alone.
void SaveAfterEachWin(benchmark::State& state, int extra) {
    ScratchFolder data;
    Populate(data.path(), extra);
    engine::PlayerPrefs prefs(data.path());
    Database db(Shipped(), prefs, data.path());
    db.Initialize();
    Play play(db, prefs);
    for (auto _ : state) {
        state.PauseTiming();
        play.WinALevel();
        state.ResumeTiming();
        db.SaveNow();
    }
}

// With 1,000 more progress records.
void BM_SaveWith1000More(benchmark::State& state) {
    SaveAfterEachWin(state, 1000);
}
BENCHMARK(BM_SaveWith1000More)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly();

// The save a player's progress costs with the shipped content.
void BM_SaveShipped(benchmark::State& state) {
    SaveAfterEachWin(state, 0);
}
BENCHMARK(BM_SaveShipped)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly();

// What a due coalesced save costs the frame: the lists encoded and handed to the writer thread
// (the file work it then does is left out of the timing, waited for between iterations).
void BM_DueSaveOnTheFrame(benchmark::State& state) {
    ScratchFolder data;
    Populate(data.path(), static_cast<int>(state.range(0)));
    engine::PlayerPrefs prefs(data.path());
    Database db(Shipped(), prefs, data.path());
    db.Initialize();
    double now = 0;
    for (auto _ : state) {
        db.RequestSave();
        db.SaveIfDue(now);
        db.SaveIfDue(now + Database::kSaveDelaySeconds);
        now += 1;
        state.PauseTiming();
        db.WaitForSaves();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DueSaveOnTheFrame)
    ->Arg(0)
    ->Arg(1000)
    ->Iterations(40)  // each waits out a disk-synced write, untimed
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly();

void BM_Initialize(benchmark::State& state) {
    ScratchFolder data;
    Populate(data.path());
    engine::PlayerPrefs prefs(data.path());
    for (auto _ : state) {
        Database db(Shipped(), prefs, data.path());
        db.Initialize();
        benchmark::DoNotOptimize(db.GetProgressInfo(kCoinProgress));
        db.Dispose(false);
    }
}
BENCHMARK(BM_Initialize)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly();

// A collectible progress list of about 10 MB in MS-NRBF.
const DataList& LargeList() {
    static const DataList list = [] {
        DataList out(*DataTypes::Find(kCoinProgress));
        for (int i = 0; i < 200000; ++i) {
            RecordPtr record = out.CreateInstance(i);
            record->Set("configId", i % 1000);
            record->Set("configName", "CannonSkin_" + std::to_string(i));
            record->Set("amount", i * 0.25);
        }
        return out;
    }();
    return list;
}

void BM_CodecWrite10MB(benchmark::State& state) {
    const DataList& list = LargeList();
    size_t bytes = 0;
    for (auto _ : state) {
        auto encoded = DataListCodec::ToBinary(list);
        bytes = encoded.ok() ? encoded->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_CodecWrite10MB)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_CodecRead10MB(benchmark::State& state) {
    auto encoded = DataListCodec::ToBinary(LargeList());
    if (!encoded) {
        state.SkipWithError(encoded.error().c_str());
        return;
    }
    for (auto _ : state) {
        auto list = DataListCodec::FromBinary(*encoded, "bench");
        benchmark::DoNotOptimize(list);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * encoded->size()));
}
BENCHMARK(BM_CodecRead10MB)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// The same file through the codec alone, without building records.
void BM_NrbfReaderOnly10MB(benchmark::State& state) {
    auto encoded = DataListCodec::ToBinary(LargeList());
    if (!encoded) {
        state.SkipWithError(encoded.error().c_str());
        return;
    }
    for (auto _ : state) {
        auto graph = engine::NrbfReader::Read(*encoded, RecordTypes::Table());
        benchmark::DoNotOptimize(graph);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * encoded->size()));
}
BENCHMARK(BM_NrbfReaderOnly10MB)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// The console report, keeping the save medians (milliseconds) for the ratios line.
class MedianKeeper : public benchmark::ConsoleReporter {
public:
    MedianKeeper() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> medians;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.aggregate_name == "median" && run.time_unit == benchmark::kMillisecond)
                medians[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double Median(const std::string& prefix) const {
        for (const auto& [name, ms] : medians)
            if (name.rfind(prefix, 0) == 0) return ms;
        return 0;
    }
};

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianKeeper report;
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    constexpr double kBudgetMs = 2.5;
    std::string ratios;
    for (const auto& [name, label] : {std::pair{"BM_SaveShipped", "save-shipped"},
                                      std::pair{"BM_SaveWith1000More", "save-1000-more"}})
        if (const double ms = report.Median(name); ms > 0) {
            char figure[64];
            std::snprintf(figure, sizeof figure, "%s%s/2.5ms=%.2f", ratios.empty() ? "" : " ",
                          label, ms / kBudgetMs);
            ratios += figure;
        }
    if (ratios.empty()) return 0;
    std::printf(
        "saves timed: SaveNow after the coins and the level changed (the change untimed), wall "
        "time until every changed file and setting is synced\n");
    std::printf("ratios: %s\n", ratios.c_str());
    return 0;
}
