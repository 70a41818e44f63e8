// ByteBuffer: the byte vector that holds a whole table or memo file in memory.
// Large buffers are mapped on their own (freeing one gives its memory back), 2 MB aligned and
// marked for transparent huge pages, which makes filling them from a file several times faster
// (far fewer page faults); resize() without a value leaves new bytes uninitialised, so callers
// that need zeros say so.
// Usage: ByteBuffer b; b.resize(n); read(fd, b.data(), n); b.resize(m, 0);
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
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
        // Straight from the kernel, so that freeing gives the memory back at once (through malloc
        // a freed large block raises its threshold, and later blocks stay in its heap).
        const std::size_t rounded = roundedSize(bytes);
        void* mapped = ::mmap(nullptr, rounded + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            throw std::bad_alloc();
        }
        const auto start = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t aligned = (start + HugePage - 1) / HugePage * HugePage;
        if (aligned > start) {
            ::munmap(mapped, aligned - start);
        }
        if (start + HugePage > aligned) {
            ::munmap(reinterpret_cast<void*>(aligned + rounded), start + HugePage - aligned);
        }
        void* p = reinterpret_cast<void*>(aligned);
        ::madvise(p, rounded, MADV_HUGEPAGE); // a hint; failure only costs speed
        return static_cast<T*>(p);
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n * sizeof(T) < HugePage) {
            ::operator delete(p);
        } else {
            ::munmap(p, roundedSize(n * sizeof(T)));
        }
    }

    // Default-initialisation: growing the buffer to read into it does not zero it first.
    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <typename U> bool operator==(const LargeBufferAllocator<U>&) const noexcept { return true; }

private:
    static std::size_t roundedSize(std::size_t bytes) { return (bytes + HugePage - 1) / HugePage * HugePage; }
};

using ByteBuffer = std::vector<std::uint8_t, LargeBufferAllocator<std::uint8_t>>;

} // namespace qel::paradox
