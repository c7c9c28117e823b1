#include "platform/sdl/render/band_cache.hpp"

#include <algorithm>
#include <bit>

namespace lanehold {

namespace {

uint32_t FloatBits(float v) {
  return std::bit_cast<uint32_t>(v);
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
    const uint64_t full = FullCommandHash(list, *sorted[index], quick_[index]);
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
