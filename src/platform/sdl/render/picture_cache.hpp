#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

#include <SDL.h>

namespace lanehold {

// Pictures a renderer keeps from frame to frame (texts, layers) are freed once unused for
// more than this many frames; the caches are swept for them every kSweepPicturesEvery frames.
inline constexpr uint32_t kEvictPicturesAfterFrames = 120;
inline constexpr uint32_t kSweepPicturesEvery = 30;

// SDL pictures freed with their owner.
struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
struct TextureDeleter {
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
using OwnedSurface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using OwnedTexture = std::unique_ptr<SDL_Texture, TextureDeleter>;

// Pictures by key, each stamped with the last frame it was used in; Sweep frees those unused
// for more than kEvictPicturesAfterFrames frames. Hash and Equal may be transparent, so that
// a key can be looked up without being built (a text as a string_view).
template <class Key, class Picture, class Hash = std::hash<Key>, class Equal = std::equal_to<Key>>
class PictureCache {
 public:
  // The picture under `key`, stamped as used in `frame`; null when there is none.
  template <class K>
  Picture* Use(const K& key, uint32_t frame) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    it->second.lastUsed = frame;
    return &it->second.picture;
  }
  // The picture under `key`, not stamped; null when there is none.
  template <class K>
  const Picture* Peek(const K& key) const {
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second.picture;
  }
  // The picture under `key`, an empty one added when there was none; stamped as used.
  Picture& UseOrAdd(const Key& key, uint32_t frame) {
    Entry& entry = entries_[key];
    entry.lastUsed = frame;
    return entry.picture;
  }
  // Adds a picture that is not there yet, used in `frame`.
  Picture& Add(Key key, Picture picture, uint32_t frame) {
    return entries_.emplace(std::move(key), Entry{std::move(picture), frame}).first->second.picture;
  }
  void Sweep(uint32_t frame) {
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (frame - it->second.lastUsed > kEvictPicturesAfterFrames) {
        it = entries_.erase(it);
      } else {
        ++it;
      }
    }
  }
  size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    Picture picture;
    uint32_t lastUsed = 0;
  };
  std::unordered_map<Key, Entry, Hash, Equal> entries_;
};

}  // namespace lanehold
