#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/sample_game_datas.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/save_record.hpp"
#include "state/save_codec.hpp"
#include "state/save_file_store.hpp"

namespace lanehold {

namespace {

const lanehold::SaveKey kKey{"0123456789abcdefghijklmnopqrstuv", "IV-of-16-chars.."};

// A storage controller on a fresh folder holding a late-game player's record.
struct Storage {
  Storage() {
    char pattern[] = "/tmp/lanehold-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("no temporary folder");
    dir = pattern;
    dt.SetDataDir(dir);
    dt.SetSaveKey(kKey);
    DTCtr::SetGD(std::make_unique<ClientDatas::GameDatas>(lanehold::test::MakePlayedGameDatas()));
    DTCtr::SaveLocalData();
  }
  ~Storage() { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
  DTCtr dt;
};

// Serialise, encrypt, write a temporary file, fsync, keep the backup, rename.
void BM_SaveLocalDataPlayed(benchmark::State& state) {
  Storage storage;
  for (auto _ : state) {
    ++DTCtr::GD().Statistical.EnemyKillCount;
    DTCtr::SaveLocalData();
  }
  state.counters["file_bytes"] =
      static_cast<double>(std::filesystem::file_size(storage.dir / "GD.jto"));
}
BENCHMARK(BM_SaveLocalDataPlayed)->Unit(benchmark::kMillisecond);

// Read, decrypt and parse the file into a record.
void BM_ReadGameDataFilePlayed(benchmark::State& state) {
  Storage storage;
  const std::filesystem::path file = storage.dir / "GD.jto";
  for (auto _ : state) {
    const auto bytes = lanehold::ReadSaveFile(file);
    auto gd = lanehold::ParseGameDataRecord(lanehold::DecodeSaveFile(*bytes, kKey));
    benchmark::DoNotOptimize(gd.Gold.GoldValue);
  }
}
BENCHMARK(BM_ReadGameDataFilePlayed)->Unit(benchmark::kMillisecond);

// The whole boot step: read the file into the slot, then write it back in the current form.
void BM_LoadLocalDataPlayed(benchmark::State& state) {
  Storage storage;
  for (auto _ : state) {
    DTCtr::LoadLocalData();
    benchmark::DoNotOptimize(DTCtr::GD().Gold.GoldValue);
  }
}
BENCHMARK(BM_LoadLocalDataPlayed)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace lanehold
