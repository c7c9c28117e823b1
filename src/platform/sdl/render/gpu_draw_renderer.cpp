/*
 * Walks a list's sorted commands and turns them into SDL render calls, gathering shapes in a batch
 * until something else has to be drawn. Draw order is kept by flushing that batch before each
 * text, layer or direct fill. Layers run the same walk again on their own list with a texture as
 * target. The clip last set is remembered across all of this, so whatever changes the renderer's
 * clip elsewhere must also reset that memory.
 */
#include "platform/sdl/render/gpu_draw_renderer.hpp"

#include <stdexcept>
#include <utility>

namespace lanehold {

namespace {

// Opaque rectangles at least this big (in pixels) are filled as rectangles: the software
// renderer fills them far faster than it rasterises triangles, but each fill ends a batch,
// so small ones stay in the geometry.
constexpr int kFillRectMinPixels = 48 * 48;

}  // namespace

GpuDrawRenderer::GpuDrawRenderer(SDL_Renderer* renderer, const std::filesystem::path& regularFont,
                                 const std::filesystem::path& boldFont)
    : texts_(regularFont, boldFont), renderer_(renderer) {
  // texts_ is built before this check, so a font error is thrown first even when the renderer is
  // null too.
  if (renderer_ == nullptr) throw std::invalid_argument("GpuDrawRenderer needs a renderer");
}

GpuDrawRenderer::Text GpuDrawRenderer::MakeText(WhiteText&& white) {
  Text t;
  if (white.fill == nullptr) return t;
  t.width = white.fill->w;
  t.height = white.fill->h;
  // Takes the surface by value, so it is freed on return whether or not the texture could be made.
  auto upload = [&](OwnedSurface surface) {
    OwnedTexture texture;
    if (surface == nullptr) return texture;
    texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (texture != nullptr) {
      SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    }
    return texture;
  };
  t.fill = upload(std::move(white.fill));
  t.outline = upload(std::move(white.outline));
  // Without a fill the text counts as empty, even if its outline was uploaded.
  if (t.fill == nullptr) t.width = t.height = 0;
  return t;
}

void GpuDrawRenderer::Draw(const DrawList& list) {
  int width = 0, height = 0;
  // A failed query leaves before frame_ advances, so cached pictures do not age.
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return;
  Draw(list, width, height);
}

void GpuDrawRenderer::Draw(const DrawList& list, int outputWidth, int outputHeight) {
  ++frame_;
  geometryCalls_ = 0;
  fit_ = CanvasFit::Of(list, outputWidth, outputHeight);
  // The caller may have used the renderer since the last frame, so the remembered clip no longer
  // counts.
  currentClip_ = -1;
  clipList_ = nullptr;
  batch_.Clear();
  ClearOutput();
  DrawCommands(list);
  // Sweeping after drawing spares what this frame used. A text last used in frame 100 survives the
  // sweep at 210 (110 frames) and goes at 240 (140).
  if (frame_ % kSweepPicturesEvery == 0) {
    texts_.Sweep(frame_);
    layers_.Sweep(frame_);
  }
}

void GpuDrawRenderer::ClearOutput() {
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
}

// Also runs for a layer's content, inside the walk of the outer list. The closing Flush leaves no
// vertices behind for another list or render target.
void GpuDrawRenderer::DrawCommands(const DrawList& list) {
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

void GpuDrawRenderer::SetClip(const DrawList& list, uint16_t clip) {
  // Clip indices belong to one list, so the list is compared too. A currentClip_ of -1 matches no
  // uint16_t index.
  if (clipList_ == &list && currentClip_ == clip) return;
  clipList_ = &list;
  currentClip_ = clip;
  const SDL_Rect r = fit_.ClipRect(list, clip);
  SDL_RenderSetClipRect(renderer_, &r);
}

void GpuDrawRenderer::AddGeometry(const DrawList& list, const DrawList::Command& c) {
  const std::span<const DrawList::Vertex> v = list.VerticesOf(c);
  if (v.size() < 3) return;
  if (c.kind == DrawList::Kind::Rect && v[0].color.a >= 1.0f && IsPlainQuad(v)) {
    // SDL fills opaque rectangles far faster than it rasterises triangles.
    const SDL_Rect r = fit_.ToPixels({v[0].x, v[0].y, v[2].x - v[0].x, v[2].y - v[0].y});
    // Area decides, not the sides: 100 × 20 = 2000 pixels stays in the batch, 100 × 24 = 2400 is
    // filled.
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
  if (batch_.Breaks(list, c)) Flush();
  batch_.Add(list, c, v, fit_.box);
}

void GpuDrawRenderer::Flush() {
  if (batch_.Empty()) return;
  // The clip is that of the pending shapes, not of the command that caused the flush.
  SetClip(batch_.List(), batch_.Clip());
  ++geometryCalls_;
  // Set each time, because fills and clears leave the blend mode at NONE.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  const std::vector<SDL_Vertex>& vertices = batch_.Vertices();
  SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                     nullptr, 0);
  batch_.Clear();
}

void GpuDrawRenderer::DrawText(const DrawList& list, const DrawList::Command& c) {
  auto make = [this](WhiteText&& white) { return MakeText(std::move(white)); };
  PlacedText<Text> placed;
  if (!texts_.Place(list, c, fit_.box, frame_, make, placed)) return;
  const Text& t = *placed.run;
  const float k = placed.scale;
  const float o = placed.outline;
  SetClip(list, c.clip);
  // The outline goes first so that the fill covers its inside. It starts `o` further left and up,
  // and its size is queried because Text keeps only the fill's.
  if (t.outline != nullptr) {
    int ow = 0, oh = 0;
    SDL_QueryTexture(t.outline.get(), nullptr, nullptr, &ow, &oh);
    const SDL_FRect dst{placed.x - o, placed.y - o, static_cast<float>(ow) * k,
                        static_cast<float>(oh) * k};
    const SDL_Color col = ToSdl(c.outline);
    SDL_SetTextureColorMod(t.outline.get(), col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(t.outline.get(), col.a);
    SDL_RenderCopyF(renderer_, t.outline.get(), nullptr, &dst);
  }
  const SDL_FRect dst{placed.x, placed.y, placed.w, placed.h};
  const SDL_Color col = ToSdl(c.color);
  // The colour multiplies the white texture, so one cached text serves every colour. The mod stays
  // on the texture, hence it is set before each copy.
  SDL_SetTextureColorMod(t.fill.get(), col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(t.fill.get(), col.a);
  SDL_RenderCopyF(renderer_, t.fill.get(), nullptr, &dst);
}

void GpuDrawRenderer::DrawLayer(const DrawList& list, const DrawList::Command& c) {
  const DrawList* content = list.LayerOf(c);
  if (content == nullptr) return;
  // Content may hold layers that add entries to this map; unordered_map keeps references valid
  // through that, and the sweep waits until the whole list is drawn.
  Layer& layer = layers_.UseOrAdd(c.layerKey, frame_);
  const bool sized =
      layer.texture != nullptr && layer.width == fit_.width && layer.height == fit_.height;
  // A new version alone is redrawn into the existing texture; only a change of size, or a missing
  // texture, makes a new one.
  if (!sized || layer.version != c.layerVersion) {
    if (!sized) {
      layer = Layer{};
      layer.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_TARGET, fit_.width, fit_.height));
      layer.width = fit_.width;
      layer.height = fit_.height;
      if (layer.texture != nullptr)
        SDL_SetTextureBlendMode(layer.texture.get(), SDL_BLENDMODE_BLEND);
    }
    layer.version = c.layerVersion;
    if (layer.texture == nullptr) {
      // No target textures here: draw the content directly, uncached.
      DrawCommands(*content);
      clipList_ = nullptr;
      return;
    }
    // The previous target may itself be a layer's texture, when layers are nested, so it is
    // restored rather than reset to the window.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, layer.texture.get());
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // Cleared to transparent, so what lies under the layer shows where its content draws nothing.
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
  // The content was placed with the same fit_ at the same size, so the texture covers the target
  // pixel for pixel and only the clip limits it.
  SDL_RenderCopy(renderer_, layer.texture.get(), nullptr, nullptr);
}

}  // namespace lanehold
