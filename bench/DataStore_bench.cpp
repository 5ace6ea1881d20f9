// The saved-record store: Save of the local record (serialise, encrypt, commit and sync to the
// database file) and the first Data of a stored record (read, decrypt, parse).
#include <benchmark/benchmark.h>

#include "app/DataManager.h"
#include "app/LocalData.h"
#include "engine/loop/World.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/TempDir.h"

namespace {
using Local = Project::DataManager<Project::LocalData>;

// Where the database lives: a file in a temporary directory (the real cost, with one sync per
// commit) or in memory (the store's own work without the disk).
void UseStorage(const engine::TempDir& dir, bool onDisk) {
    engine::Log::SetEnabled(false);  // the first Data of a fresh store logs the empty value
    if (onDisk)
        engine::DataDir::SetOverride(dir.path());
    else
        engine::Prefs::UseInMemory();
}

void BM_SaveLocalRecord(benchmark::State& state) {
    engine::TempDir dir("flexrun-bench");
    engine::World world;
    UseStorage(dir, state.range(0) != 0);
    Local::StartRealMode();
    Project::LocalData& data = Local::Data();
    data.unlockedChar = {0, 1, 2, 3};
    for (auto _ : state) {
        ++data.stage;
        Local::Save();
    }
    state.SetLabel(state.range(0) ? "file, synced" : "in memory");
}
BENCHMARK(BM_SaveLocalRecord)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_FirstDataOfStoredRecord(benchmark::State& state) {
    engine::TempDir dir("flexrun-bench");
    engine::World world;
    UseStorage(dir, state.range(0) != 0);
    Local::StartRealMode();
    Local::Data() = {57, 3, {0, 1, 2, 3}};
    Local::Save();
    for (auto _ : state) {
        Local::Clear();
        benchmark::DoNotOptimize(Local::Data().stage);
    }
    state.SetLabel(state.range(0) ? "file" : "in memory");
}
BENCHMARK(BM_FirstDataOfStoredRecord)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_EncryptDecryptLocalRecord(benchmark::State& state) {
    const std::string text = Project::RecordJson::Write(Project::LocalData{57, 3, {0, 1, 2, 3}});
    for (auto _ : state) {
        const std::string stored = Project::EncryptUtils::Encrypt(text);
        benchmark::DoNotOptimize(Project::EncryptUtils::Decrypt(stored));
    }
}
BENCHMARK(BM_EncryptDecryptLocalRecord)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
