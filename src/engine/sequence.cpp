#include "engine/sequence.hpp"

#include <array>
#include <new>
#include <vector>

namespace lanehold {

namespace {

// Frames are kept by size class (multiples of 64 bytes up to 2 KiB); larger ones go straight
// to the heap. Each thread has its own lists, though only the main thread runs sequences.
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;

struct FramePool {
  std::array<std::vector<void*>, kClasses> free;
  ~FramePool() {
    for (auto& list : free) {
      for (void* frame : list) ::operator delete(frame);
    }
  }
};

FramePool& Pool() {
  thread_local FramePool pool;
  return pool;
}

std::size_t ClassOf(std::size_t size) {
  return (size + kGranule - 1) / kGranule - 1;
}

}  // namespace

// Under AddressSanitizer every frame gets fresh memory, so that a use after the end of a
// sequence is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif

void* Sequence::promise_type::operator new(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (!kRecycle) return ::operator new(size);
  if (c >= kClasses) return ::operator new(size);
  auto& list = Pool().free[c];
  if (!list.empty()) {
    void* frame = list.back();
    list.pop_back();
    return frame;
  }
  return ::operator new((c + 1) * kGranule);
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t c = ClassOf(size);
  if (!kRecycle || c >= kClasses) {
    ::operator delete(frame);
    return;
  }
  try {
    Pool().free[c].push_back(frame);
  } catch (const std::bad_alloc&) {
    ::operator delete(frame);
  }
}

}  // namespace lanehold
