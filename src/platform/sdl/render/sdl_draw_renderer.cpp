#include "platform/sdl/render/sdl_draw_renderer.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <system_error>

#include "platform/sdl/render/pixel_blend.hpp"
#include "platform/sdl/render/span_rasterizer.hpp"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace lanehold {

namespace {

// Opaque rectangles at least this big (in pixels) are filled as rectangles: the software
// renderer fills them far faster than it rasterises triangles, but each fill ends a batch,
// so small ones stay in the geometry.
constexpr int kFillRectMinPixels = 48 * 48;
constexpr int kMaxTextPixels = 400;
// Rows per band of the surface back end: a band of a 1080-pixel-wide picture stays in a
// core's cache.
constexpr int kBandRows = 64;
// How often the caches are swept for entries unused for kEvictAfterFrames.
constexpr uint32_t kSweepEvery = 30;
constexpr uint32_t kBlack = 0xFF000000u;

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
      std::memcpy(&w, p + i + 8 * k, 8);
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

Uint8 ToByte(float v) {
  return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_Color ToSdl(Color c) {
  return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// Outline thickness of a text of this pixel size.
int OutlinePixels(int pixelSize) {
  return std::max(1, (pixelSize + 7) / 14);
}

// The smallest rectangle of a text picture holding all its ink (empty when it has none):
// glyph pictures carry wide empty margins of line height and bearings.
SDL_Rect InkBounds(const SDL_Surface* picture) {
  int x0 = picture->w, y0 = picture->h, x1 = 0, y1 = 0;
  for (int y = 0; y < picture->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(
        static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch);
    for (int x = 0; x < picture->w; ++x) {
      if ((row[x] >> 24) == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x + 1);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y + 1);
    }
  }
  if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

bool IsRegularFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// Six vertices of one colour forming a quad (a, b, c, a, c, d), as the draw list writes plain
// rectangles and lines; axis-aligned ones with a at the top left.
bool IsPlainQuad(std::span<const DrawList::Vertex> v, bool axisAligned = true) {
  if (v.size() != 6) return false;
  for (const DrawList::Vertex& q : v) {
    if (!(q.color == v[0].color)) return false;
  }
  const bool quad = v[3].x == v[0].x && v[3].y == v[0].y && v[4].x == v[2].x && v[4].y == v[2].y;
  if (!axisAligned) return quad;
  return quad && v[1].y == v[0].y && v[2].x == v[1].x && v[5].x == v[0].x && v[5].y == v[2].y;
}

bool SamePoint(const SDL_Vertex& p, const SDL_Vertex& q) {
  return p.position.x == q.position.x && p.position.y == q.position.y;
}

float Cross(SDL_FPoint o, SDL_FPoint a, SDL_FPoint b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Whether the outline turns one way only, and the fan's triangles (of the given total
// area) tile it exactly, so filling the outline covers the very pixels they would.
bool TiledConvex(const SDL_FPoint* p, int n, float fanArea) {
  int sign = 0;
  float area = 0;
  for (int i = 0; i < n; ++i) {
    // The next two corners, without a division.
    const int j = i + 1 < n ? i + 1 : i + 1 - n;
    const int k = i + 2 < n ? i + 2 : i + 2 - n;
    const SDL_FPoint a = p[i], b = p[j], c = p[k];
    const float cross = Cross(a, b, c);
    area += a.x * b.y - b.x * a.y;
    if (std::fabs(cross) < 1e-4f) continue;
    const int s = cross > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  area = std::fabs(area) / 2;
  return sign != 0 && std::fabs(area - fanArea) <= 1e-3f * fanArea + 0.01f;
}

// Triangles already in pixels.
struct PixelVertices {
  std::span<const SDL_Vertex> v;
  size_t size() const { return v.size(); }
  SDL_FPoint At(size_t i) const { return v[i].position; }
  SDL_Color ColorOf(size_t i) const { return v[i].color; }
  bool SameColor(size_t i, size_t j) const {
    return SpanRasterizer::SameColor(v[i].color, v[j].color);
  }
  bool SamePoint(size_t i, size_t j) const { return lanehold::SamePoint(v[i], v[j]); }
};

// A command's triangles in canvas units, placed in pixels as they are read: most of them end
// up as corners of outlines, and only those need placing.
struct CanvasVertices {
  std::span<const DrawList::Vertex> v;
  float scale, offsetX, offsetY;
  size_t size() const { return v.size(); }
  SDL_FPoint At(size_t i) const { return {v[i].x * scale + offsetX, v[i].y * scale + offsetY}; }
  SDL_Color ColorOf(size_t i) const { return ToSdl(v[i].color); }
  // Bit for bit: cheaper than comparing floats, and the same for the colours and points
  // shapes share.
  bool SameColor(size_t i, size_t j) const {
    return std::memcmp(&v[i].color, &v[j].color, sizeof(Color)) == 0;
  }
  bool SamePoint(size_t i, size_t j) const {
    static_assert(offsetof(DrawList::Vertex, y) == sizeof(float));
    return std::memcmp(&v[i].x, &v[j].x, 2 * sizeof(float)) == 0;
  }
};

// Splits a run of triangles into what is filled. The shapes the draw list and the figures
// write, rectangles, lines and discs, arrive as fans of one colour around a shared first
// vertex ((a, b, c), (a, c, d), ...); such a fan that tiles a convex outline goes to
// sink.Convex as one outline (filled in one pass over its rows instead of one pass per
// triangle). Everything else goes to sink.Triangle one by one. sink.Skip(top, bottom) says
// whether a fan spanning those rows can be dropped before it is examined.
template <class Vertices, class Sink>
void SplitTriangles(const Vertices& v, Sink& sink) {
  const size_t n = v.size() / 3 * 3;
  SDL_FPoint outline[SpanRasterizer::kMaxCorners + 1];
  size_t i = 0;
  while (i < n) {
    size_t j = i + 3;
    if (v.SameColor(i, i + 1) && v.SameColor(i, i + 2)) {
      const size_t limit = std::min(n, i + 3 * (SpanRasterizer::kMaxCorners - 2));
      while (j + 3 <= limit && v.SamePoint(j, i) && v.SamePoint(j + 1, j - 1) &&
             v.SameColor(i, j) && v.SameColor(i, j + 1) && v.SameColor(i, j + 2)) {
        j += 3;
      }
    }
    if (j - i < 6) {
      sink.Triangle(i);
      i += 3;
      continue;
    }
    // The outline: centre, then each triangle's far corners in turn.
    const SDL_FPoint centre = v.At(i);
    SDL_FPoint previous = v.At(i + 1);
    float top = std::min(centre.y, previous.y), bottom = std::max(centre.y, previous.y);
    float fanArea = 0;
    int count = 0;
    outline[count++] = centre;
    outline[count++] = previous;
    for (size_t k = i; k < j; k += 3) {
      const SDL_FPoint p = v.At(k + 2);
      outline[count++] = p;
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
      fanArea += std::fabs(Cross(centre, previous, p)) / 2;
      previous = p;
    }
    if (sink.Skip(top, bottom)) {
      i = j;
      continue;
    }
    const SDL_FPoint* corners = outline;
    int cornerCount = count;
    // A whole disc comes back to where it started: the centre is inside, not a corner.
    const SDL_FPoint first = outline[1], last = outline[count - 1];
    if (std::fabs(first.x - last.x) < 1e-3f && std::fabs(first.y - last.y) < 1e-3f) {
      corners = outline + 1;
      cornerCount = count - 2;
    }
    if (cornerCount >= 3 && TiledConvex(corners, cornerCount, fanArea)) {
      sink.Convex(corners, cornerCount, v.ColorOf(i), top, bottom);
    } else {
      for (size_t k = i; k < j; k += 3) sink.Triangle(k);
    }
    i = j;
  }
}

// Fills a run of triangles straight away.
void RasterizeTriangles(SpanRasterizer& raster, std::span<const SDL_Vertex> v) {
  struct Direct {
    SpanRasterizer& raster;
    std::span<const SDL_Vertex> v;
    void Triangle(size_t i) { raster.Triangle(v[i], v[i + 1], v[i + 2]); }
    void Convex(const SDL_FPoint* p, int n, SDL_Color color, float, float) {
      raster.Convex(p, n, color);
    }
    bool Skip(float top, float bottom) const { return raster.OutsideRows(top, bottom); }
  } sink{raster, v};
  SplitTriangles(PixelVertices{v}, sink);
}

}  // namespace

size_t SdlDrawRenderer::TextKeyHash::operator()(const TextKeyView& k) const {
  size_t h = std::hash<std::string_view>{}(k.text);
  h ^= static_cast<size_t>(k.pixelSize) * 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h ^= static_cast<size_t>(k.outline * 2 + (k.bold ? 1 : 0)) + 0x7F4A7C15ull + (h << 6);
  return h;
}

SdlDrawRenderer::SdlDrawRenderer(SDL_Renderer* renderer, const std::filesystem::path& regularFont,
                                 const std::filesystem::path& boldFont)
    : SdlDrawRenderer(regularFont, boldFont) {
  if (renderer == nullptr) {
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
    TTF_Quit();
    throw std::invalid_argument("SdlDrawRenderer needs a renderer");
  }
  renderer_ = renderer;
}

SdlDrawRenderer::SdlDrawRenderer(const std::filesystem::path& regularFont,
                                 const std::filesystem::path& boldFont)
    : regularPath_(regularFont), boldPath_(boldFont) {
  for (const std::filesystem::path* path : {&regularPath_, &boldPath_}) {
    if (!IsRegularFile(*path)) {
      throw std::runtime_error("font file not found: '" + path->string() + "'");
    }
  }
  if (TTF_Init() != 0) {
    throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  }
  // Open both faces now, so that a file that is not a font fails here and not silently on
  // the first text.
  for (bool bold : {false, true}) {
    if (Font(32, bold, 0) == nullptr) {
      const std::string error = TTF_GetError();
      const std::string path = (bold ? boldPath_ : regularPath_).string();
      for (auto& [key, font] : fonts_) TTF_CloseFont(font);
      fonts_.clear();
      TTF_Quit();
      throw std::runtime_error("cannot open font '" + path + "': " + error);
    }
  }
}

SdlDrawRenderer::~SdlDrawRenderer() {
  for (auto& [key, t] : texts_) FreeText(t);
  for (auto& [key, l] : layers_) FreeLayer(l);
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  TTF_Quit();
}

void SdlDrawRenderer::FreeText(TextTexture& t) {
  if (t.fill) SDL_DestroyTexture(t.fill);
  if (t.outline) SDL_DestroyTexture(t.outline);
  if (t.fillSurface) SDL_FreeSurface(t.fillSurface);
  if (t.outlineSurface) SDL_FreeSurface(t.outlineSurface);
  t = {};
}

void SdlDrawRenderer::FreeLayer(LayerTexture& l) {
  if (l.texture) SDL_DestroyTexture(l.texture);
  if (l.surface) SDL_FreeSurface(l.surface);
  l = {};
}

SDL_Rect SdlDrawRenderer::ToPixels(const DrawRect& r) const {
  auto px = [](float v) { return static_cast<int>(std::floor(v + 0.5f)); };
  const int x0 = px(r.x * box_.scale + box_.offsetX);
  const int y0 = px(r.y * box_.scale + box_.offsetY);
  const int x1 = px((r.x + r.w) * box_.scale + box_.offsetX);
  const int y1 = px((r.y + r.h) * box_.scale + box_.offsetY);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void SdlDrawRenderer::Begin(const DrawList& list, int outputWidth, int outputHeight) {
  ++frame_;
  geometryCalls_ = 0;
  outputWidth_ = outputWidth;
  outputHeight_ = outputHeight;
  box_ = Letterbox::Fit(list.Width(), list.Height(), outputWidth, outputHeight);
  canvasPixels_ = ToPixels({0, 0, list.Width(), list.Height()});
  const SDL_Rect whole{0, 0, outputWidth, outputHeight};
  if (!SDL_IntersectRect(&canvasPixels_, &whole, &canvasPixels_)) canvasPixels_ = {0, 0, 0, 0};
  currentClip_ = -1;
  clipList_ = nullptr;
  vertices_.clear();
}

void SdlDrawRenderer::Draw(const DrawList& list, int outputWidth, int outputHeight) {
  if (renderer_ == nullptr) throw std::logic_error("this SdlDrawRenderer draws into surfaces");
  Begin(list, outputWidth, outputHeight);
  ClearOutput(list);
  DrawCommands(list);
  if (frame_ % kSweepEvery == 0) Evict();
}

void SdlDrawRenderer::Draw(const DrawList& list, SDL_Surface* target) {
  if (renderer_ != nullptr) throw std::logic_error("this SdlDrawRenderer draws through a renderer");
  if (target == nullptr || target->format->format != SDL_PIXELFORMAT_ARGB8888) {
    throw std::invalid_argument("SdlDrawRenderer draws into ARGB8888 surfaces only");
  }
  target_ = target;
  Begin(list, target->w, target->h);
  const bool locked = SDL_MUSTLOCK(target_) && SDL_LockSurface(target_) == 0;
  const bool covered = ClearOutput(list);
  // Band by band, so that the rows being drawn stay in the processor's cache: scattered
  // spans over a whole picture cost a memory round trip each. What each command fills is
  // worked out once, not once per band.
  PrepareShapes(list);
  // A band whose commands are all as they were in the last frame drawn into this very
  // surface still shows them, and is left alone. A surface this renderer did not draw last
  // is drawn whole: a new one (even at a freed one's address) carries no mark.
  const bool kept =
      target->userdata == this && keptPixels_ == target->pixels && keptPitch_ == target->pitch;
  keptPixels_ = target->pixels;
  keptPitch_ = target->pitch;
  target->userdata = this;
  HashBands(list, covered, kept);
  // A layer shown only in kept bands is still in use: it must not be swept from the cache
  // (its first band to change would have to draw it again, and the frame would lose its
  // covered canvas).
  for (const DrawList::Command* c : list.Sorted()) {
    if (c->kind != DrawList::Kind::Layer) continue;
    if (const auto it = layers_.find(c->layerKey); it != layers_.end())
      it->second.lastUsed = frame_;
  }
  keptBands_ = 0;
  const int bottom = canvasPixels_.y + canvasPixels_.h;
  for (int y = canvasPixels_.y, b = 0; y < bottom; y += kBandRows, ++b) {
    if (bandHashes_[static_cast<size_t>(b)].kept) {
      ++keptBands_;
      continue;
    }
    band_ = {0, y, outputWidth_, std::min(kBandRows, bottom - y)};
    if (!covered) {
      const SDL_Rect rows{canvasPixels_.x, y, canvasPixels_.w, band_.h};
      SDL_FillRect(target_, &rows, kBlack);
    }
    DrawCommands(list);
  }
  band_ = {0, 0, 0, 0};
  preparedList_ = nullptr;
  occludedLayer_ = nullptr;
  if (locked) SDL_UnlockSurface(target_);
  target_ = nullptr;
  if (frame_ % kSweepEvery == 0) Evict();
}

void SdlDrawRenderer::HashBands(const DrawList& list, bool covered, bool kept) {
  const auto count = static_cast<size_t>((canvasPixels_.h + kBandRows - 1) / kBandRows);
  // What every band shares: the output, the letterbox and whether the canvas is cleared.
  uint64_t seed = MixHash(0x5EEDBA5Eull, uint64_t{static_cast<uint32_t>(outputWidth_)} << 32 |
                                             static_cast<uint32_t>(outputHeight_));
  seed = MixHash(seed, FloatBits(box_.scale) | uint64_t{FloatBits(box_.offsetX)} << 32);
  seed = MixHash(seed, FloatBits(box_.offsetY) | uint64_t{covered} << 32);
  if (!kept || bandHashes_.size() != count) bandHashes_.assign(count, {});
  previousBands_ = bandHashes_;
  for (BandHash& band : bandHashes_) band = {seed, seed, false, band.drawn, false};
  // Each command joins the hashes of every band it may touch (a little more widely than
  // DrawCommands looks for it), in drawing order. First the quick ones: a band whose quick
  // hash changed is drawn, and the vertices and texts of commands only there are not hashed.
  const auto& sorted = list.Sorted();
  const auto origin = static_cast<float>(canvasPixels_.y);
  const auto bandsOf = [&](const CommandShapes& shapes, size_t& first, size_t& last) {
    const float bottom = std::min(shapes.bottom + 2 - origin, 1e8f);
    if (bottom < 0 || count == 0) return false;
    first = static_cast<size_t>(std::max(shapes.top - 2 - origin, 0.0f)) / kBandRows;
    last = std::min(count - 1, static_cast<size_t>(bottom) / kBandRows);
    return first <= last;
  };
  size_t first = 0, last = 0;
  for (size_t index = 0; index < sorted.size(); ++index) {
    if (!bandsOf(commandShapes_[index], first, last)) continue;
    for (size_t b = first; b <= last; ++b) {
      bandHashes_[b].quick = MixHash(bandHashes_[b].quick, commandShapes_[index].quickHash);
    }
  }
  // Full hashes where the quick one stayed (and everywhere after a frame not kept, so the
  // next one can compare).
  for (size_t b = 0; b < count; ++b) {
    bandHashes_[b].fullKnown = !kept || bandHashes_[b].quick == previousBands_[b].quick;
  }
  for (size_t index = 0; index < sorted.size(); ++index) {
    if (!bandsOf(commandShapes_[index], first, last)) continue;
    bool wanted = false;
    for (size_t b = first; b <= last && !wanted; ++b) wanted = bandHashes_[b].fullKnown;
    if (!wanted) continue;
    const uint64_t full = CommandHash(list, *sorted[index], commandShapes_[index].quickHash);
    for (size_t b = first; b <= last; ++b) {
      if (bandHashes_[b].fullKnown) bandHashes_[b].full = MixHash(bandHashes_[b].full, full);
    }
  }
  for (size_t b = 0; b < count; ++b) {
    BandHash& band = bandHashes_[b];
    const BandHash& before = previousBands_[b];
    band.kept =
        kept && before.drawn && band.fullKnown && before.fullKnown && band.full == before.full;
    band.drawn = true;
  }
}

bool SdlDrawRenderer::ClearOutput(const DrawList& list) {
  if (renderer_ != nullptr) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    return false;
  }
  bool covered = false;
  const auto& sorted = list.Sorted();
  if (!sorted.empty() && sorted.front()->kind == DrawList::Kind::Layer &&
      sorted.front()->clip == 0) {
    const auto it = layers_.find(sorted.front()->layerKey);
    covered = it != layers_.end() && it->second.surface != nullptr && it->second.opaque &&
              it->second.version == sorted.front()->layerVersion &&
              it->second.width == outputWidth_ && it->second.height == outputHeight_;
  }
  // The bars; the canvas is cleared band by band as the bands are drawn.
  const SDL_Rect c = canvasPixels_;
  const SDL_Rect bars[4] = {{0, 0, outputWidth_, c.y},
                            {0, c.y + c.h, outputWidth_, outputHeight_ - c.y - c.h},
                            {0, c.y, c.x, c.h},
                            {c.x + c.w, c.y, outputWidth_ - c.x - c.w, c.h}};
  for (const SDL_Rect& r : bars) {
    if (r.w > 0 && r.h > 0) SDL_FillRect(target_, &r, kBlack);
  }
  return covered;
}

namespace {

// Where a plain rectangle starts to show when `next` is drawn right over it: the right edge
// of `next` when that is an opaque rectangle of the same rows and clip from the same left
// edge, else its own left edge.
float VisibleLeft(const DrawList& list, const DrawList::Command& c,
                  std::span<const DrawList::Vertex> v, const DrawList::Command& next) {
  if (next.kind != DrawList::Kind::Rect || next.clip != c.clip || !IsPlainQuad(v)) return v[0].x;
  const std::span<const DrawList::Vertex> n = list.VerticesOf(next);
  if (!IsPlainQuad(n) || n[0].color.a < 1.0f) return v[0].x;
  const bool sameRows = n[0].y == v[0].y && n[2].y == v[2].y && v[0].y < v[2].y;
  const bool fromLeft = n[0].x == v[0].x && v[0].x < v[2].x && n[0].x < n[2].x;
  return sameRows && fromLeft ? n[2].x : v[0].x;
}

}  // namespace

void SdlDrawRenderer::PrepareShapes(const DrawList& list) {
  preparedList_ = &list;
  const auto& sorted = list.Sorted();
  commandShapes_.resize(sorted.size());
  shapes_.clear();
  corners_.clear();
  frameVertices_.clear();
  const float s = box_.scale;
  const float ox = box_.offsetX;
  const float oy = box_.offsetY;
  occludedLayer_ = nullptr;
  occluders_.clear();
  for (size_t index = 0; index < sorted.size(); ++index) {
    const DrawList::Command& c = *sorted[index];
    CommandShapes& out = commandShapes_[index];
    if (c.kind == DrawList::Kind::Layer && occludedLayer_ == nullptr) {
      occludedLayer_ = &c;
      occludedLayerIndex_ = static_cast<uint32_t>(index);
    }
    // Text may stand out of its region by up to its size; a layer covers everything.
    const float slack = c.kind == DrawList::Kind::Text ? c.fontSize : 1;
    out.top = c.kind == DrawList::Kind::Layer ? -1e30f : (c.bounds.y - slack) * s + oy;
    out.bottom =
        c.kind == DrawList::Kind::Layer ? 1e30f : (c.bounds.y + c.bounds.h + slack) * s + oy;
    out.first = static_cast<uint32_t>(shapes_.size());
    out.count = 0;
    out.quickHash = QuickCommandHash(list, c);
    if (c.kind == DrawList::Kind::Text || c.kind == DrawList::Kind::Layer) continue;
    const std::span<const DrawList::Vertex> v = list.VerticesOf(c);
    if (v.size() < 3) continue;
    // Discs go as the fans they are, so they have the very edge of their triangles.
    const bool quad = (c.kind == DrawList::Kind::Line || c.kind == DrawList::Kind::Rect) &&
                      v.size() == 6 && IsPlainQuad(v, /*axisAligned=*/false);
    if (quad) {
      // A rectangle followed by an opaque one over its left part (a bar over its track)
      // shows only to the right of it: the covered pixels would be painted over anyway.
      float left = v[0].x;
      if (index + 1 < sorted.size() && c.kind == DrawList::Kind::Rect) {
        left = VisibleLeft(list, c, v, *sorted[index + 1]);
        if (left >= v[2].x) continue;
      }
      // The quad's corners in order: the first triangle and the last vertex.
      Shape shape;
      shape.kind = Shape::Kind::Convex;
      shape.color = ToSdl(v[0].color);
      shape.first = static_cast<uint32_t>(corners_.size());
      shape.count = 4;
      shape.top = 1e30f;
      shape.bottom = -1e30f;
      for (const size_t k : {0, 1, 2, 5}) {
        const float x = left != v[0].x && (k == 0 || k == 5) ? left : v[k].x;
        const SDL_FPoint p{x * s + ox, v[k].y * s + oy};
        corners_.push_back(p);
        shape.top = std::min(shape.top, p.y);
        shape.bottom = std::max(shape.bottom, p.y);
      }
      shapes_.push_back(shape);
      if (shape.color.a == 255) AddOccluder(list, c, static_cast<uint32_t>(index), shape);
    } else {
      struct Record {
        SdlDrawRenderer& self;
        const DrawList& list;
        const DrawList::Command& c;
        uint32_t index;
        CanvasVertices v;
        void Triangle(size_t i) {
          // Kept in pixels for the bands it crosses.
          Shape shape;
          shape.kind = Shape::Kind::Triangle;
          shape.first = static_cast<uint32_t>(self.frameVertices_.size());
          shape.count = 3;
          shape.top = 1e30f;
          shape.bottom = -1e30f;
          for (size_t k = i; k < i + 3; ++k) {
            const SDL_FPoint p = v.At(k);
            self.frameVertices_.push_back({p, v.ColorOf(k), {0, 0}});
            shape.top = std::min(shape.top, p.y);
            shape.bottom = std::max(shape.bottom, p.y);
          }
          self.shapes_.push_back(shape);
        }
        void Convex(const SDL_FPoint* p, int n, SDL_Color color, float top, float bottom) {
          Shape shape;
          shape.kind = Shape::Kind::Convex;
          shape.color = color;
          shape.first = static_cast<uint32_t>(self.corners_.size());
          shape.count = static_cast<uint32_t>(n);
          shape.top = top;
          shape.bottom = bottom;
          // One by one: a block copy costs more to start than these few corners.
          for (int k = 0; k < n; ++k) self.corners_.push_back(p[k]);
          self.shapes_.push_back(shape);
          if (color.a == 255) self.AddOccluder(list, c, index, shape);
        }
        bool Skip(float, float) const { return false; }
      } sink{*this, list, c, static_cast<uint32_t>(index), CanvasVertices{v, s, ox, oy}};
      SplitTriangles(sink.v, sink);
    }
    out.count = static_cast<uint32_t>(shapes_.size()) - out.first;
  }
  for (Shape& shape : shapes_) {
    shape.rowTop = CeilToInt(shape.top - 0.5f);
    shape.rowBottom = CeilToInt(shape.bottom - 0.5f);
  }
}

void SdlDrawRenderer::AddOccluder(const DrawList& list, const DrawList::Command& c, uint32_t index,
                                  const Shape& shape) {
  // Smaller ones save less than they cost on every row they cross (see `add` below).
  constexpr float kMinWidth = 64, kMinHeight = 32;
  if (shape.bottom - shape.top < kMinHeight) return;
  const SDL_FPoint* p = corners_.data() + shape.first;
  const int n = static_cast<int>(shape.count);
  float left = p[0].x, right = p[0].x, top = p[0].y, bottom = p[0].y;
  for (int i = 1; i < n; ++i) {
    left = std::min(left, p[i].x);
    right = std::max(right, p[i].x);
    top = std::min(top, p[i].y);
    bottom = std::max(bottom, p[i].y);
  }
  if (right - left < kMinWidth) return;
  // A convex outline holds the hull of its straight top and bottom edges (a tall rectangle)
  // and of its left and right edges (a wide one): for a rounded rectangle, all of it but the
  // corners.
  constexpr float kEps = 1e-3f;
  float topL = 1e30f, topR = -1e30f, botL = 1e30f, botR = -1e30f;
  float leftT = 1e30f, leftB = -1e30f, rightT = 1e30f, rightB = -1e30f;
  for (int i = 0; i < n; ++i) {
    if (p[i].y <= top + kEps) topL = std::min(topL, p[i].x), topR = std::max(topR, p[i].x);
    if (p[i].y >= bottom - kEps) botL = std::min(botL, p[i].x), botR = std::max(botR, p[i].x);
    if (p[i].x <= left + kEps) leftT = std::min(leftT, p[i].y), leftB = std::max(leftB, p[i].y);
    if (p[i].x >= right - kEps)
      rightT = std::min(rightT, p[i].y), rightB = std::max(rightB, p[i].y);
  }
  SDL_Rect clip = canvasPixels_;
  if (c.clip != 0) {
    DrawList::Command probe;
    probe.clip = c.clip;
    if (const DrawRect* rect = list.ClipOf(probe)) {
      const SDL_Rect px = ToPixels(*rect);
      if (!SDL_IntersectRect(&px, &canvasPixels_, &clip)) return;
    }
  }
  auto add = [&](float x0f, float x1f, float y0f, float y1f) {
    // The pixels whose centres it covers, less a pixel each side so that rounding can never
    // leave a pixel neither copied nor filled.
    const int x0 = CeilToInt(x0f - 0.5f) + 1, x1 = CeilToInt(x1f - 0.5f) - 1;
    const int y0 = CeilToInt(y0f - 0.5f) + 1, y1 = CeilToInt(y1f - 0.5f) - 1;
    if (x1 - x0 < kMinWidth || y1 - y0 < kMinHeight) return;
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    if (SDL_IntersectRect(&r, &clip, &r)) occluders_.push_back({r, index});
  };
  const float tallL = std::max(topL, botL), tallR = std::min(topR, botR);
  const float wideT = std::max(leftT, rightT), wideB = std::min(leftB, rightB);
  const bool tall = tallL < tallR, wide = wideT < wideB;
  if (tall) add(tallL, tallR, top, bottom);
  if (wide && !(tall && tallL <= left && tallR >= right)) add(left, right, wideT, wideB);
}

void SdlDrawRenderer::FillShapes(const DrawList& list, const DrawList::Command& c,
                                 const CommandShapes& shapes, uint32_t index) {
  if (shapes.count == 0) return;
  SetClip(list, c.clip);
  if (clipRect_.w <= 0 || clipRect_.h <= 0) return;
  activeOccluders_.clear();
  for (const Occluder& o : bandOccluders_) {
    if (o.index > index) activeOccluders_.push_back(o.rect);
  }
  SpanRasterizer raster(static_cast<uint32_t*>(target_->pixels), target_->pitch / 4, clipRect_,
                        activeOccluders_);
  const Shape* shape = shapes_.data() + shapes.first;
  const Shape* end = shape + shapes.count;
  for (; shape != end; ++shape) {
    if (shape->rowBottom <= clipRect_.y || shape->rowTop >= clipRect_.y + clipRect_.h) continue;
    switch (shape->kind) {
      case Shape::Kind::Triangle: {
        const SDL_Vertex* t = frameVertices_.data() + shape->first;
        raster.Triangle(t[0], t[1], t[2]);
        break;
      }
      case Shape::Kind::Convex:
        raster.Convex(corners_.data() + shape->first, static_cast<int>(shape->count), shape->color);
        break;
    }
  }
}

void SdlDrawRenderer::DrawCommands(const DrawList& list) {
  clipList_ = &list;
  currentClip_ = -1;
  if (band_.h > 0 && preparedList_ == &list) {
    const auto& sorted = list.Sorted();
    const float bandTop = static_cast<float>(band_.y) - 1;
    const float bandBottom = static_cast<float>(band_.y + band_.h) + 1;
    bandOccluders_.clear();
    for (const Occluder& o : occluders_) {
      if (o.rect.y < band_.y + band_.h && o.rect.y + o.rect.h > band_.y)
        bandOccluders_.push_back(o);
    }
    for (size_t index = 0; index < sorted.size(); ++index) {
      const CommandShapes& shapes = commandShapes_[index];
      if (shapes.bottom < bandTop || shapes.top > bandBottom) continue;
      const DrawList::Command* c = sorted[index];
      switch (c->kind) {
        case DrawList::Kind::Text:
          DrawText(list, *c);
          break;
        case DrawList::Kind::Layer:
          DrawLayerToSurface(list, *c);
          break;
        default:
          FillShapes(list, *c, shapes, static_cast<uint32_t>(index));
          break;
      }
    }
    return;
  }
  for (const DrawList::Command* c : list.Sorted()) {
    if (band_.h > 0 && c->kind != DrawList::Kind::Layer) {
      // Text may stand out of its region by up to its size.
      const float slack = c->kind == DrawList::Kind::Text ? c->fontSize : 1;
      const float top = (c->bounds.y - slack) * box_.scale + box_.offsetY;
      const float bottom = (c->bounds.y + c->bounds.h + slack) * box_.scale + box_.offsetY;
      if (bottom < static_cast<float>(band_.y) - 1 ||
          top > static_cast<float>(band_.y + band_.h) + 1) {
        continue;
      }
    }
    switch (c->kind) {
      case DrawList::Kind::Text:
        Flush();
        DrawText(list, *c);
        break;
      case DrawList::Kind::Layer:
        Flush();
        if (renderer_ != nullptr) {
          DrawLayer(list, *c);
        } else {
          DrawLayerToSurface(list, *c);
        }
        break;
      default:
        AddGeometry(list, *c);
        break;
    }
  }
  Flush();
}

void SdlDrawRenderer::SetClip(const DrawList& list, uint16_t clip) {
  if (clipList_ == &list && currentClip_ == clip) return;
  clipList_ = &list;
  currentClip_ = clip;
  SDL_Rect r = canvasPixels_;
  if (clip != 0) {
    // ClipOf takes a command; a probe carries the index.
    DrawList::Command probe;
    probe.clip = clip;
    if (const DrawRect* rect = list.ClipOf(probe)) {
      const SDL_Rect px = ToPixels(*rect);
      if (!SDL_IntersectRect(&px, &canvasPixels_, &r)) r = {0, 0, 0, 0};
    }
  }
  if (band_.h > 0 && !SDL_IntersectRect(&r, &band_, &r)) r = {0, 0, 0, 0};
  clipRect_ = r;
  if (renderer_ != nullptr) SDL_RenderSetClipRect(renderer_, &r);
}

void SdlDrawRenderer::AddGeometry(const DrawList& list, const DrawList::Command& c) {
  const std::span<const DrawList::Vertex> v = list.VerticesOf(c);
  if (v.size() < 3) return;
  if (renderer_ != nullptr && c.kind == DrawList::Kind::Rect && v[0].color.a >= 1.0f &&
      IsPlainQuad(v)) {
    // SDL fills opaque rectangles far faster than it rasterises triangles.
    const SDL_Rect r = ToPixels({v[0].x, v[0].y, v[2].x - v[0].x, v[2].y - v[0].y});
    if (r.w * r.h >= kFillRectMinPixels) {
      Flush();
      SetClip(list, c.clip);
      const SDL_Color col = ToSdl(v[0].color);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
      SDL_RenderFillRect(renderer_, &r);
      return;
    }
  }
  if (renderer_ == nullptr && DrawShapeToSurface(list, c, v)) return;
  if (!vertices_.empty() && (batch_.clip != c.clip || clipBatchList_ != &list)) Flush();
  if (vertices_.empty()) {
    batch_.clip = c.clip;
    clipBatchList_ = &list;
  }
  const float s = box_.scale;
  const float ox = box_.offsetX;
  const float oy = box_.offsetY;
  // Shapes are mostly of one colour: convert a colour only when it changes.
  Color last = v[0].color;
  SDL_Color converted = ToSdl(last);
  const size_t start = vertices_.size();
  vertices_.resize(start + v.size());
  SDL_Vertex* out = vertices_.data() + start;
  for (const DrawList::Vertex& q : v) {
    if (!(q.color == last)) {
      last = q.color;
      converted = ToSdl(last);
    }
    *out++ = {{q.x * s + ox, q.y * s + oy}, converted, {0, 0}};
  }
}

bool SdlDrawRenderer::DrawShapeToSurface(const DrawList& list, const DrawList::Command& c,
                                         std::span<const DrawList::Vertex> v) {
  const bool quad = (c.kind == DrawList::Kind::Line || c.kind == DrawList::Kind::Rect) &&
                    v.size() == 6 && IsPlainQuad(v, /*axisAligned=*/false);
  if (!quad) return false;
  // Shapes go out in order: what is batched before goes first.
  Flush();
  SetClip(list, c.clip);
  if (clipRect_.w <= 0 || clipRect_.h <= 0) return true;
  SpanRasterizer raster(static_cast<uint32_t*>(target_->pixels), target_->pitch / 4, clipRect_);
  const SDL_Color color = ToSdl(v[0].color);
  const float s = box_.scale;
  // The quad's corners in order: the first triangle and the last vertex.
  const size_t corners[4] = {0, 1, 2, 5};
  SDL_FPoint p[4];
  for (int i = 0; i < 4; ++i) {
    p[i] = {v[corners[i]].x * s + box_.offsetX, v[corners[i]].y * s + box_.offsetY};
  }
  raster.Convex(p, 4, color);
  return true;
}

void SdlDrawRenderer::Flush() {
  if (vertices_.empty()) return;
  SetClip(*clipBatchList_, batch_.clip);
  ++geometryCalls_;
  if (renderer_ != nullptr) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       nullptr, 0);
  } else if (clipRect_.w > 0 && clipRect_.h > 0) {
    SpanRasterizer raster(static_cast<uint32_t*>(target_->pixels), target_->pitch / 4, clipRect_);
    RasterizeTriangles(raster, vertices_);
  }
  vertices_.clear();
}

TTF_Font* SdlDrawRenderer::Font(int pixelSize, bool bold, int outline) {
  const FontKey key{pixelSize, bold, outline};
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const std::filesystem::path& path = bold ? boldPath_ : regularPath_;
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
  if (font == nullptr) return nullptr;
  if (outline > 0) TTF_SetFontOutline(font, outline);
  TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
  fonts_.emplace(key, font);
  return font;
}

const SdlDrawRenderer::TextTexture* SdlDrawRenderer::Text(std::string_view text, int pixelSize,
                                                          bool bold, int outline) {
  const TextKeyView view{text, pixelSize, bold, outline};
  if (auto it = texts_.find(view); it != texts_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  ++textRenders_;
  TextKey key{std::string(text), pixelSize, bold, outline};
  TextTexture t;
  t.lastUsed = frame_;
  const bool multiline = key.text.find('\n') != std::string::npos;
  auto render = [&](TTF_Font* font) -> SDL_Surface* {
    if (font == nullptr) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = multiline
                               ? TTF_RenderUTF8_Blended_Wrapped(font, key.text.c_str(), white, 0)
                               : TTF_RenderUTF8_Blended(font, key.text.c_str(), white);
    // The blits read the coverage from ARGB8888 alpha.
    if (surface != nullptr && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
      SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(surface);
      surface = converted;
    }
    return surface;
  };
  auto upload = [&](SDL_Surface*& surface) -> SDL_Texture* {
    if (surface == nullptr) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    surface = nullptr;
    if (texture != nullptr) {
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture;
  };
  // A text that cannot be rendered (only spaces, say) is remembered as empty, so it is not
  // tried again every frame.
  t.fillSurface = render(Font(pixelSize, bold, 0));
  if (t.fillSurface != nullptr) {
    t.width = t.fillSurface->w;
    t.height = t.fillSurface->h;
    if (outline > 0) t.outlineSurface = render(Font(pixelSize, bold, outline));
    for (SDL_Surface* surface : {t.fillSurface, t.outlineSurface}) {
      if (surface != nullptr) SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
    }
    if (renderer_ == nullptr) {
      t.fillInk = InkBounds(t.fillSurface);
      if (t.outlineSurface != nullptr) {
        t.outlineInk = InkBounds(t.outlineSurface);
        CombineCoverage(t, outline);
      }
    } else {
      t.fill = upload(t.fillSurface);
      t.outline = upload(t.outlineSurface);
      if (t.fill == nullptr) t.width = t.height = 0;
    }
  }
  return &texts_.emplace(std::move(key), t).first->second;
}

void SdlDrawRenderer::BlitText(SDL_Surface* picture, const SDL_Rect& ink, Color color,
                               const SDL_Rect& dst) {
  // The picture is white; its alpha is the glyph coverage. Blended here rather than by SDL's
  // colour-modulating blitter, which costs several times more per pixel.
  const SDL_Color col = ToSdl(color);
  if (col.a == 0 || dst.w <= 0 || dst.h <= 0) return;
  SDL_Rect area;
  if (!SDL_IntersectRect(&dst, &clipRect_, &area)) return;
  const bool scaled = dst.w != picture->w || dst.h != picture->h;
  const uint32_t solid = PackArgb(col);
  if (!scaled) {
    const SDL_Rect inked{dst.x + ink.x, dst.y + ink.y, ink.w, ink.h};
    if (!SDL_IntersectRect(&inked, &area, &area)) return;
    for (int y = area.y; y < area.y + area.h; ++y) {
      const auto* src = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(picture->pixels) + (y - dst.y) * picture->pitch);
      auto* out =
          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target_->pixels) + y * target_->pitch);
      for (int x = area.x; x < area.x + area.w; ++x) {
        const uint32_t coverage = src[x - dst.x] >> 24;
        if (coverage == 0) continue;
        if (coverage == 255 && col.a == 255) {
          out[x] = solid;
        } else {
          out[x] = BlendOver(out[x], col.r, col.g, col.b, (coverage * col.a + 127) / 255);
        }
      }
    }
    return;
  }
  for (int y = area.y; y < area.y + area.h; ++y) {
    const int sy = scaled ? (y - dst.y) * picture->h / dst.h : y - dst.y;
    const auto* src = reinterpret_cast<const uint32_t*>(
        static_cast<const uint8_t*>(picture->pixels) + sy * picture->pitch);
    auto* out =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target_->pixels) + y * target_->pitch);
    for (int x = area.x; x < area.x + area.w; ++x) {
      const int sx = scaled ? (x - dst.x) * picture->w / dst.w : x - dst.x;
      const uint32_t coverage = src[sx] >> 24;
      if (coverage == 0) continue;
      const uint32_t a = (coverage * col.a + 127) / 255;
      out[x] = a == 255 ? solid : BlendOver(out[x], col.r, col.g, col.b, a);
    }
  }
}

void SdlDrawRenderer::CombineCoverage(TextTexture& t, int shift) {
  const SDL_Surface* op = t.outlineSurface;
  const SDL_Surface* fp = t.fillSurface;
  const int w = op->w, h = op->h;
  std::vector<uint16_t> both(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  auto alpha = [](const SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                             y * s->pitch)[x] >>
           24;
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) both[static_cast<size_t>(y) * w + x] = uint16_t(alpha(op, x, y));
  }
  for (int y = 0; y < fp->h; ++y) {
    for (int x = 0; x < fp->w; ++x) {
      const uint32_t f = alpha(fp, x, y);
      if (f == 0) continue;
      const int bx = x + shift, by = y + shift;
      // Fill ink outside the outline picture: keep to the two-picture blit.
      if (bx < 0 || by < 0 || bx >= w || by >= h) return;
      both[static_cast<size_t>(by) * w + bx] |= uint16_t(f << 8);
    }
  }
  t.inkBegin.assign(static_cast<size_t>(h), 0);
  t.inkEnd.assign(static_cast<size_t>(h), 0);
  for (int y = 0; y < h; ++y) {
    const uint16_t* row = both.data() + static_cast<size_t>(y) * w;
    int b = 0, e = w;
    while (b < w && row[b] == 0) ++b;
    while (e > b && row[e - 1] == 0) --e;
    t.inkBegin[y] = static_cast<int16_t>(b);
    t.inkEnd[y] = static_cast<int16_t>(e);
  }
  t.coverage = std::move(both);
  t.coverageShift = shift;
}

bool SdlDrawRenderer::BlitOutlinedText(const TextTexture& t, const SDL_Rect& outlineDst,
                                       Color outlineColor, const SDL_Rect& fillDst,
                                       Color fillColor) {
  if (!t.coverage.empty() && outlineDst.w == t.outlineSurface->w &&
      outlineDst.h == t.outlineSurface->h && fillDst.w == t.fillSurface->w &&
      fillDst.h == t.fillSurface->h && fillDst.x - outlineDst.x == t.coverageShift &&
      fillDst.y - outlineDst.y == t.coverageShift) {
    BlitCoverage(t, outlineDst, outlineColor, fillColor);
    return true;
  }
  return BlitTwoPictures(t, outlineDst, outlineColor, fillDst, fillColor);
}

void SdlDrawRenderer::BlitCoverage(const TextTexture& t, const SDL_Rect& dst, Color outlineColor,
                                   Color fillColor) {
  // Outline and fill are first combined in these colours (kept while they stay the same),
  // so each pixel of the target is blended once; runs without ink are skipped.
  const SDL_Color oc = ToSdl(outlineColor), fc = ToSdl(fillColor);
  SDL_Rect area;
  if (!SDL_IntersectRect(&dst, &clipRect_, &area)) return;
  const uint32_t oKey = PackArgb(oc), fKey = PackArgb(fc);
  if (t.composite.size() != t.coverage.size() || t.compositeOutline != oKey ||
      t.compositeFill != fKey) {
    t.composite.resize(t.coverage.size());
    t.compositeOutline = oKey;
    t.compositeFill = fKey;
    for (size_t i = 0; i < t.coverage.size(); ++i) {
      const uint32_t v = t.coverage[i];
      const uint32_t fa = ((v >> 8) * fc.a + 127) / 255;
      const uint32_t oa = ((v & 0xFF) * oc.a + 127) / 255;
      // Fill over outline, premultiplied, ×255².
      const uint32_t under = oa * (255 - fa);
      auto channel = [&](uint32_t f, uint32_t o) {
        return (f * fa * 255 + o * under + 32512) / 65025;
      };
      const uint32_t alpha = (fa * 255 + under + 127) / 255;
      t.composite[i] = (alpha << 24) | (channel(fc.r, oc.r) << 16) | (channel(fc.g, oc.g) << 8) |
                       channel(fc.b, oc.b);
    }
  }
  const int w = dst.w;
  for (int y = area.y; y < area.y + area.h; ++y) {
    const int py = y - dst.y;
    const int xb = std::max(area.x, dst.x + t.inkBegin[py]);
    const int xe = std::min(area.x + area.w, dst.x + t.inkEnd[py]);
    if (xb >= xe) continue;
    const uint32_t* src = t.composite.data() + static_cast<size_t>(py) * w - dst.x;
    auto* out =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target_->pixels) + y * target_->pitch);
    int x = xb;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i all = _mm_set1_epi16(255);
    const __m128i bias = _mm_set1_epi16(127);
    const __m128i one = _mm_set1_epi16(1);
    for (; x + 4 <= xe; x += 4) {
      const __m128i s4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
      const __m128i sa = _mm_and_si128(s4, alphaMask);
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF) continue;
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, alphaMask), alphaMask)) != 0xFFFF) {
        for (int k = 0; k < 4; ++k) out[x + k] = BlendOverPremultiplied(out[x + k], src[x + k]);
        continue;
      }
      // Per channel d·(255 − a) / 255 + s, the division exact as in the spans.
      auto blend = [&](__m128i sHalf, __m128i dHalf) {
        const __m128i a16 =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHalf, 0xFF), 0xFF);  // alpha in each lane
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(dHalf, _mm_sub_epi16(all, a16)), bias);
        const __m128i q =
            _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
        return _mm_add_epi16(q, sHalf);
      };
      const __m128i lo = blend(_mm_unpacklo_epi8(s4, zero), _mm_unpacklo_epi8(d, zero));
      const __m128i hi = blend(_mm_unpackhi_epi8(s4, zero), _mm_unpackhi_epi8(d, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                       _mm_or_si128(_mm_packus_epi16(lo, hi), alphaMask));
    }
#endif
    for (; x < xe; ++x) {
      if ((src[x] >> 24) != 0) out[x] = BlendOverPremultiplied(out[x], src[x]);
    }
  }
}

bool SdlDrawRenderer::BlitTwoPictures(const TextTexture& t, const SDL_Rect& outlineDst,
                                      Color outlineColor, const SDL_Rect& fillDst,
                                      Color fillColor) {
  // Outline and fill in one pass over the target: each pixel is read and written once, and
  // where the fill covers it opaquely the outline under it is not blended at all. Scaled
  // pictures take the general path.
  const SDL_Surface* op = t.outlineSurface;
  const SDL_Surface* fp = t.fillSurface;
  if (outlineDst.w != op->w || outlineDst.h != op->h || fillDst.w != fp->w || fillDst.h != fp->h) {
    return false;
  }
  const SDL_Color oc = ToSdl(outlineColor), fc = ToSdl(fillColor);
  const SDL_Rect oInk{outlineDst.x + t.outlineInk.x, outlineDst.y + t.outlineInk.y, t.outlineInk.w,
                      t.outlineInk.h};
  const SDL_Rect fInk{fillDst.x + t.fillInk.x, fillDst.y + t.fillInk.y, t.fillInk.w, t.fillInk.h};
  SDL_Rect both;
  if (oInk.w <= 0 || fInk.w <= 0) {
    both = oInk.w <= 0 ? fInk : oInk;
  } else {
    SDL_UnionRect(&oInk, &fInk, &both);
  }
  SDL_Rect area;
  if (!SDL_IntersectRect(&both, &clipRect_, &area)) return true;
  const uint32_t fillSolid = PackArgb(fc), outlineSolid = PackArgb(oc);
  const bool fillOpaque = fc.a == 255, outlineOpaque = oc.a == 255;
  for (int y = area.y; y < area.y + area.h; ++y) {
    const bool oRow = oc.a > 0 && y >= oInk.y && y < oInk.y + oInk.h;
    const bool fRow = fc.a > 0 && y >= fInk.y && y < fInk.y + fInk.h;
    if (!oRow && !fRow) continue;
    const int ox0 = oRow ? std::max(area.x, oInk.x) : 0;
    const int ox1 = oRow ? std::min(area.x + area.w, oInk.x + oInk.w) : 0;
    const int fx0 = fRow ? std::max(area.x, fInk.x) : 0;
    const int fx1 = fRow ? std::min(area.x + area.w, fInk.x + fInk.w) : 0;
    // Rows of the pictures, indexed by target x.
    const auto* oSrc =
        oRow ? reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(op->pixels) +
                                                 (y - outlineDst.y) * op->pitch)
             : nullptr;
    const auto* fSrc =
        fRow ? reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(fp->pixels) +
                                                 (y - fillDst.y) * fp->pitch)
             : nullptr;
    auto* out =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target_->pixels) + y * target_->pitch);
    const int xb = std::min(oRow ? ox0 : fx0, fRow ? fx0 : ox0);
    const int xe = std::max(oRow ? ox1 : fx1, fRow ? fx1 : ox1);
    for (int x = xb; x < xe; ++x) {
      const uint32_t fCov = x >= fx0 && x < fx1 ? fSrc[x - fillDst.x] >> 24 : 0;
      if (fCov == 255 && fillOpaque) {
        out[x] = fillSolid;
        continue;
      }
      const uint32_t oCov = x >= ox0 && x < ox1 ? oSrc[x - outlineDst.x] >> 24 : 0;
      if (oCov == 0 && fCov == 0) continue;
      uint32_t d = out[x];
      if (oCov == 255 && outlineOpaque) {
        d = outlineSolid;
      } else if (oCov != 0) {
        d = BlendOver(d, oc.r, oc.g, oc.b, (oCov * oc.a + 127) / 255);
      }
      if (fCov != 0) d = BlendOver(d, fc.r, fc.g, fc.b, (fCov * fc.a + 127) / 255);
      out[x] = d;
    }
  }
  return true;
}

void SdlDrawRenderer::DrawText(const DrawList& list, const DrawList::Command& c) {
  const std::string_view text = list.TextOf(c);
  if (text.empty() || c.color.a <= 0) return;
  int pixelSize = static_cast<int>(std::lround(c.fontSize * box_.scale));
  if (pixelSize < 1) return;
  pixelSize = std::min(pixelSize, kMaxTextPixels);
  const bool outlined = c.outline.a > 0;
  const float rx = c.bounds.x * box_.scale + box_.offsetX;
  const float ry = c.bounds.y * box_.scale + box_.offsetY;
  const float rw = c.bounds.w * box_.scale;
  const float rh = c.bounds.h * box_.scale;

  int outline = outlined ? OutlinePixels(pixelSize) : 0;
  const TextTexture* t = Text(text, pixelSize, c.bold, outline);
  if (t->width == 0) return;
  if (rw > 0 && static_cast<float>(t->width) > rw) {
    // Too wide: render it at the size that fits, so shrunk text stays crisp.
    const int fitted = std::max(
        1, static_cast<int>(static_cast<float>(pixelSize) * rw / static_cast<float>(t->width)));
    if (fitted < pixelSize) {
      const int fittedOutline = outlined ? OutlinePixels(fitted) : 0;
      const TextTexture* smaller = Text(text, fitted, c.bold, fittedOutline);
      if (smaller->width > 0) {
        t = smaller;
        outline = fittedOutline;
      }
    }
  }
  // Whatever is still too wide (glyph metrics do not scale exactly) is scaled down.
  const float k =
      rw > 0 && static_cast<float>(t->width) > rw ? rw / static_cast<float>(t->width) : 1.0f;
  const float w = static_cast<float>(t->width) * k;
  const float h = static_cast<float>(t->height) * k;
  float x = rx;
  if (c.align == TextAlign::Center) x = rx + (rw - w) / 2;
  if (c.align == TextAlign::Right) x = rx + rw - w;
  const float y = ry + (rh - h) / 2;
  const float o = static_cast<float>(outline) * k;

  SetClip(list, c.clip);
  if (renderer_ == nullptr) {
    if (clipRect_.w <= 0 || clipRect_.h <= 0) return;
    auto round = [](float v) { return static_cast<int>(std::lround(v)); };
    const SDL_Rect fillDst{round(x), round(y), round(w), round(h)};
    if (t->outlineSurface != nullptr) {
      const SDL_Rect dst{round(x - o), round(y - o),
                         round(static_cast<float>(t->outlineSurface->w) * k),
                         round(static_cast<float>(t->outlineSurface->h) * k)};
      if (BlitOutlinedText(*t, dst, c.outline, fillDst, c.color)) return;
      BlitText(t->outlineSurface, t->outlineInk, c.outline, dst);
    }
    BlitText(t->fillSurface, t->fillInk, c.color, fillDst);
    return;
  }
  if (t->outline != nullptr) {
    int ow = 0, oh = 0;
    SDL_QueryTexture(t->outline, nullptr, nullptr, &ow, &oh);
    const SDL_FRect dst{x - o, y - o, static_cast<float>(ow) * k, static_cast<float>(oh) * k};
    const SDL_Color col = ToSdl(c.outline);
    SDL_SetTextureColorMod(t->outline, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(t->outline, col.a);
    SDL_RenderCopyF(renderer_, t->outline, nullptr, &dst);
  }
  const SDL_FRect dst{x, y, w, h};
  const SDL_Color col = ToSdl(c.color);
  SDL_SetTextureColorMod(t->fill, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(t->fill, col.a);
  SDL_RenderCopyF(renderer_, t->fill, nullptr, &dst);
}

void SdlDrawRenderer::DrawLayer(const DrawList& list, const DrawList::Command& c) {
  const DrawList* content = list.LayerOf(c);
  if (content == nullptr) return;
  LayerTexture& layer = layers_[c.layerKey];
  layer.lastUsed = frame_;
  const bool sized =
      layer.texture != nullptr && layer.width == outputWidth_ && layer.height == outputHeight_;
  if (!sized || layer.version != c.layerVersion) {
    if (!sized) {
      FreeLayer(layer);
      layer.lastUsed = frame_;
      layer.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_TARGET, outputWidth_, outputHeight_);
      layer.width = outputWidth_;
      layer.height = outputHeight_;
      if (layer.texture != nullptr) SDL_SetTextureBlendMode(layer.texture, SDL_BLENDMODE_BLEND);
    }
    layer.version = c.layerVersion;
    if (layer.texture == nullptr) {
      // No target textures here: draw the content directly, uncached.
      DrawCommands(*content);
      clipList_ = nullptr;
      return;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, layer.texture);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    DrawCommands(*content);
    SDL_SetRenderTarget(renderer_, previous);
    ++layerRenders_;
    // Switching targets resets the clip: force it to be set again.
    clipList_ = nullptr;
    currentClip_ = -1;
  }
  SetClip(list, c.clip);
  SDL_RenderCopy(renderer_, layer.texture, nullptr, nullptr);
}

void SdlDrawRenderer::DrawLayerToSurface(const DrawList& list, const DrawList::Command& c) {
  const DrawList* content = list.LayerOf(c);
  if (content == nullptr) return;
  LayerTexture& layer = layers_[c.layerKey];
  layer.lastUsed = frame_;
  const bool sized =
      layer.surface != nullptr && layer.width == outputWidth_ && layer.height == outputHeight_;
  if (!sized || layer.version != c.layerVersion) {
    if (!sized) {
      FreeLayer(layer);
      layer.lastUsed = frame_;
      layer.surface = SDL_CreateRGBSurfaceWithFormat(0, outputWidth_, outputHeight_, 32,
                                                     SDL_PIXELFORMAT_ARGB8888);
      if (layer.surface == nullptr) return;  // out of memory: the frame goes without it
      layer.width = outputWidth_;
      layer.height = outputHeight_;
      SDL_SetSurfaceBlendMode(layer.surface, SDL_BLENDMODE_BLEND);
    }
    layer.version = c.layerVersion;
    SDL_Surface* previous = target_;
    const SDL_Rect previousClip = clipRect_;
    const SDL_Rect previousBand = band_;
    // The layer is drawn whole, once.
    target_ = layer.surface;
    band_ = {0, 0, 0, 0};
    SDL_FillRect(target_, nullptr, 0);
    DrawCommands(*content);
    target_ = previous;
    band_ = previousBand;
    clipRect_ = previousClip;
    clipList_ = nullptr;
    currentClip_ = -1;
    ++layerRenders_;
    // An opaque layer is copied instead of blended, and lets the frame skip its clear.
    layer.opaque = canvasPixels_.w > 0;
    for (int y = canvasPixels_.y; y < canvasPixels_.y + canvasPixels_.h && layer.opaque; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(layer.surface->pixels) + y * layer.surface->pitch);
      for (int x = canvasPixels_.x; x < canvasPixels_.x + canvasPixels_.w; ++x) {
        if ((row[x] >> 24) != 0xFF) {
          layer.opaque = false;
          break;
        }
      }
    }
    if (layer.opaque) {
      FindRuns(layer);
    } else {
      layer.runs.clear();
      layer.rowRuns.clear();
    }
  }
  SetClip(list, c.clip);
  SDL_Rect area = clipRect_;
  if (area.w <= 0 || area.h <= 0) return;
  if (layer.opaque && &c == occludedLayer_ && !occluders_.empty()) {
    CopyUncovered(layer, area);
    return;
  }
  if (layer.opaque) {
    for (int y = area.y; y < area.y + area.h; ++y) CopyLayerRow(layer, y, area.x, area.x + area.w);
    return;
  }
  SDL_Rect dst = area;
  SDL_BlitSurface(layer.surface, &area, target_, &dst);
}

void SdlDrawRenderer::CopyUncovered(const LayerTexture& layer, const SDL_Rect& area) {
  // The occluders crossing these rows, as column spans per row, merged left to right.
  thread_local std::vector<SDL_Rect> crossing;
  thread_local std::vector<std::pair<int, int>> spans;
  crossing.clear();
  for (const Occluder& o : occluders_) {
    const SDL_Rect& r = o.rect;
    if (o.index > occludedLayerIndex_ && r.y < area.y + area.h && r.y + r.h > area.y) {
      crossing.push_back(r);
    }
  }
  for (int y = area.y; y < area.y + area.h; ++y) {
    spans.clear();
    for (const SDL_Rect& r : crossing) {
      if (y >= r.y && y < r.y + r.h) spans.emplace_back(r.x, r.x + r.w);
    }
    std::sort(spans.begin(), spans.end());
    int x = area.x;
    const int end = area.x + area.w;
    for (const auto& [b, e] : spans) {
      if (b > x) {
        const int stop = std::min(b, end);
        if (stop > x) CopyLayerRow(layer, y, x, stop);
      }
      x = std::max(x, e);
      if (x >= end) break;
    }
    if (x < end) CopyLayerRow(layer, y, x, end);
  }
}

void SdlDrawRenderer::CopyLayerRow(const LayerTexture& layer, int y, int x0, int x1) {
  auto* dst =
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target_->pixels) + y * target_->pitch);
  if (layer.runs.empty()) {
    const auto* src = reinterpret_cast<const uint32_t*>(
        static_cast<const uint8_t*>(layer.surface->pixels) + y * layer.surface->pitch);
    std::copy(src + x0, src + x1, dst + x0);
    return;
  }
  int start = 0;
  for (uint32_t i = layer.rowRuns[static_cast<size_t>(y)];
       i < layer.rowRuns[static_cast<size_t>(y) + 1] && start < x1; ++i) {
    const LayerTexture::Run& run = layer.runs[i];
    const int b = std::max(start, x0), e = std::min(run.end, x1);
    if (b < e) std::fill(dst + b, dst + e, run.pixel);
    start = run.end;
  }
}

void SdlDrawRenderer::FindRuns(LayerTexture& layer) {
  layer.runs.clear();
  layer.rowRuns.clear();
  const SDL_Surface* surface = layer.surface;
  // Worth it when runs are long: at most one in 32 pixels.
  const size_t limit = static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) / 32;
  layer.rowRuns.reserve(static_cast<size_t>(surface->h) + 1);
  for (int y = 0; y < surface->h; ++y) {
    layer.rowRuns.push_back(static_cast<uint32_t>(layer.runs.size()));
    const auto* row = reinterpret_cast<const uint32_t*>(
        static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w;) {
      int e = x + 1;
      while (e < surface->w && row[e] == row[x]) ++e;
      layer.runs.push_back({e, row[x]});
      x = e;
    }
    if (layer.runs.size() > limit) {
      layer.runs.clear();
      layer.rowRuns.clear();
      return;
    }
  }
  layer.rowRuns.push_back(static_cast<uint32_t>(layer.runs.size()));
}

void SdlDrawRenderer::Evict() {
  const uint32_t frame = frame_;
  auto stale = [frame](uint32_t lastUsed) { return frame - lastUsed > kEvictAfterFrames; };
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (stale(it->second.lastUsed)) {
      FreeText(it->second);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = layers_.begin(); it != layers_.end();) {
    if (stale(it->second.lastUsed)) {
      FreeLayer(it->second);
      it = layers_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace lanehold
