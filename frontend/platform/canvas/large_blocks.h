// Memory for the few large blocks of an opening: the file's bytes and the objects read from it,
// tens of megabytes each for a large drawing. Such a block is mapped for itself and asked of the
// system in huge pages where the system offers them on request: a block of 50 MB then costs some
// twenty-five page faults instead of twelve thousand, which on some machines (virtual ones above
// all) is most of the opening. Smaller blocks come from the heap as usual.
#pragma once

#include <malloc.h>
#include <sys/mman.h>

#include <cstddef>
#include <new>

namespace ombreval::canvas {

inline constexpr std::size_t kLargeBlockBytes = std::size_t{32} << 20;

// A block of at least kLargeBlockBytes, zero-filled by the system; throws std::bad_alloc.
inline void* MapLargeBlock(std::size_t bytes) {
  void* pages = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) throw std::bad_alloc();
  ::madvise(pages, bytes, MADV_HUGEPAGE);  // a hint: refused, the pages are plain ones
  return pages;
}

inline void UnmapLargeBlock(void* pages, std::size_t bytes) { ::munmap(pages, bytes); }

// Memory a drawing frees (closed, replaced, the scratch of its opening) stays with the program for
// the next one. The C library otherwise gives back to the system what is freed at the top of each
// of its heaps, one heap for each thread that read a piece of a drawing, and the next opening
// takes it again page by page: for 100,000 elements some 24,000 page faults, a third of the
// opening on a virtual machine. Blocks up to 32 MB then come from the heaps too (the ceiling the
// library would otherwise reach by itself). A program calls this once, first thing.
inline void KeepFreedMemory() {
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 128 << 20);
}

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
