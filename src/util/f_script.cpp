/*
 * Provides static helpers that reach their shared state through the instance registered in ins.
 * Timed work runs as sequences on a host node that AttachRuntime creates; before that call, a
 * delayed action runs at once and the other timed helpers do nothing. Text from disk and
 * downloaded text pass through the same line filter, and SplitLine then cuts single lines into
 * fields. Number display, colour parsing and the skeleton helpers need no instance, while the
 * random draws use its two generators or, for shuffles, blocks of secure bytes.
 */
#include "util/f_script.hpp"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "util/log.hpp"
#include "util/rounding.hpp"
#include "version.hpp"

namespace lanehold {

FScript* FScript::ins = nullptr;

// The second generator gets a seed with flipped bits so that the two do not start from the same
// one. The newest instance takes over the registration.
FScript::FScript(const lanehold::DeviceClock& device, uint64_t seed,
                 std::filesystem::path assetsDir)
    : clock_(device),
      rand_(seed),
      rand2_(seed ^ 0x9E3779B97F4A7C15ULL),
      assetsDir_(std::move(assetsDir)) {
  ins = this;
}

FScript::~FScript() {
  // An older instance destroyed after a newer one has registered must not clear the newer one's
  // pointer.
  if (ins == this) ins = nullptr;
}

// Only the addresses of the three arguments are kept, so they must outlive every later use through
// this instance. The host node is owned here and is what all sequences and delayed calls are
// started on.
void FScript::AttachRuntime(lanehold::Engine& engine, lanehold::Haptics& haptics,
                            const lanehold::Reachability& reachability) {
  engine_ = &engine;
  haptics_ = &haptics;
  reachability_ = &reachability;
  host_ = std::make_unique<lanehold::Node>(engine, "FScript");
  host_->SetParent(&engine.Root(), false);
}

namespace {

// The wait comes after the task, so the first run happens without delay. The loop has no exit of
// its own.
lanehold::Sequence EachSecondRealTime(std::function<void()> task) {
  for (;;) {
    if (task) task();
    co_await lanehold::WaitRealSeconds(1.0f);
  }
}

}  // namespace

// Without an engine the task never runs, not even once, and the caller gets an empty handle.
lanehold::SequenceHandle FScript::ExecuteEachSecondRealTime(std::function<void()> task) {
  if (!ins || !ins->engine_) return {};
  return ins->engine_->StartSequence(*ins->host_, EachSecondRealTime(std::move(task)));
}

// Without an engine the action runs inside this call, so callers must be ready for its effects
// before the call returns.
void FScript::DelayRealSeconds(float realSeconds, std::function<void()> action) {
  if (!ins || !ins->engine_) {
    if (action) action();
    return;
  }
  ins->engine_->DelayedCall(*ins->host_, realSeconds, lanehold::TimeKind::Real, std::move(action));
}

bool FScript::CheckConect() {
  return !ins || !ins->reachability_ || ins->reachability_->IsReachable();
}

void FScript::CallVibrate(uint8_t sw, uint8_t n) {
  if (!ins || !ins->engine_) return;
  ins->engine_->StartSequence(*ins->host_, VibratePhone(sw, n));
}

// The instance and haptics are looked up again for each pulse because either may have changed
// during a wait. A wait also follows the last pulse: n = 3 pulses at 0, 0.3 and 0.6 s and ends at
// 0.9 s.
lanehold::Sequence FScript::VibratePhone(uint8_t sw, uint8_t n) {
  for (int i = 0; i < n; ++i) {
    if (sw <= 3 && ins && ins->haptics_)
      ins->haptics_->Pulse(static_cast<lanehold::HapticKind>(sw));
    co_await lanehold::WaitSeconds{0.3f};
  }
}

int64_t FScript::GetCurrentTime() {
  return Clock().Now();
}

namespace {

constexpr int kTotalDigit = 4;
constexpr char kCharA = 'a';
constexpr std::array<const char*, 5> kUnits = {"", "K", "M", "B", "T"};

// 1000^k for k from 0 to 102 (the range of a double), as literals: each is the double nearest
// the exact power, which repeated multiplication drifts away from after 1000^10.
constexpr double kPowersOf1000[] = {
    1e0,   1e3,   1e6,   1e9,   1e12,  1e15,  1e18,  1e21,  1e24,  1e27,  1e30,  1e33,  1e36,
    1e39,  1e42,  1e45,  1e48,  1e51,  1e54,  1e57,  1e60,  1e63,  1e66,  1e69,  1e72,  1e75,
    1e78,  1e81,  1e84,  1e87,  1e90,  1e93,  1e96,  1e99,  1e102, 1e105, 1e108, 1e111, 1e114,
    1e117, 1e120, 1e123, 1e126, 1e129, 1e132, 1e135, 1e138, 1e141, 1e144, 1e147, 1e150, 1e153,
    1e156, 1e159, 1e162, 1e165, 1e168, 1e171, 1e174, 1e177, 1e180, 1e183, 1e186, 1e189, 1e192,
    1e195, 1e198, 1e201, 1e204, 1e207, 1e210, 1e213, 1e216, 1e219, 1e222, 1e225, 1e228, 1e231,
    1e234, 1e237, 1e240, 1e243, 1e246, 1e249, 1e252, 1e255, 1e258, 1e261, 1e264, 1e267, 1e270,
    1e273, 1e276, 1e279, 1e282, 1e285, 1e288, 1e291, 1e294, 1e297, 1e300, 1e303, 1e306};
constexpr int kMaxPower = static_cast<int>(std::size(kPowersOf1000)) - 1;

// Exact 10^n for the thresholds callers use; anything else goes through pow.
constexpr double kPowersOf10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
double PowerOf10(int n) {
  if (n >= 0 && n < static_cast<int>(std::size(kPowersOf10))) return kPowersOf10[n];
  return std::pow(10.0, n);
}

// Writes a non-negative value that has at most `decimals` decimals, without trailing zeros.
char* WriteFixed(char* out, double value, int decimals) {
  // Works on a scaled integer: 12.5 with two decimals becomes 1250, which splits into 12 and 50,
  // and dropping the zero leaves one digit, so "12.5" is written.
  double scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const auto scaled = static_cast<long long>(std::llround(value * scale));
  const auto divisor = static_cast<long long>(scale);
  long long whole = scaled / divisor;
  long long fraction = scaled % divisor;
  out = std::to_chars(out, out + 24, whole).ptr;
  if (fraction == 0) return out;
  int digits = decimals;
  // Ends because fraction is not zero here; the early return above took that case.
  while (fraction % 10 == 0) {
    fraction /= 10;
    --digits;
  }
  *out++ = '.';
  char buffer[8];
  // Filled from the right so that leading zeros survive: 1.05 has fraction 5 with two digits and
  // gives "05".
  for (int i = digits - 1; i >= 0; --i) {
    buffer[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  for (int i = 0; i < digits; ++i) *out++ = buffer[i];
  return out;
}

}  // namespace

// Values below the threshold are printed plainly; larger ones are divided by a power of 1000, cut
// to about four digits and given a unit. With threshold 3, 1234567 has k = 2 and m = 1.234567, is
// cut to 1.234, rounded to 1.23 and shown as "1.23M".
std::string FScript::FormatNumber(double value, int threholdDigit, int /*fractionalPart*/) {
  if (std::isnan(value)) return "0";
  // The sign is never shown, and a negative value passes through single precision first.
  if (value < 0) value = static_cast<double>(std::fabs(static_cast<float>(value)));
  // Tested after the sign is dropped, so both infinities end here and the logarithm below sees a
  // finite value.
  if (std::isinf(value)) return "inf";

  char buffer[48];
  if (value < PowerOf10(threholdDigit)) {
    const float rounded = static_cast<float>(lanehold::RoundHalfEven(value, value < 1000 ? 2 : 0));
    // The general format drops trailing zeros, so 2.50 appears as "2.5".
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::general, 7);
    return std::string(buffer, result.ptr);
  }

  // k is the power of 1000 below the value; the floating logarithm is corrected against
  // the exact powers so that 10^15 counts as 1000^5 and not as 999.99...T.
  int k = value >= 1 ? static_cast<int>(std::log10(value) / 3) : 0;
  // Keeps k inside the table; the correcting loops then move it only between 0 and kMaxPower.
  if (k > kMaxPower) k = kMaxPower;
  while (k < kMaxPower && kPowersOf1000[k + 1] <= value) ++k;
  while (k > 0 && kPowersOf1000[k] > value) --k;

  double m = value / kPowersOf1000[k];
  // A value just below the next power can divide to exactly 1000; keep it in the lower unit
  // so that truncation shows 999.9 rather than 1000.
  if (m >= 1000) m = std::nextafter(1000.0, 0.0);
  // Decimals left of the four-digit budget: 3 below 10, 2 below 100, 1 below 1000, found by
  // comparison because a logarithm rounds 999.99... up to 3. Below 1 (only with a threshold
  // under 0) more are allowed, capped where they stop mattering: the result keeps at most two
  // decimals anyway.
  int d = kTotalDigit - 1;
  if (m >= 100) {
    d -= 2;
  } else if (m >= 10) {
    d -= 1;
  } else if (m < 1 && m > 0) {
    // For m = 0.05 the logarithm is about -1.3, its floor -2, and d becomes 5. The test for m > 0
    // keeps zero away from the logarithm, and 15 is the last exponent PowerOf10 reads from its
    // table.
    d = std::min(15, d - static_cast<int>(std::floor(std::log10(m))));
  }
  const double scale = PowerOf10(d);
  // Cutting to d places comes first, yet the rounding to two can still carry: 1999.6 gives 1.999,
  // then 2, shown as "2K".
  const double truncated = lanehold::RoundHalfEven(std::floor(m * scale) / scale, 2);

  char* out = WriteFixed(buffer, truncated, d < 2 ? d : 2);
  // From k = 5 on, two letters count in base 26: 1e15 ends in "aa", k = 30 in "az" and k = 31 in
  // "ba". The largest k, 102, gives "dt", so two letters are enough.
  if (k < static_cast<int>(kUnits.size())) {
    for (const char* u = kUnits[k]; *u; ++u) *out++ = *u;
  } else {
    *out++ = static_cast<char>(kCharA + (k - 5) / 26);
    *out++ = static_cast<char>(kCharA + (k - 5) % 26);
  }
  return std::string(buffer, out);
}

bool FScript::ProbabilityOf(float num) {
  // The draw is stretched onto 1 to 100: 0.5 becomes 50.5, so a num of 50 fails and 51 succeeds. A
  // num below 1 therefore never succeeds.
  const double r = Rand2().NextDouble() * 99.0 + 1.0;
  return num >= static_cast<float>(lanehold::RoundHalfEven(r, 2));
}

uint8_t FScript::SecureRandomByte() {
  // Bytes are drawn in blocks so that a shuffle does not ask the system for each byte.
  thread_local std::array<unsigned char, 256> block;
  // Starting at the block's end makes the first call on each thread fill it. Each thread has its
  // own block and position, so no lock is needed for them.
  thread_local size_t next = block.size();
  if (next == block.size()) {
    if (RAND_bytes(block.data(), static_cast<int>(block.size())) != 1) {
      // The system's source failed: fall back to the game generator rather than stopping.
      lanehold::log::Error("secure random source failed; using the game generator");
      for (auto& b : block) b = static_cast<unsigned char>(Rand().NextU64());
    }
    next = 0;
  }
  return block[next++];
}

uint32_t FScript::SecureRandomU32() {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | SecureRandomByte();
  return v;
}

namespace {
// A final line feed yields one more, empty line, and empty text yields a single empty line.
// Carriage returns stay on their lines.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    const std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (line.find(lanehold::kAppIdentifier) == std::string_view::npos) lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}
}  // namespace

// Needs a registered instance, whose folder is used. An empty result means the file was missing or
// unreadable; an empty file still gives one line.
std::vector<std::string> FScript::LoadFile(std::string_view name) {
  const std::filesystem::path path = ins->assetsDir_ / "text" / (std::string(name) + ".csv");
  std::error_code error;
  // The overload with an error code reports a failed lookup as false instead of throwing.
  if (!std::filesystem::is_regular_file(path, error)) {
    lanehold::log::Error("text resource not found: " + path.string());
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  // Only the input stream is tested: inserting an empty file sets the fail bit on the output
  // stream, and that is no read error.
  if (!in || in.bad()) {
    lanehold::log::Error("text resource unreadable: " + path.string());
    return {};
  }
  return SplitLines(text.str());
}

std::vector<std::string> FScript::LoadFileOnl(std::string_view download) {
  return SplitLines(download);
}

// Quoted text becomes a field of its own and may hold commas: a,"b,c",d gives a, then b,c, then d.
// Whatever stands between a closing quote and the next comma is skipped.
std::vector<std::string> FScript::SplitLine(std::string_view line) {
  std::vector<std::string> fields;
  size_t start = 0;   // where the current field starts
  size_t length = 0;  // characters in the current field so far
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // A quote at the very start of the line counts as an ordinary character, as does one after a
    // backslash. The test for i also keeps line[i - 1] in range.
    if (c == '"' && i != 0 && line[i - 1] != '\\') {
      const size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) {
        // The rest of the line is the last field; an empty one adds nothing, as elsewhere.
        lanehold::log::Warning("<color=yellow>No end quote character</color>");
        if (i + 1 < line.size()) fields.emplace_back(line.substr(i + 1));
        return fields;
      }
      fields.emplace_back(line.substr(i + 1, close - i - 1));
      const size_t comma = line.find(',', close + 1);
      if (comma == std::string_view::npos) return fields;
      // The loop's own increment then steps past this comma to the next field.
      i = comma;
      start = comma + 1;
      length = 0;
      continue;
    }
    // With length 0 the comma falls through and is counted below, so a,,b gives the two fields a
    // and ,b.
    if (c == ',' && length > 0) {
      fields.emplace_back(line.substr(start, length));
      start = i + 1;
      length = 0;
      continue;
    }
    // A comma that would end an empty field stays in the field as its first character.
    ++length;
  }
  // A line ending in a comma gets no extra empty field.
  if (length > 0) fields.emplace_back(line.substr(start, length));
  return fields;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct NamedColor {
  const char* name;
  lanehold::Color color;
};
// Names must be lower case, because EqualsIgnoreCase folds only its first argument, the caller's
// text.
constexpr NamedColor kNamedColors[] = {
    {"red", {1, 0, 0, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"blue", {0, 0, 1, 1}},
    {"darkblue", {0, 0, 160 / 255.f, 1}},
    {"lightblue", {173 / 255.f, 216 / 255.f, 230 / 255.f, 1}},
    {"purple", {128 / 255.f, 0, 128 / 255.f, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"lime", {0, 1, 0, 1}},
    {"fuchsia", {1, 0, 1, 1}},
    {"white", {1, 1, 1, 1}},
    {"silver", {192 / 255.f, 192 / 255.f, 192 / 255.f, 1}},
    {"grey", {128 / 255.f, 128 / 255.f, 128 / 255.f, 1}},
    {"gray", {128 / 255.f, 128 / 255.f, 128 / 255.f, 1}},
    {"black", {0, 0, 0, 1}},
    {"orange", {1, 165 / 255.f, 0, 1}},
    {"brown", {165 / 255.f, 42 / 255.f, 42 / 255.f, 1}},
    {"maroon", {128 / 255.f, 0, 0, 1}},
    {"green", {0, 128 / 255.f, 0, 1}},
    {"olive", {128 / 255.f, 128 / 255.f, 0, 1}},
    {"navy", {0, 0, 128 / 255.f, 1}},
    {"teal", {0, 128 / 255.f, 128 / 255.f, 1}},
    {"aqua", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (x != b[i]) return false;
  }
  return true;
}
}  // namespace

lanehold::Color FScript::GetHexColor(std::string_view strHex) {
  constexpr lanehold::Color kBlack{0, 0, 0, 1};
  if (strHex.empty()) return kBlack;
  if (strHex[0] != '#') {
    for (const NamedColor& named : kNamedColors) {
      if (EqualsIgnoreCase(strHex, named.name)) return named.color;
    }
    return kBlack;
  }
  const std::string_view hex = strHex.substr(1);
  int digits[8];
  // Limiting the length to these four values also keeps the digits within the array of eight.
  if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return kBlack;
  for (size_t i = 0; i < hex.size(); ++i) {
    digits[i] = HexDigit(hex[i]);
    if (digits[i] < 0) return kBlack;
  }
  // Alpha starts at 1 so that the forms without an alpha part come out opaque.
  float channel[4] = {0, 0, 0, 1};
  if (hex.size() <= 4) {  // #RGB or #RGBA: each digit doubled
    // Doubling a digit equals multiplying by 17: 8 becomes 0x88 = 136, and f becomes 255.
    for (size_t i = 0; i < hex.size(); ++i) channel[i] = static_cast<float>(digits[i] * 17) / 255.f;
  } else {
    for (size_t i = 0; i < hex.size() / 2; ++i) {
      // Two digits form one byte: the 80 in #FF8000 is 8 * 16 + 0 = 128, or about 0.5.
      channel[i] = static_cast<float>(digits[2 * i] * 16 + digits[2 * i + 1]) / 255.f;
    }
  }
  return {channel[0], channel[1], channel[2], channel[3]};
}

void FScript::SetSpineStartus(lanehold::Skeleton& skeleton, float speed, std::string_view spName,
                              bool isLoop) {
  // Set before the early return so that a new speed also reaches an animation that is already
  // playing. In that case isLoop has no effect.
  skeleton.timeScale = speed;
  const lanehold::Skeleton::TrackEntry* current = skeleton.GetCurrent(0);
  if (current != nullptr && current->Name() == spName) return;
  skeleton.SetAnimation(0, spName, isLoop);
}

void FScript::SetChangeSpine(lanehold::Skeleton& skeleton, const lanehold::SkeletonData& data) {
  skeleton.SetSkeletonData(data);
}

const std::vector<std::string>& FScript::SkinNames() {
  static const std::vector<std::string> kNames{"default", "blue_1", "blue_2", "blue_3",
                                               "blue_4",  "blue_5", "blue",   "red",
                                               "orange",  "yellow", "violet", "black"};
  return kNames;
}

// The id must match a table entry exactly, including case. The slots are reset only once the
// skeleton has accepted the skin, so a refused one leaves them as they were.
bool FScript::SetSkin(lanehold::Skeleton& skeleton, std::string_view id) {
  const auto& names = SkinNames();
  const auto it = std::find(names.begin(), names.end(), id);
  if (it == names.end()) return false;
  if (!skeleton.SetSkin(*it)) return false;
  skeleton.SetSlotsToSetupPose();
  return true;
}

}  // namespace lanehold
