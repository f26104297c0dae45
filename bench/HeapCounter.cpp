/*
 * Counts heap bytes by routing every global new and delete form through Allocate and Release.
 * Allocate mallocs the requested size plus a header, stores the size in the header, adds it to
 * gLive and raises gPeak. Release reads the size back from the header and subtracts it. StartPeak
 * resets gPeak to the current live total, so Peak then reports the highest live total since that
 * call.
 */
#include "HeapCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> gLive{0};
std::atomic<size_t> gPeak{0};

// Each block carries its size in front, so that unsized deletes know it; the
// header keeps the alignment that operator new guarantees.
constexpr size_t kHeader = alignof(std::max_align_t);

void* Allocate(size_t size) {
  void* raw = std::malloc(size + kHeader);
  if (!raw) return nullptr;
  *static_cast<size_t*>(raw) = size;
  // fetch_add returns the old total, so adding size gives the new live total.
  size_t live = gLive.fetch_add(size, std::memory_order_relaxed) + size;
  size_t peak = gPeak.load(std::memory_order_relaxed);
  // gPeak only ever moves up. A failed compare_exchange reloads the current peak into `peak`, and
  // the loop ends once some thread has stored a value at least as large as live.
  while (live > peak && !gPeak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
  return static_cast<char*>(raw) + kHeader;
}

void Release(void* p) {
  if (!p) return;
  void* raw = static_cast<char*>(p) - kHeader;
  // The sized deletes ignore their size argument and rely on the size stored in this header.
  gLive.fetch_sub(*static_cast<size_t*>(raw), std::memory_order_relaxed);
  std::free(raw);
}

}  // namespace

namespace heapcounter {

size_t Live() { return gLive.load(std::memory_order_relaxed); }

void StartPeak() { gPeak.store(gLive.load(std::memory_order_relaxed), std::memory_order_relaxed); }

size_t Peak() { return gPeak.load(std::memory_order_relaxed); }

}  // namespace heapcounter

void* operator new(size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
