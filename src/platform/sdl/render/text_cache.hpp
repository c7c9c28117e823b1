#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/draw_list.hpp"
#include "engine/view_camera.hpp"
#include "platform/sdl/render/picture_cache.hpp"

namespace lanehold {

// A text rendered in white by SDL_ttf: its fill and, for outlined text, its outline, each
// ARGB8888 with the glyph coverage in alpha and blended. `fill` is null when there is nothing
// to render (a text of spaces, say); `outline` is null without an outline.
struct WhiteText {
  OwnedSurface fill;
  OwnedSurface outline;
  // The outline's thickness in pixels (0: none).
  int outlinePixels = 0;
};

// The two font faces, each opened once and set to the pixel size and outline of the text
// being rendered (a face per size would keep a face and a glyph cache for every size a text
// was ever shrunk to). Owns the SDL_ttf library while it lives (counted, so windows and
// offscreen pictures can share it).
class TextFonts {
 public:
  // Opens both faces now: a missing or unreadable file throws std::runtime_error naming it.
  TextFonts(const std::filesystem::path& regularFont, const std::filesystem::path& boldFont);
  ~TextFonts();
  TextFonts(const TextFonts&) = delete;
  TextFonts& operator=(const TextFonts&) = delete;

  // `text` in white at this pixel size (wrapped and centred when it has several lines), with
  // its outline picture when `outline` (pixels) is above zero.
  WhiteText Render(const std::string& text, int pixelSize, bool bold, int outline);

 private:
  struct Face {
    TTF_Font* font = nullptr;
    int pixelSize = 0;
    int outline = 0;
  };

  // The face, set to this size and outline; null when it cannot be.
  TTF_Font* Font(int pixelSize, bool bold, int outline);
  void Close();

  std::filesystem::path regularPath_;
  std::filesystem::path boldPath_;
  Face faces_[2];
};

// The largest pixel size a text is rendered at.
inline constexpr int kMaxTextPixels = 400;

// Outline thickness of a text of this pixel size.
inline int OutlinePixels(int pixelSize) {
  return std::max(1, (pixelSize + 7) / 14);
}

// Where a text command goes in the picture: the cached picture drawn (`Run`), its fill's
// rectangle in pixels, the scale it is drawn at (1, or below when it is still too wide for
// its region) and its outline's thickness at that scale (the outline picture goes `outline`
// pixels up and left of the fill).
template <class Run>
struct PlacedText {
  const Run* run = nullptr;
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
  float scale = 1;
  float outline = 0;
};

// Texts rendered once per (text, pixel size, bold, outline) in white, to be tinted when
// drawn, and kept as what a renderer makes of them: a `Run` (textures on the GPU, surfaces
// with their coverage in software) made by a `make(WhiteText&&)` given on each look-up, with
// the `width` and `height` of its fill in pixels (0 when it shows nothing). Runs unused for
// kEvictPicturesAfterFrames frames are freed by Sweep.
template <class Run>
class TextCache {
 public:
  TextCache(const std::filesystem::path& regularFont, const std::filesystem::path& boldFont)
      : fonts_(regularFont, boldFont) {}

  // The run of `text`, stamped as used in `frame`; rendered and made on a miss. A text that
  // cannot be rendered is kept as an empty run, so it is not tried again every frame.
  template <class Make>
  const Run& Get(std::string_view text, int pixelSize, bool bold, int outline, uint32_t frame,
                 Make& make) {
    if (const Run* run = runs_.Use(KeyView{text, pixelSize, bold, outline}, frame)) return *run;
    ++renders_;
    Key key{std::string(text), pixelSize, bold, outline};
    Run run = make(fonts_.Render(key.text, pixelSize, bold, outline));
    return runs_.Add(std::move(key), std::move(run), frame);
  }

  // Places a text command of `list` drawn through `box`: at the pixel size of its font size,
  // or re-rendered at the size that fits its region's width when it is too wide (so shrunk
  // text stays crisp), and scaled down when it still is; aligned in its region and centred
  // vertically. False when it shows nothing.
  template <class Make>
  bool Place(const DrawList& list, const DrawList::Command& c, const Letterbox& box, uint32_t frame,
             Make& make, PlacedText<Run>& placed) {
    const std::string_view text = list.TextOf(c);
    if (text.empty() || c.color.a <= 0) return false;
    int pixelSize = static_cast<int>(std::lround(c.fontSize * box.scale));
    if (pixelSize < 1) return false;
    pixelSize = std::min(pixelSize, kMaxTextPixels);
    const bool outlined = c.outline.a > 0;
    const float rx = c.bounds.x * box.scale + box.offsetX;
    const float ry = c.bounds.y * box.scale + box.offsetY;
    const float rw = c.bounds.w * box.scale;
    const float rh = c.bounds.h * box.scale;

    int outline = outlined ? OutlinePixels(pixelSize) : 0;
    const Run* t = &Get(text, pixelSize, c.bold, outline, frame, make);
    if (t->width == 0) return false;
    if (rw > 0 && static_cast<float>(t->width) > rw) {
      // Too wide: render it at the size that fits.
      const int fitted = std::max(
          1, static_cast<int>(static_cast<float>(pixelSize) * rw / static_cast<float>(t->width)));
      if (fitted < pixelSize) {
        const int fittedOutline = outlined ? OutlinePixels(fitted) : 0;
        const Run* smaller = &Get(text, fitted, c.bold, fittedOutline, frame, make);
        if (smaller->width > 0) {
          t = smaller;
          outline = fittedOutline;
        }
      }
    }
    // Whatever is still too wide (glyph metrics do not scale exactly) is scaled down.
    const float k =
        rw > 0 && static_cast<float>(t->width) > rw ? rw / static_cast<float>(t->width) : 1.0f;
    placed.run = t;
    placed.w = static_cast<float>(t->width) * k;
    placed.h = static_cast<float>(t->height) * k;
    placed.x = rx;
    if (c.align == TextAlign::Center) placed.x = rx + (rw - placed.w) / 2;
    if (c.align == TextAlign::Right) placed.x = rx + rw - placed.w;
    placed.y = ry + (rh - placed.h) / 2;
    placed.scale = k;
    placed.outline = static_cast<float>(outline) * k;
    return true;
  }

  void Sweep(uint32_t frame) { runs_.Sweep(frame); }
  // Texts rendered (cache misses), and texts cached right now.
  uint64_t Renders() const { return renders_; }
  size_t Size() const { return runs_.Size(); }

 private:
  struct Key {
    std::string text;
    int pixelSize = 0;
    bool bold = false;
    int outline = 0;
  };
  struct KeyView {
    std::string_view text;
    int pixelSize = 0;
    bool bold = false;
    int outline = 0;
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(const Key& k) const {
      return (*this)(KeyView{k.text, k.pixelSize, k.bold, k.outline});
    }
    size_t operator()(const KeyView& k) const {
      size_t h = std::hash<std::string_view>{}(k.text);
      h ^= static_cast<size_t>(k.pixelSize) * 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
      h ^= static_cast<size_t>(k.outline * 2 + (k.bold ? 1 : 0)) + 0x7F4A7C15ull + (h << 6);
      return h;
    }
  };
  struct KeyEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return a.pixelSize == b.pixelSize && a.bold == b.bold && a.outline == b.outline &&
             std::string_view(a.text) == std::string_view(b.text);
    }
  };

  // Declared first, so destroyed last: the runs go before the fonts and the library.
  TextFonts fonts_;
  PictureCache<Key, Run, KeyHash, KeyEqual> runs_;
  uint64_t renders_ = 0;
};

}  // namespace lanehold
