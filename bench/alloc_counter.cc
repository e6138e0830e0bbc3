/*
 * Replaces the global operator new and delete with versions over malloc and free that can keep a
 * total of live heap bytes and its maximum. Allocations pass through counted() and frees through
 * release(), which share one flag and the two totals. start() zeroes the totals before setting the
 * flag; stop() only clears the flag, so the figures stay readable.
 */
#include "alloc_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_on{false};
std::atomic<std::size_t> g_current{0};
std::atomic<std::size_t> g_peak{0};

void* counted(std::size_t size, std::size_t align) {
  // aligned_alloc gets a multiple of the alignment: 100 bytes at 64 become (100 + 63) / 64 * 64 =
  // 128. Plain forms pass 0 and reach malloc, where size 0 becomes 1 because malloc(0) may return
  // null, which operator new would take for failure.
  void* p = align > alignof(std::max_align_t)
                ? std::aligned_alloc(align, (size + align - 1) / align * align)
                : std::malloc(size ? size : 1);
  if (!p || !g_on.load(std::memory_order_relaxed)) return p;
  std::size_t now =
      g_current.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
  std::size_t peak = g_peak.load(std::memory_order_relaxed);
  // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
  // has stored one at least as high.
  while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
  return p;
}

void release(void* p) {
  if (!p) return;
  // The usable size must be read while the block is still allocated, hence before free().
  if (g_on.load(std::memory_order_relaxed))
    g_current.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

namespace alloc_counter {
std::size_t current() {
  return g_current.load();
}
std::size_t peak() {
  return g_peak.load();
}
void start() {
  g_current.store(0);
  g_peak.store(0);
  g_on.store(true);
}
void stop() {
  g_on.store(false);
}
}  // namespace alloc_counter

void* operator new(std::size_t n) {
  if (void* p = counted(n, 0)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  return operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return counted(n, 0);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return counted(n, 0);
}
void* operator new(std::size_t n, std::align_val_t a) {
  if (void* p = counted(n, static_cast<std::size_t>(a))) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return operator new(n, a);
}
void operator delete(void* p) noexcept {
  release(p);
}
void operator delete[](void* p) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  release(p);
}
