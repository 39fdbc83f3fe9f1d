#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <type_traits>

namespace varnostelk {

// A table of `size` zeros of a trivial type, for the run's big tables (4 MB each on the
// largest grid) and the reader's buffer. The memory is zero-filled by the system, which hands
// out pages only where they are written: the part a smaller grid does not use, or that a run
// never writes, costs neither memory nor time. It starts on a page boundary: the system copies
// file data about twice as fast into memory that starts on a cache line as into memory that
// does not. The size is fixed when the table is made.
template <typename T>
class LargeTable {
  // The elements are the zeros of fresh memory: types whose zero is all zero bytes.
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "the elements are the zeros of fresh memory");

 public:
  LargeTable() = default;
  explicit LargeTable(std::size_t size)
      : bytes_(static_cast<std::byte*>(std::calloc(size * sizeof(T) + pageBytes, 1))), size_(size) {
    if (bytes_ == nullptr) throw std::bad_alloc();
    const auto address = reinterpret_cast<std::uintptr_t>(bytes_.get());
    values_ = reinterpret_cast<T*>(bytes_.get() + (pageBytes - address % pageBytes) % pageBytes);
  }

  T* data() { return values_; }
  const T* data() const { return values_; }
  std::size_t size() const { return size_; }
  T& operator[](std::size_t index) { return values_[index]; }
  const T& operator[](std::size_t index) const { return values_[index]; }
  std::span<T> span() { return {values_, size_}; }
  std::span<const T> span() const { return {values_, size_}; }
  T* begin() { return values_; }
  T* end() { return values_ + size_; }
  const T* begin() const { return values_; }
  const T* end() const { return values_ + size_; }

 private:
  static constexpr std::size_t pageBytes = 4096;
  struct Free {
    void operator()(std::byte* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<std::byte, Free> bytes_;
  T* values_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace varnostelk
