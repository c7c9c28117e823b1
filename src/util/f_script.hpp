#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/color.hpp"
#include "engine/engine.hpp"
#include "engine/random.hpp"
#include "engine/skeleton.hpp"
#include "engine/vector.hpp"
#include "platform/device_clock.hpp"
#include "platform/haptics.hpp"
#include "platform/reachability.hpp"
#include "util/game_clock.hpp"
#include "util/registered.hpp"

namespace lanehold {

// The game's static toolbox. One instance registers itself as FScript::ins when created
// and owns the shared state behind the static operations: the two random generators, the
// game clock and the folder of text resources.
class FScript {
 public:
  FScript(const lanehold::DeviceClock& device, uint64_t seed, std::filesystem::path assetsDir);
  ~FScript();
  FScript(const FScript&) = delete;
  FScript& operator=(const FScript&) = delete;

  static FScript* ins;

  // Gives the toolbox the engine its timed sequences run on, the vibration motor and the
  // reachability monitor. Until then the sequences and pulses are skipped and the internet
  // counts as reachable.
  void AttachRuntime(lanehold::Engine& engine, lanehold::Haptics& haptics,
                     const lanehold::Reachability& reachability);

  // --- Time ---
  // Ticks of the game clock (device local time plus the backend offset, or the frozen time).
  static int64_t GetCurrentTime();
  static lanehold::GameClock& Clock() { return Registered(ins, "FScript").clock_; }

  // Runs task at once and then after every further second of real time, for as long as the
  // app runs (paused or not).
  static lanehold::SequenceHandle ExecuteEachSecondRealTime(std::function<void()> task);
  // Runs action once after `realSeconds` of real time; at once while no engine is attached.
  static void DelayRealSeconds(float realSeconds, std::function<void()> action);

  // --- Number display ---
  // Every caller passes 3 and -1; fractionalPart is ignored.
  static std::string FormatNumber(double value, int threholdDigit = 3, int fractionalPart = -1);

  // --- Chance ---
  // True when num (a percentage) is at least a random value between 1 and 100.
  static bool ProbabilityOf(float num);
  // Weighted pick: the first key whose running weight sum reaches a random target;
  // result when the list is empty or nothing was picked. Lists hold fewer than 256 entries.
  template <class K>
  static K CalculateRatio(const std::vector<std::pair<K, float>>& listTemp, K result);
  // Fisher-Yates shuffle over a cryptographic byte source.
  template <class T>
  static void Shuffle(std::vector<T>& list);

  // --- Text and files ---
  // Lines of the text resource `name` (assets/text/<name>.csv), split at line feeds, without
  // the lines that carry the app's package identifier.
  static std::vector<std::string> LoadFile(std::string_view name);
  // The same split and filter over downloaded text.
  static std::vector<std::string> LoadFileOnl(std::string_view download);
  // Fields of one line of comma-separated values.
  static std::vector<std::string> SplitLine(std::string_view line);

  // --- Geometry ---
  // True when the squared planar distance is below dis.
  static bool CheckDistance(lanehold::Vector2 posA, lanehold::Vector2 posB, float dis) {
    const float dx = posA.x - posB.x, dy = posA.y - posB.y;
    return dx * dx + dy * dy < dis;
  }
  static bool CheckDistance(lanehold::Vector3 posA, lanehold::Vector3 posB, float dis) {
    return CheckDistance(lanehold::Vector2{posA.x, posA.y}, lanehold::Vector2{posB.x, posB.y}, dis);
  }

  // --- Feedback ---
  // True unless the device reports that the internet cannot be reached.
  static bool CheckConect();
  // n pulses of kind sw (0 light, 1 medium, 2 heavy impact, 3 plain vibration, other values
  // none), 0.3 s of game time apart. The haptics given to AttachRuntime honour the settings'
  // vibration switch.
  static void CallVibrate(uint8_t sw, uint8_t n);
  static lanehold::Sequence VibratePhone(uint8_t sw, uint8_t n);

  // --- Presentation ---
  // An HTML colour ("#RRGGBB", "#RRGGBBAA", "#RGB", "#RGBA" or a colour name); opaque black
  // when it cannot be parsed.
  static lanehold::Color GetHexColor(std::string_view strHex);

  // --- Skeletons ---
  // The skeleton's time scale becomes speed; spName starts on track 0 (looping when isLoop)
  // unless it already plays there, so repeated calls only change the speed.
  static void SetSpineStartus(lanehold::Skeleton& skeleton, float speed, std::string_view spName,
                              bool isLoop);
  // Gives a page figure other skeleton data, re-initialised.
  static void SetChangeSpine(lanehold::Skeleton& skeleton, const lanehold::SkeletonData& data);
  // Applies the character skin named by id in the skin name table, with the slots back in
  // their setup pose; false (nothing changes) for an id the table or the skeleton lacks.
  static bool SetSkin(lanehold::Skeleton& skeleton, std::string_view id);
  // The character skin names by key; each key names itself.
  static const std::vector<std::string>& SkinNames();

  // Random sources: rand for weighted picks, rand2 for percentage rolls.
  static lanehold::Random& Rand() { return Registered(ins, "FScript").rand_; }
  static lanehold::Random& Rand2() { return Registered(ins, "FScript").rand2_; }

 private:
  // A byte, and four bytes, from the cryptographic random source.
  static uint8_t SecureRandomByte();
  static uint32_t SecureRandomU32();

  lanehold::GameClock clock_;
  lanehold::Engine* engine_ = nullptr;
  lanehold::Haptics* haptics_ = nullptr;
  const lanehold::Reachability* reachability_ = nullptr;
  std::unique_ptr<lanehold::Node> host_;
  lanehold::Random rand_;
  lanehold::Random rand2_;
  std::filesystem::path assetsDir_;
};

template <class K>
K FScript::CalculateRatio(const std::vector<std::pair<K, float>>& listTemp, K result) {
  if (listTemp.empty()) return result;
  float total = 0;
  for (const auto& entry : listTemp) total += entry.second;
  const float target = static_cast<float>(Rand().NextDouble() * total);
  float sum = 0;
  for (const auto& entry : listTemp) {
    sum += entry.second;
    if (sum >= target) return entry.first;
  }
  return result;
}

template <class T>
void FScript::Shuffle(std::vector<T>& list) {
  // Draw bytes until one falls below the largest multiple of n that fits in a byte, so that
  // every index is equally likely. Longer lists than a byte can index draw four bytes with the
  // same rule instead of looping forever.
  size_t n = list.size();
  while (n > 1) {
    size_t k;
    if (n <= 255) {
      const size_t limit = n * (255 / n);
      size_t b = SecureRandomByte();
      while (b >= limit) b = SecureRandomByte();
      k = b % n;
    } else {
      const uint64_t limit = static_cast<uint64_t>(n) * (0xFFFFFFFFULL / n);
      uint64_t b = SecureRandomU32();
      while (b >= limit) b = SecureRandomU32();
      k = static_cast<size_t>(b % n);
    }
    --n;
    std::swap(list[k], list[n]);
  }
}

}  // namespace lanehold
