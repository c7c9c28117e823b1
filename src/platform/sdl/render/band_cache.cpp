#include "platform/sdl/render/band_cache.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

namespace lanehold {

namespace {

uint32_t FloatBits(float v) {
  return std::bit_cast<uint32_t>(v);
}

// Folds v into the hash h (order matters).
uint64_t MixHash(uint64_t h, uint64_t v) {
  v *= 0x9E3779B97F4A7C15ull;
  v ^= v >> 32;
  h = (h ^ v) * 0xC2B2AE3D27D4EB4Full;
  return h ^ (h >> 29);
}

// Plain bytes folded into the hash h, four words at a time in independent lanes.
uint64_t HashBytes(const void* data, size_t size, uint64_t h) {
  const auto* p = static_cast<const unsigned char*>(data);
  uint64_t lane[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                      0x082EFA98EC4E6C89ull};
  size_t i = 0;
  for (; i + 32 <= size; i += 32) {
    for (int k = 0; k < 4; ++k) {
      uint64_t w;
      std::memcpy(&w, p + i + size_t{8} * static_cast<size_t>(k), 8);
      lane[k] = (lane[k] ^ w) * 0x9E3779B97F4A7C15ull;
      lane[k] ^= lane[k] >> 31;
    }
  }
  for (const uint64_t l : lane) h = MixHash(h, l);
  for (; i + 8 <= size; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = MixHash(h, w);
  }
  uint64_t tail = 0;
  std::memcpy(&tail, p + i, size - i);
  return MixHash(MixHash(h, tail), size);
}

// A command's kind, place and look without its vertices and text: cheap, and different
// from the last frame's for anything that moved.
uint64_t QuickCommandHash(const DrawList& list, const DrawList::Command& c) {
  uint64_t h = MixHash(0xC0DEull, static_cast<uint64_t>(c.kind) | uint64_t{c.bold} << 8 |
                                      uint64_t{static_cast<uint8_t>(c.align)} << 16 |
                                      uint64_t{FloatBits(c.fontSize)} << 32);
  const auto colour = [&](Color k) {
    h = MixHash(h, FloatBits(k.r) | uint64_t{FloatBits(k.g)} << 32);
    h = MixHash(h, FloatBits(k.b) | uint64_t{FloatBits(k.a)} << 32);
  };
  const auto rect = [&](const DrawRect& r) {
    h = MixHash(h, FloatBits(r.x) | uint64_t{FloatBits(r.y)} << 32);
    h = MixHash(h, FloatBits(r.w) | uint64_t{FloatBits(r.h)} << 32);
  };
  colour(c.color);
  colour(c.outline);
  rect(c.bounds);
  if (const DrawRect* clip = list.ClipOf(c)) rect(*clip);
  h = MixHash(h, uint64_t{c.vertexCount} << 32 | list.TextOf(c).size());
  if (c.kind == DrawList::Kind::Layer) h = MixHash(MixHash(h, c.layerKey), c.layerVersion);
  return h;
}

// Everything a command puts on the picture: its quick hash with its vertices and text.
uint64_t CommandHash(const DrawList& list, const DrawList::Command& c, uint64_t quick) {
  uint64_t h = quick;
  const std::span<const DrawList::Vertex> v = list.VerticesOf(c);
  if (!v.empty()) h = HashBytes(v.data(), v.size_bytes(), h);
  const std::string_view text = list.TextOf(c);
  if (!text.empty()) h = HashBytes(text.data(), text.size(), h);
  return h;
}

}  // namespace

bool BandCache::BandsOf(const Rows& r, size_t& first, size_t& last) const {
  const size_t count = bands_.size();
  const float bottom = std::min(r.bottom + 2 - origin_, 1e8f);
  if (bottom < 0 || count == 0) return false;
  first = static_cast<size_t>(std::max(r.top - 2 - origin_, 0.0f)) / kBandRows;
  last = std::min(count - 1, static_cast<size_t>(bottom) / kBandRows);
  return first <= last;
}

bool BandCache::OnlyKept(const Rows& rows) const {
  size_t first = 0, last = 0;
  if (!BandsOf(rows, first, last)) return true;
  for (size_t b = first; b <= last; ++b) {
    if (!bands_[b].kept) return false;
  }
  return true;
}

bool BandCache::Claim(SDL_Surface* target) {
  const bool claimed =
      target->userdata == this && keptPixels_ == target->pixels && keptPitch_ == target->pitch;
  keptPixels_ = target->pixels;
  keptPitch_ = target->pitch;
  target->userdata = this;
  return claimed;
}

void BandCache::Hash(const DrawList& list, std::span<const Rows> rows, const CanvasFit& fit,
                     bool covered, bool claimed) {
  const SDL_Rect& canvas = fit.canvas;
  const auto count = static_cast<size_t>((canvas.h + kBandRows - 1) / kBandRows);
  // What every band shares: the output, the letterbox and whether the canvas is cleared.
  uint64_t seed = MixHash(0x5EEDBA5Eull, uint64_t{static_cast<uint32_t>(fit.width)} << 32 |
                                             static_cast<uint32_t>(fit.height));
  seed = MixHash(seed, FloatBits(fit.box.scale) | uint64_t{FloatBits(fit.box.offsetX)} << 32);
  seed = MixHash(seed, FloatBits(fit.box.offsetY) | uint64_t{covered} << 32);
  if (!claimed || bands_.size() != count) bands_.assign(count, {});
  previous_ = bands_;
  for (Band& band : bands_) band = {seed, seed, false, band.drawn, false};
  // Each command joins the hashes of every band it may touch (a little more widely than the
  // renderer looks for it), in drawing order. First the quick ones: a band whose quick hash
  // changed is drawn, and the vertices and texts of commands only there are not hashed.
  const auto& sorted = list.Sorted();
  origin_ = static_cast<float>(canvas.y);
  quick_.resize(sorted.size());
  size_t first = 0, last = 0;
  for (size_t index = 0; index < sorted.size(); ++index) {
    if (!BandsOf(rows[index], first, last)) continue;
    const uint64_t quick = QuickCommandHash(list, *sorted[index]);
    quick_[index] = quick;
    for (size_t b = first; b <= last; ++b) bands_[b].quick = MixHash(bands_[b].quick, quick);
  }
  // Full hashes where the quick one stayed (and everywhere after a frame not kept, so the
  // next one can compare).
  for (size_t b = 0; b < count; ++b) {
    bands_[b].fullKnown = !claimed || bands_[b].quick == previous_[b].quick;
  }
  for (size_t index = 0; index < sorted.size(); ++index) {
    if (!BandsOf(rows[index], first, last)) continue;
    bool wanted = false;
    for (size_t b = first; b <= last && !wanted; ++b) wanted = bands_[b].fullKnown;
    if (!wanted) continue;
    const uint64_t full = CommandHash(list, *sorted[index], quick_[index]);
    for (size_t b = first; b <= last; ++b) {
      if (bands_[b].fullKnown) bands_[b].full = MixHash(bands_[b].full, full);
    }
  }
  for (size_t b = 0; b < count; ++b) {
    Band& band = bands_[b];
    const Band& before = previous_[b];
    band.kept =
        claimed && before.drawn && band.fullKnown && before.fullKnown && band.full == before.full;
    band.drawn = true;
  }
}

}  // namespace lanehold
