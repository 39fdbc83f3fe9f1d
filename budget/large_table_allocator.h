#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

namespace varnostelk {

// Allocates the per-cell tables of a run (4 MB each on the largest grid) as zero-filled
// memory, which the system hands out only where it is written: the part of a table that a
// smaller grid does not use, or that a run never writes, costs neither memory nor time.
// Elements created without a value are therefore not written; they are the zeros of the
// fresh memory.
template <typename T>
struct LargeTableAllocator {
  using value_type = T;

  LargeTableAllocator() = default;
  template <typename U>
  LargeTableAllocator(const LargeTableAllocator<U>&) {}

  T* allocate(std::size_t count) {
    void* table = std::calloc(count == 0 ? 1 : count, sizeof(T));
    if (table == nullptr) throw std::bad_alloc();
    return static_cast<T*>(table);
  }
  void deallocate(T* table, std::size_t) { std::free(table); }

  template <typename U>
  void construct(U*) noexcept {}
  template <typename U, typename... Arguments>
  void construct(U* element, Arguments&&... arguments) {
    ::new (static_cast<void*>(element)) U(std::forward<Arguments>(arguments)...);
  }

  template <typename U>
  bool operator==(const LargeTableAllocator<U>&) const {
    return true;
  }
};

}  // namespace varnostelk
