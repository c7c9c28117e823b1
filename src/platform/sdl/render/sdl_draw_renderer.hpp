#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/draw_list.hpp"
#include "engine/view_camera.hpp"

namespace lanehold {

// Draws a DrawList into a picture: letterboxed into the output (black bars), canvas units
// scaled to pixels. Two back ends:
// - through an SDL_Renderer (the GPU window): consecutive shapes of the same clip go out as
//   one SDL_RenderGeometry call, text as tinted textures, a Layer through a target texture;
// - straight into a 32-bit ARGB SDL_Surface (offscreen pictures, tests, the window without a
//   GPU): SDL's software rasteriser costs about 10 ns per pixel of a triangle's bounding box,
//   so shapes are filled here span by span, text surfaces are blitted and layers are kept as
//   surfaces (copied row by row when opaque).
// Either way text is rendered once per (text, pixel size, bold, outline) in white and tinted
// when drawn, a Layer is drawn once and re-used while its key, version and the output size
// stay the same, and cached pictures unused for kEvictAfterFrames frames are freed.
//
// Owns the SDL_ttf library while it lives (counted, so windows and offscreen pictures can
// share it). Not thread-safe: one renderer, one thread.
class SdlDrawRenderer {
 public:
  static constexpr uint32_t kEvictAfterFrames = 120;

  // Draws through `renderer` (Draw(list, width, height)). Opens the two fonts; a missing or
  // unreadable file throws std::runtime_error naming it.
  SdlDrawRenderer(SDL_Renderer* renderer, const std::filesystem::path& regularFont,
                  const std::filesystem::path& boldFont);
  // Draws into surfaces (Draw(list, surface)).
  SdlDrawRenderer(const std::filesystem::path& regularFont, const std::filesystem::path& boldFont);
  ~SdlDrawRenderer();
  SdlDrawRenderer(const SdlDrawRenderer&) = delete;
  SdlDrawRenderer& operator=(const SdlDrawRenderer&) = delete;

  // Clears the output to black and draws the list over it, fitted to width × height pixels
  // (the size of the renderer's current target).
  void Draw(const DrawList& list, int outputWidth, int outputHeight);
  // Surface back end: the same into `target`, which must be 32-bit ARGB8888.
  void Draw(const DrawList& list, SDL_Surface* target);

  // Times a layer's content was drawn into its texture (a cache miss).
  uint64_t LayerRenders() const { return layerRenders_; }
  // Texts rendered into new textures (cache misses), and texts cached right now.
  uint64_t TextRenders() const { return textRenders_; }
  size_t CachedTexts() const { return texts_.size(); }
  size_t CachedLayers() const { return layers_.size(); }
  // Geometry calls sent in the last Draw, for checking the batching.
  int GeometryCalls() const { return geometryCalls_; }
  // Surface back end: bands of rows the last Draw left as they were, their commands being
  // those of the frame before.
  int KeptBands() const { return keptBands_; }
  // The next Draw into a surface draws every band (for a caller that changed its pixels).
  void ForgetFrame() {
    bandHashes_.clear();
    keptPixels_ = nullptr;
  }

 private:
  struct TextKey {
    std::string text;
    int pixelSize = 0;
    bool bold = false;
    int outline = 0;
  };
  struct TextKeyView {
    std::string_view text;
    int pixelSize = 0;
    bool bold = false;
    int outline = 0;
  };
  struct TextKeyHash {
    using is_transparent = void;
    size_t operator()(const TextKey& k) const {
      return (*this)(TextKeyView{k.text, k.pixelSize, k.bold, k.outline});
    }
    size_t operator()(const TextKeyView& k) const;
  };
  struct TextKeyEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return a.pixelSize == b.pixelSize && a.bold == b.bold && a.outline == b.outline &&
             std::string_view(a.text) == std::string_view(b.text);
    }
  };
  struct TextTexture {
    SDL_Texture* fill = nullptr;
    SDL_Texture* outline = nullptr;
    // Surface back end: the white pictures themselves.
    SDL_Surface* fillSurface = nullptr;
    SDL_Surface* outlineSurface = nullptr;
    // Where their ink is, in picture pixels.
    SDL_Rect fillInk{0, 0, 0, 0};
    SDL_Rect outlineInk{0, 0, 0, 0};
    // Surface back end, outlined text: both coverages in the outline picture's pixels
    // (outline in the low byte, fill, shifted by `outline` pixels, in the high byte), and
    // each row's inked columns [inkBegin, inkEnd). Empty when the fill does not fit.
    std::vector<uint16_t> coverage;
    std::vector<int16_t> inkBegin;
    std::vector<int16_t> inkEnd;
    int coverageShift = 0;
    // The coverage in the last two colours drawn, premultiplied ARGB: the text is drawn with
    // one blend a pixel, and texts keep their colours from frame to frame.
    mutable std::vector<uint32_t> composite;
    mutable uint32_t compositeOutline = 0;
    mutable uint32_t compositeFill = 0;
    int width = 0;
    int height = 0;
    uint32_t lastUsed = 0;
  };
  struct FontKey {
    int pixelSize;
    bool bold;
    int outline;
    friend bool operator==(const FontKey&, const FontKey&) = default;
  };
  struct FontKeyHash {
    size_t operator()(const FontKey& k) const {
      return static_cast<size_t>(k.pixelSize) * 131 + static_cast<size_t>(k.outline) * 2 +
             (k.bold ? 1 : 0);
    }
  };
  struct LayerTexture {
    SDL_Texture* texture = nullptr;
    SDL_Surface* surface = nullptr;
    // Surface back end: every pixel of the canvas is opaque (copied, not blended).
    bool opaque = false;
    // Surface back end, an opaque layer of few colour changes along its rows (a sky, hills,
    // the ground): its rows as runs of one colour, filled instead of copied, so drawing it
    // reads a few kilobytes instead of the whole picture. Row y's runs are
    // [rowRuns[y], rowRuns[y + 1]); empty when the layer has too many runs.
    struct Run {
      int end;  // the column after the run
      uint32_t pixel;
    };
    std::vector<Run> runs;
    std::vector<uint32_t> rowRuns;
    uint64_t version = 0;
    int width = 0;
    int height = 0;
    uint32_t lastUsed = 0;
  };
  // The state the batch of pending vertices was collected under.
  struct Batch {
    uint16_t clip = 0;
    bool blended = false;
  };

  // Surface back end: what a command fills, found once per frame and then filled in each
  // band it touches.
  struct Shape {
    enum class Kind : uint8_t { Triangle, Convex };
    Kind kind = Kind::Triangle;
    SDL_Color color{0, 0, 0, 0};
    // Triangle: its first vertex in frameVertices_; Convex: its first corner in corners_.
    uint32_t first = 0;
    uint32_t count = 0;
    // The pixel rows it spans, and the rows whose centres it may reach: [rowTop, rowBottom).
    float top = 0;
    float bottom = 0;
    int rowTop = 0;
    int rowBottom = 0;
  };
  // One sorted command: its shapes [first, first + count) and the pixel rows it may touch.
  struct CommandShapes {
    uint32_t first = 0;
    uint32_t count = 0;
    float top = 0;
    float bottom = 0;
    // The command's kind, place and look (not its vertices or text), hashed.
    uint64_t quickHash = 0;
  };
  // Surface back end: a band of rows as its commands were hashed in a frame.
  struct BandHash {
    uint64_t quick = 0;      // the quick hashes of its commands
    uint64_t full = 0;       // all they draw, when fullKnown
    bool fullKnown = false;  // computed: the quick hash had not changed
    bool drawn = false;      // in an earlier frame, into the surface kept
    bool kept = false;       // unchanged, so not drawn this frame
  };

  struct Occluder {
    SDL_Rect rect{0, 0, 0, 0};
    uint32_t index = 0;
  };

  void Begin(const DrawList& list, int outputWidth, int outputHeight);
  // Clears the output to black; on the surface back end only the letterbox bars, and says
  // whether the first command is an opaque cached layer that will cover the canvas (else the
  // canvas is cleared band by band).
  bool ClearOutput(const DrawList& list);
  // Surface back end: hashes each band's commands and marks those that need no drawing.
  void HashBands(const DrawList& list, bool covered, bool kept);
  void DrawCommands(const DrawList& list);
  void DrawLayerToSurface(const DrawList& list, const DrawList::Command& command);
  void BlitText(SDL_Surface* picture, const SDL_Rect& ink, Color color, const SDL_Rect& dst);
  // An outlined text at its own size in one pass; false when either picture is scaled.
  bool BlitOutlinedText(const TextTexture& text, const SDL_Rect& outlineDst, Color outlineColor,
                        const SDL_Rect& fillDst, Color fillColor);
  bool BlitTwoPictures(const TextTexture& text, const SDL_Rect& outlineDst, Color outlineColor,
                       const SDL_Rect& fillDst, Color fillColor);
  // Outlined text from its combined coverage, the outline picture placed at `dst`.
  void BlitCoverage(const TextTexture& text, const SDL_Rect& dst, Color outlineColor,
                    Color fillColor);
  static void CombineCoverage(TextTexture& text, int shift);
  void DrawLayer(const DrawList& list, const DrawList::Command& command);
  void DrawText(const DrawList& list, const DrawList::Command& command);
  void AddGeometry(const DrawList& list, const DrawList::Command& command);
  // Surface back end: fills a line or plain rectangle directly; false for other shapes.
  bool DrawShapeToSurface(const DrawList& list, const DrawList::Command& command,
                          std::span<const DrawList::Vertex> vertices);
  // Surface back end: finds every sorted command's shapes and rows, for the banded passes.
  void PrepareShapes(const DrawList& list);
  // Records the rectangles inside an opaque convex shape of the sorted command `index`.
  void AddOccluder(const DrawList& list, const DrawList::Command& command, uint32_t index,
                   const Shape& shape);
  // Copies an opaque layer's rows in `area` except where occluders will paint.
  void CopyUncovered(const LayerTexture& layer, const SDL_Rect& area);
  // Copies columns [x0, x1) of an opaque layer's row y into the target's row.
  void CopyLayerRow(const LayerTexture& layer, int y, int x0, int x1);
  // Finds the runs of an opaque layer's rows, if they are few.
  static void FindRuns(LayerTexture& layer);
  void FillShapes(const DrawList& list, const DrawList::Command& command,
                  const CommandShapes& shapes, uint32_t index);
  // Sends the pending vertices.
  void Flush();
  void SetClip(const DrawList& list, uint16_t clip);
  const TextTexture* Text(std::string_view text, int pixelSize, bool bold, int outline);
  TTF_Font* Font(int pixelSize, bool bold, int outline);
  void Evict();
  SDL_Rect ToPixels(const DrawRect& rect) const;
  static void FreeText(TextTexture& text);
  static void FreeLayer(LayerTexture& layer);

  // Exactly one of the two is set: the back end.
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* target_ = nullptr;
  // Surface back end: the clip of the batch and the texts, in pixels.
  SDL_Rect clipRect_{0, 0, 0, 0};
  // Surface back end: the rows drawn in this pass (none: all).
  SDL_Rect band_{0, 0, 0, 0};
  std::filesystem::path regularPath_;
  std::filesystem::path boldPath_;
  std::unordered_map<FontKey, TTF_Font*, FontKeyHash> fonts_;
  std::unordered_map<TextKey, TextTexture, TextKeyHash, TextKeyEqual> texts_;
  std::unordered_map<uint64_t, LayerTexture> layers_;

  // The frame's shapes (PrepareShapes), valid while preparedList_ is drawn in bands.
  const DrawList* preparedList_ = nullptr;
  std::vector<CommandShapes> commandShapes_;
  std::vector<Shape> shapes_;
  std::vector<SDL_FPoint> corners_;
  std::vector<SDL_Vertex> frameVertices_;
  // Rectangles inside opaque shapes, in pixels (clipped, shrunk by a pixel each side), with
  // the sorted index of their command: what earlier commands would put under them is painted
  // over, so it is neither copied from the first layer nor filled.
  const DrawList::Command* occludedLayer_ = nullptr;
  uint32_t occludedLayerIndex_ = 0;
  std::vector<Occluder> occluders_;
  // Those crossing the band being drawn, and those over the command being filled.
  std::vector<Occluder> bandOccluders_;
  std::vector<SDL_Rect> activeOccluders_;
  // The bands of the last frame drawn into a surface, and which surface that was (its
  // pixels; the surface's userdata marks it as ours).
  std::vector<BandHash> bandHashes_;
  std::vector<BandHash> previousBands_;
  void* keptPixels_ = nullptr;
  int keptPitch_ = 0;
  int keptBands_ = 0;
  Letterbox box_;
  SDL_Rect canvasPixels_{0, 0, 0, 0};
  int outputWidth_ = 0;
  int outputHeight_ = 0;
  uint32_t frame_ = 0;
  std::vector<SDL_Vertex> vertices_;
  Batch batch_;
  const DrawList* clipBatchList_ = nullptr;
  // The clip set on the renderer: index into the list being drawn, or -1 when unknown.
  int currentClip_ = -1;
  const DrawList* clipList_ = nullptr;

  uint64_t layerRenders_ = 0;
  uint64_t textRenders_ = 0;
  int geometryCalls_ = 0;
};

}  // namespace lanehold
