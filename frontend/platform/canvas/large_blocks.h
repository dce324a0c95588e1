// Memory for the few large blocks of an opening: the file's bytes and the objects read from it,
// tens of megabytes each for a large drawing. Such a block is mapped for itself and asked of the
// system in huge pages where the system offers them on request: a block of 50 MB then costs some
// twenty-five page faults instead of twelve thousand, which on some machines (virtual ones above
// all) is most of the opening. Smaller blocks come from the heap as usual; what a large drawing
// or an import is about to take from the heap is put in place ahead, at once (PrefaultHeap,
// HeapAhead).
#pragma once

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

namespace ombreval::canvas {

inline constexpr std::size_t kLargeBlockBytes = std::size_t{32} << 20;

// The size of a huge page on the machines we know; a block mapped in whole ones is laid on their
// bounds by the system, so that every page of it can be a huge one.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

inline std::size_t MappedSize(std::size_t bytes) {
  return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}

// A block of at least kLargeBlockBytes, zero-filled by the system; throws std::bad_alloc.
inline void* MapLargeBlock(std::size_t bytes) {
  bytes = MappedSize(bytes);
  void* pages = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) throw std::bad_alloc();
  ::madvise(pages, bytes, MADV_HUGEPAGE);  // a hint: refused, the pages are plain ones
  return pages;
}

inline void UnmapLargeBlock(void* pages, std::size_t bytes) { ::munmap(pages, MappedSize(bytes)); }

// Set by KeepFreedMemory.
inline std::atomic<bool> freedMemoryKept{false};

// Memory a drawing frees (closed, replaced, the scratch of its opening) stays with the program for
// the next one. The C library otherwise gives back to the system what is freed at the top of each
// of its heaps, one heap for each thread that read a piece of a drawing, and the next opening
// takes it again page by page: for 100,000 elements some 24,000 page faults, a third of the
// opening on a virtual machine. Blocks up to 32 MB then come from the heaps too (the ceiling the
// library would otherwise reach by itself). A program calls this once, first thing.
inline void KeepFreedMemory() {
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 128 << 20);
  freedMemoryKept = true;
}

// The heap memory this thread is about to take for a large part of a drawing, put in place by the
// system at once, in huge pages where it offers them on request, instead of one page fault at a
// time as each page is first written: on a virtual machine a fault can cost ten microseconds, and
// an opening of 100,000 elements writes some 60,000 pages. The memory is taken from the heap,
// filled and given back, and the allocations that follow take it again; where the heap has it in
// place already, as when a drawing is opened again, the call costs next to nothing. Only in a
// program that keeps its freed memory (KeepFreedMemory): elsewhere what is given back may go
// straight back to the system.
inline void PrefaultHeap(std::size_t bytes) {
  constexpr std::size_t kFrom = std::size_t{256} << 10;  // below, the faults cost little
  constexpr std::size_t kChunk = std::size_t{16} << 20;  // under the heap's mapping threshold
  constexpr std::size_t kMost = std::size_t{96} << 20;   // under what it gives back to the system
#ifdef MADV_POPULATE_WRITE
  if (bytes < kFrom || !freedMemoryKept) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  // The part of a block made of whole units of that size, as addresses.
  const auto inside = [](void* block, std::size_t size, std::uintptr_t unit) {
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    return std::pair{(at + unit - 1) & ~(unit - 1), (at + size) & ~(unit - 1)};
  };
  std::vector<void*> taken;
  taken.reserve(kMost / kChunk);
  for (std::size_t left = std::min(bytes, kMost); left > 0;) {
    const std::size_t chunk = std::min(left, kChunk);
    void* block = std::malloc(chunk);
    if (block == nullptr) break;
    taken.push_back(block);
    left -= chunk;
    // Each a hint: refused (an older system, huge pages turned off), the pages fault as usual.
    if (const auto [first, last] = inside(block, chunk, kHugePageBytes); last > first) {
      ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
    if (const auto [first, last] = inside(block, chunk, page); last > first) {
      ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
    }
  }
  for (void* block : taken) std::free(block);
#else
  (void)bytes;
#endif
}

// Heap memory put in place ahead for one use that comes again and again (the opening of a
// drawing, each of its readers): the program keeps what it frees, so a use no larger than those
// before finds its memory in place, and only what goes beyond the largest before is put in place.
// Putting it in place again would take memory beside what is kept, never to be used.
class HeapAhead {
 public:
  void Prepare(std::size_t bytes) {
    std::size_t done = done_.load(std::memory_order_relaxed);
    while (bytes > done && !done_.compare_exchange_weak(done, bytes, std::memory_order_relaxed)) {
    }
    if (bytes > done) PrefaultHeap(bytes - done);
  }

 private:
  std::atomic<std::size_t> done_{0};
};

// A standard allocator that maps the large blocks as above.
template <typename T>
struct LargeBlockAllocator {
  using value_type = T;

  LargeBlockAllocator() = default;
  template <typename U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes >= kLargeBlockBytes) return static_cast<T*>(MapLargeBlock(bytes));
    return static_cast<T*>(::operator new(bytes, std::align_val_t{alignof(T)}));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes >= kLargeBlockBytes) {
      UnmapLargeBlock(p, bytes);
    } else {
      ::operator delete(p, bytes, std::align_val_t{alignof(T)});
    }
  }
  template <typename U>
  friend bool operator==(const LargeBlockAllocator&, const LargeBlockAllocator<U>&) {
    return true;
  }
};

}  // namespace ombreval::canvas
