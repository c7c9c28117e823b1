#include "platform/sdl/render/software_draw_renderer.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/sdl/render/pixel_blend.hpp"
#include "platform/sdl/render/span_rasterizer.hpp"
#include "platform/sdl/render/triangle_fans.hpp"

namespace lanehold {

namespace {

constexpr uint32_t kBlack = 0xFF000000u;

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

SoftwareDrawRenderer::SoftwareDrawRenderer(const std::filesystem::path& regularFont,
                                           const std::filesystem::path& boldFont)
    : texts_(regularFont, boldFont) {}

void SoftwareDrawRenderer::Draw(const DrawList& list) {
  if (picture_ == nullptr) throw std::logic_error("SoftwareDrawRenderer: no picture to draw into");
  Draw(list, picture_);
}

void SoftwareDrawRenderer::Draw(const DrawList& list, SDL_Surface* target) {
  if (target == nullptr || target->format->format != SDL_PIXELFORMAT_ARGB8888) {
    throw std::invalid_argument("SoftwareDrawRenderer draws into ARGB8888 surfaces only");
  }
  target_ = target;
  ++frame_;
  geometryCalls_ = 0;
  fit_ = CanvasFit::Of(list, target->w, target->h);
  currentClip_ = -1;
  clipList_ = nullptr;
  batch_.Clear();
  const bool locked = SDL_MUSTLOCK(target_) && SDL_LockSurface(target_) == 0;
  const bool covered = ClearOutput(list);
  // Band by band, so that the rows being drawn stay in the processor's cache: scattered
  // spans over a whole picture cost a memory round trip each. What each command fills is
  // worked out once, not once per band.
  PrepareRows(list);
  // A band whose commands are all as they were in the last frame drawn into this very
  // surface still shows them, and is left alone.
  const bool claimed = bands_.Claim(target);
  bands_.Hash(list, commandRows_, fit_, covered, claimed);
  PrepareShapes(list);
  // A layer shown only in kept bands is still in use: it must not be swept from the cache
  // (its first band to change would have to draw it again, and the frame would lose its
  // covered canvas).
  for (const DrawList::Command* c : list.Sorted()) {
    if (c->kind == DrawList::Kind::Layer) layers_.Use(c->layerKey, frame_);
  }
  keptBands_ = 0;
  changedRows_.clear();
  if (!claimed) changedRows_.push_back({0, 0, fit_.width, fit_.height});
  const SDL_Rect& canvas = fit_.canvas;
  const int bottom = canvas.y + canvas.h;
  for (int y = canvas.y, b = 0; y < bottom; y += BandCache::kBandRows, ++b) {
    if (bands_.Kept(static_cast<size_t>(b))) {
      ++keptBands_;
      continue;
    }
    band_ = {0, y, fit_.width, std::min(BandCache::kBandRows, bottom - y)};
    if (claimed) {
      if (!changedRows_.empty() && changedRows_.back().y + changedRows_.back().h == y) {
        changedRows_.back().h += band_.h;
      } else {
        changedRows_.push_back(band_);
      }
    }
    if (!covered) {
      const SDL_Rect rows{canvas.x, y, canvas.w, band_.h};
      SDL_FillRect(target_, &rows, kBlack);
    }
    DrawBand(list);
  }
  band_ = {0, 0, 0, 0};
  occludedLayer_ = nullptr;
  if (locked) SDL_UnlockSurface(target_);
  target_ = nullptr;
  if (frame_ % kSweepPicturesEvery == 0) {
    texts_.Sweep(frame_);
    layers_.Sweep(frame_);
  }
}

bool SoftwareDrawRenderer::ClearOutput(const DrawList& list) {
  bool covered = false;
  const auto& sorted = list.Sorted();
  if (!sorted.empty() && sorted.front()->kind == DrawList::Kind::Layer &&
      sorted.front()->clip == 0) {
    const SurfaceLayer* layer = layers_.Peek(sorted.front()->layerKey);
    covered = layer != nullptr && layer->surface != nullptr && layer->opaque &&
              layer->version == sorted.front()->layerVersion && layer->width == fit_.width &&
              layer->height == fit_.height;
  }
  // The bars; the canvas is cleared band by band as the bands are drawn.
  const SDL_Rect c = fit_.canvas;
  const int w = fit_.width, h = fit_.height;
  const SDL_Rect bars[4] = {{0, 0, w, c.y},
                            {0, c.y + c.h, w, h - c.y - c.h},
                            {0, c.y, c.x, c.h},
                            {c.x + c.w, c.y, w - c.x - c.w, c.h}};
  for (const SDL_Rect& r : bars) {
    if (r.w > 0 && r.h > 0) SDL_FillRect(target_, &r, kBlack);
  }
  return covered;
}

void SoftwareDrawRenderer::PrepareRows(const DrawList& list) {
  const auto& sorted = list.Sorted();
  commandRows_.resize(sorted.size());
  const float s = fit_.box.scale;
  const float oy = fit_.box.offsetY;
  occludedLayer_ = nullptr;
  for (size_t index = 0; index < sorted.size(); ++index) {
    const DrawList::Command& c = *sorted[index];
    BandCache::Rows& rows = commandRows_[index];
    if (c.kind == DrawList::Kind::Layer) {
      if (occludedLayer_ == nullptr) {
        occludedLayer_ = &c;
        occludedLayerIndex_ = static_cast<uint32_t>(index);
      }
      // A layer covers everything.
      rows = {-1e30f, 1e30f};
      continue;
    }
    // Text may stand out of its region by up to its size.
    const float slack = c.kind == DrawList::Kind::Text ? c.fontSize : 1;
    rows.top = (c.bounds.y - slack) * s + oy;
    rows.bottom = (c.bounds.y + c.bounds.h + slack) * s + oy;
  }
}

void SoftwareDrawRenderer::PrepareShapes(const DrawList& list) {
  const auto& sorted = list.Sorted();
  commandShapes_.resize(sorted.size());
  shapes_.clear();
  corners_.clear();
  frameVertices_.clear();
  const float s = fit_.box.scale;
  const float ox = fit_.box.offsetX;
  const float oy = fit_.box.offsetY;
  occluders_.clear();
  for (size_t index = 0; index < sorted.size(); ++index) {
    const DrawList::Command& c = *sorted[index];
    CommandShapes& out = commandShapes_[index];
    out.first = static_cast<uint32_t>(shapes_.size());
    out.count = 0;
    if (c.kind == DrawList::Kind::Text || c.kind == DrawList::Kind::Layer) continue;
    // Only in kept bands (or in none): nothing of it is filled this frame.
    if (bands_.OnlyKept(commandRows_[index])) continue;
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
        SoftwareDrawRenderer& self;
        const DrawList& list;
        const DrawList::Command& c;
        uint32_t index;
        fans::CanvasVertices v;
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
      } sink{*this, list, c, static_cast<uint32_t>(index), fans::CanvasVertices{v, s, ox, oy}};
      fans::SplitTriangles(sink.v, sink);
    }
    out.count = static_cast<uint32_t>(shapes_.size()) - out.first;
  }
  for (Shape& shape : shapes_) {
    shape.rowTop = CeilToInt(shape.top - 0.5f);
    shape.rowBottom = CeilToInt(shape.bottom - 0.5f);
  }
}

void SoftwareDrawRenderer::AddOccluder(const DrawList& list, const DrawList::Command& c,
                                       uint32_t index, const Shape& shape) {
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
  const SDL_Rect clip = fit_.ClipRect(list, c.clip);
  if (clip.w <= 0 || clip.h <= 0) return;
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

void SoftwareDrawRenderer::FillShapes(const DrawList& list, const DrawList::Command& c,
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

void SoftwareDrawRenderer::DrawBand(const DrawList& list) {
  clipList_ = &list;
  currentClip_ = -1;
  const auto& sorted = list.Sorted();
  const float bandTop = static_cast<float>(band_.y) - 1;
  const float bandBottom = static_cast<float>(band_.y + band_.h) + 1;
  bandOccluders_.clear();
  for (const Occluder& o : occluders_) {
    if (o.rect.y < band_.y + band_.h && o.rect.y + o.rect.h > band_.y) bandOccluders_.push_back(o);
  }
  for (size_t index = 0; index < sorted.size(); ++index) {
    const BandCache::Rows& rows = commandRows_[index];
    if (rows.bottom < bandTop || rows.top > bandBottom) continue;
    const DrawList::Command* c = sorted[index];
    switch (c->kind) {
      case DrawList::Kind::Text:
        DrawText(list, *c);
        break;
      case DrawList::Kind::Layer:
        DrawLayer(list, *c);
        break;
      default:
        FillShapes(list, *c, commandShapes_[index], static_cast<uint32_t>(index));
        break;
    }
  }
}

void SoftwareDrawRenderer::DrawCommands(const DrawList& list) {
  clipList_ = &list;
  currentClip_ = -1;
  for (const DrawList::Command* c : list.Sorted()) {
    switch (c->kind) {
      case DrawList::Kind::Text:
        Flush();
        DrawText(list, *c);
        break;
      case DrawList::Kind::Layer:
        Flush();
        DrawLayer(list, *c);
        break;
      default:
        AddGeometry(list, *c);
        break;
    }
  }
  Flush();
}

void SoftwareDrawRenderer::SetClip(const DrawList& list, uint16_t clip) {
  if (clipList_ == &list && currentClip_ == clip) return;
  clipList_ = &list;
  currentClip_ = clip;
  SDL_Rect r = fit_.ClipRect(list, clip);
  if (band_.h > 0 && !SDL_IntersectRect(&r, &band_, &r)) r = {0, 0, 0, 0};
  clipRect_ = r;
}

void SoftwareDrawRenderer::AddGeometry(const DrawList& list, const DrawList::Command& c) {
  const std::span<const DrawList::Vertex> v = list.VerticesOf(c);
  if (v.size() < 3) return;
  if (DrawQuad(list, c, v)) return;
  if (batch_.Breaks(list, c)) Flush();
  batch_.Add(list, c, v, fit_.box);
}

bool SoftwareDrawRenderer::DrawQuad(const DrawList& list, const DrawList::Command& c,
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
  const float s = fit_.box.scale;
  // The quad's corners in order: the first triangle and the last vertex.
  const size_t corners[4] = {0, 1, 2, 5};
  SDL_FPoint p[4];
  for (int i = 0; i < 4; ++i) {
    p[i] = {v[corners[i]].x * s + fit_.box.offsetX, v[corners[i]].y * s + fit_.box.offsetY};
  }
  raster.Convex(p, 4, color);
  return true;
}

void SoftwareDrawRenderer::Flush() {
  if (batch_.Empty()) return;
  SetClip(batch_.List(), batch_.Clip());
  ++geometryCalls_;
  if (clipRect_.w > 0 && clipRect_.h > 0) {
    SpanRasterizer raster(static_cast<uint32_t*>(target_->pixels), target_->pitch / 4, clipRect_);
    raster.Triangles(batch_.Vertices());
  }
  batch_.Clear();
}

void SoftwareDrawRenderer::DrawText(const DrawList& list, const DrawList::Command& c) {
  auto make = [](WhiteText&& white) { return SurfaceText::From(std::move(white)); };
  PlacedText<SurfaceText> placed;
  if (!texts_.Place(list, c, fit_.box, frame_, make, placed)) return;
  SetClip(list, c.clip);
  if (clipRect_.w <= 0 || clipRect_.h <= 0) return;
  const SurfaceText& t = *placed.run;
  const float k = placed.scale;
  const float o = placed.outline;
  auto round = [](float v) { return static_cast<int>(std::lround(v)); };
  const SDL_Rect fillDst{round(placed.x), round(placed.y), round(placed.w), round(placed.h)};
  if (t.outline != nullptr) {
    const SDL_Rect dst{round(placed.x - o), round(placed.y - o),
                       round(static_cast<float>(t.outline->w) * k),
                       round(static_cast<float>(t.outline->h) * k)};
    if (BlitOutlinedText(target_, clipRect_, t, dst, c.outline, fillDst, c.color)) return;
    BlitText(target_, clipRect_, t.outline.get(), t.outlineInk, c.outline, dst);
  }
  BlitText(target_, clipRect_, t.fill.get(), t.fillInk, c.color, fillDst);
}

void SoftwareDrawRenderer::DrawLayer(const DrawList& list, const DrawList::Command& c) {
  const DrawList* content = list.LayerOf(c);
  if (content == nullptr) return;
  SurfaceLayer& layer = layers_.UseOrAdd(c.layerKey, frame_);
  const bool sized =
      layer.surface != nullptr && layer.width == fit_.width && layer.height == fit_.height;
  if (!sized || layer.version != c.layerVersion) {
    if (!sized) {
      layer = SurfaceLayer{};
      layer.surface.reset(
          SDL_CreateRGBSurfaceWithFormat(0, fit_.width, fit_.height, 32, SDL_PIXELFORMAT_ARGB8888));
      if (layer.surface == nullptr) return;  // out of memory: the frame goes without it
      layer.width = fit_.width;
      layer.height = fit_.height;
      SDL_SetSurfaceBlendMode(layer.surface.get(), SDL_BLENDMODE_BLEND);
    }
    layer.version = c.layerVersion;
    SDL_Surface* previous = target_;
    const SDL_Rect previousClip = clipRect_;
    const SDL_Rect previousBand = band_;
    // The layer is drawn whole, once.
    target_ = layer.surface.get();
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
    layer.Examine(fit_.canvas);
  }
  SetClip(list, c.clip);
  SDL_Rect area = clipRect_;
  if (area.w <= 0 || area.h <= 0) return;
  if (layer.opaque && &c == occludedLayer_ && !occluders_.empty()) {
    CopyUncovered(layer, area);
    return;
  }
  if (layer.opaque) {
    for (int y = area.y; y < area.y + area.h; ++y)
      layer.CopyRow(target_, y, area.x, area.x + area.w);
    return;
  }
  SDL_Rect dst = area;
  SDL_BlitSurface(layer.surface.get(), &area, target_, &dst);
}

void SoftwareDrawRenderer::CopyUncovered(const SurfaceLayer& layer, const SDL_Rect& area) {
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
        if (stop > x) layer.CopyRow(target_, y, x, stop);
      }
      x = std::max(x, e);
      if (x >= end) break;
    }
    if (x < end) layer.CopyRow(target_, y, x, end);
  }
}

}  // namespace lanehold
