/*
 * Turns a level into a lab card's value, research time and gem price, and finds cards by name and
 * slots by index. Both lookups answer null for what the configuration lacks, so callers must test
 * the result.
 */
#include "progression/config/lab_page_managers.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace lanehold {

namespace ConfigDatas {

namespace {
// The longest research, in seconds.
constexpr int kMaxResearchSeconds = 7200;
}  // namespace

float LabPageManagers::Items::GetValue(int level) {
  // CheckIsMax compares this raw product with the cap, so it reflects the latest GetValue call.
  _result = ValueY * static_cast<float>(level);
  // A negative cap (corrupt tuning) must not invert the bounds of the clamp.
  return std::clamp(_result, 0.0f, std::max(ValueMax, 0.0f));
}

int LabPageManagers::Items::GetTime(int level) const {
  const int64_t l = std::max(level, 0);
  // Level 10 takes 600 + 60 + 5 + 10 = 675 seconds; the cap holds from level 118. The 64-bit sum
  // cannot overflow at huge levels.
  const int64_t seconds = 60 * l + 60 + l / 2 + 10;
  return static_cast<int>(std::min<int64_t>(seconds, kMaxResearchSeconds));
}

float LabPageManagers::Items::GetResearchPrice(int level, CardLabType cardType) const {
  const float l = static_cast<float>(std::max(level, 0));
  if (cardType == CardLabType::GameSpeed) return 100.0f * l + 200.0f;
  // Level 12 costs 24 + 6 + 2 = 32.
  return 2.0f * l + 6.0f + std::floor(l / 5.0f);
}

LabPageManagers::Items* LabPageManagers::GetCard(CardLabType cardType) {
  const auto name = lanehold::NameOf(cardType);
  if (name.empty()) return nullptr;
  const auto it = TotalCard.find(std::string(name));
  return it == TotalCard.end() ? nullptr : &it->second;
}

const LabPageManagers::Items* LabPageManagers::GetCard(CardLabType cardType) const {
  return const_cast<LabPageManagers*>(this)->GetCard(cardType);
}

const LabPageManagers::Slots* LabPageManagers::GetSlot(int idSlot) const {
  if (idSlot < 0 || static_cast<size_t>(idSlot) >= TotalSlot.size()) return nullptr;
  return &TotalSlot[static_cast<size_t>(idSlot)];
}

}  // namespace ConfigDatas

}  // namespace lanehold
