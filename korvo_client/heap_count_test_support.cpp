// korvo_client/heap_count_test_support.cpp — the counting operator new and delete of
// heap_count_test_support.h. They hand the work to malloc and free, so a sanitizer still checks
// every block.
#include "korvo_client/heap_count_test_support.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace korvo_client::heap_count {
namespace {

// Counts the bytes held by blocks from operator new and remembers the highest total. The replaced
// operators at the end go through counted and uncounted, which keep both atomics current from any
// thread. A Peak restarts the shared maximum at the present total, so two overlapping ones would
// disturb each other.
std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};

void* counted(std::size_t size, std::size_t alignment) {
  // A size of 0 asks malloc for 1 byte, since operator new must not return null. aligned_alloc
  // gets a multiple of the alignment: 100 bytes at 64 become 128.
  void* p = alignment <= alignof(std::max_align_t)
                ? std::malloc(size == 0 ? 1 : size)
                : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (p == nullptr) throw std::bad_alloc();
  // fetch_add returns the old total, so the block's size is added again to get the new one.
  const std::size_t now = held.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
  std::size_t seen = peak.load();
  // A failed exchange reloads seen, so the loop ends once this total is stored or another thread
  // has stored one at least as high.
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  return p;
}

void uncounted(void* p) {
  if (p == nullptr) return;
  // The size must be read before free, while the block still exists.
  held.fetch_sub(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

std::size_t in_use() { return held.load(); }

Peak::Peak() : base_(held.load()) { peak.store(base_); }

std::size_t Peak::bytes() const {
  const std::size_t most = peak.load();
  // Guards the unsigned subtraction, which would wrap if the maximum were below the base.
  return most > base_ ? most - base_ : 0;
}

}  // namespace korvo_client::heap_count

using korvo_client::heap_count::counted;
using korvo_client::heap_count::uncounted;

void* operator new(std::size_t size) { return counted(size, 0); }
void* operator new[](std::size_t size) { return counted(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) {
  return counted(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return counted(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // An exception leaving a noexcept function would end the program, so failure becomes null here.
  try {
    return counted(size, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept {
  return operator new(size, t);
}
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }
void operator delete(void* p, std::align_val_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::align_val_t) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { uncounted(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { uncounted(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { uncounted(p); }
