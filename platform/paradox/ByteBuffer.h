// ByteBuffer: the byte vector that holds a whole table or memo file in memory.
// Large buffers are 2 MB aligned and marked for transparent huge pages, which makes filling
// them from a file several times faster (far fewer page faults); resize() without a value
// leaves new bytes uninitialised, so callers that need zeros say so.
// Usage: ByteBuffer b; b.resize(n); read(fd, b.data(), n); b.resize(m, 0);
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

namespace qel::paradox {

template <typename T> class LargeBufferAllocator
{
public:
    using value_type = T;
    static constexpr std::size_t HugePage = std::size_t { 2 } << 20;

    LargeBufferAllocator() noexcept = default;
    template <typename U> LargeBufferAllocator(const LargeBufferAllocator<U>&) noexcept { }

    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < HugePage) {
            return static_cast<T*>(::operator new(bytes));
        }
        const std::size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
        void* p = std::aligned_alloc(HugePage, rounded);
        if (!p) {
            throw std::bad_alloc();
        }
        ::madvise(p, rounded, MADV_HUGEPAGE); // a hint; failure only costs speed
        return static_cast<T*>(p);
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n * sizeof(T) < HugePage) {
            ::operator delete(p);
        } else {
            std::free(p);
        }
    }

    // Default-initialisation: growing the buffer to read into it does not zero it first.
    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <typename U> bool operator==(const LargeBufferAllocator<U>&) const noexcept { return true; }
};

using ByteBuffer = std::vector<std::uint8_t, LargeBufferAllocator<std::uint8_t>>;

} // namespace qel::paradox
