/*
 * Reads the identifier back from its file, or makes a new one and stores it. A stored id is
 * returned only if it passes IsDeviceId; otherwise the file is moved aside and NewDeviceId
 * supplies another. The new id goes to a temporary file that is then renamed into place, and it is
 * returned only once that rename has succeeded.
 */
#include "platform/system/device_id.hpp"

#include <openssl/rand.h>

#include <array>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace lanehold {

namespace {

constexpr const char* kFileName = "device_id";
constexpr size_t kBytes = 16;

bool IsDeviceId(const std::string& s) {
  if (s.size() != kBytes * 2) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string NewDeviceId() {
  std::array<unsigned char, kBytes> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    throw std::runtime_error("device id: the secure random source failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (unsigned char b : bytes) {
    // High digit first: byte 0x3a gives '3' then 'a', so 16 bytes make 32 characters.
    id += kHex[b >> 4];
    id += kHex[b & 15];
  }
  return id;
}

}  // namespace

std::string LoadOrCreateDeviceId(const std::filesystem::path& dataDir) {
  const std::filesystem::path path = dataDir / kFileName;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string id = text.str();
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' '))
      id.pop_back();
    if (in && IsDeviceId(id)) return id;
    // Moved away so that the rename below does not overwrite the old content.
    std::filesystem::rename(path, dataDir / (std::string(kFileName) + ".bad"), ec);
  }
  std::string id = NewDeviceId();
  const std::filesystem::path temp = dataDir / (std::string(kFileName) + ".tmp");
  {
    // The inner scope closes the stream before the file is renamed.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << id << '\n';
    out.flush();
    if (!out) throw std::runtime_error("device id: cannot write " + temp.string());
  }
  std::filesystem::rename(temp, path, ec);
  if (ec)
    throw std::runtime_error("device id: cannot store " + path.string() + ": " + ec.message());
  return id;
}

}  // namespace lanehold
