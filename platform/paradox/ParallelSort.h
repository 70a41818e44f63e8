// ParallelSort: sorts a vector on a few threads: equal runs sorted side by side, then merged
// pairwise. less must be a strict total order (break ties, e.g. by row), so that the result
// is the one and the same order however the work is split.
// Usage: parallelSort(items, 8192, [](const Item& a, const Item& b) { return a.key < b.key; });
#pragma once

#include "platform/paradox/ParallelFor.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <vector>

namespace qel::paradox {

// minPerRun: the least number of items worth a run of their own.
template <typename T, typename Alloc, typename Less>
void parallelSort(std::vector<T, Alloc>& items, std::size_t minPerRun, Less less)
{
    const std::size_t runs = std::bit_floor(std::clamp<std::size_t>(items.size() / minPerRun, 1, workerThreads()));
    const auto at = [&](std::vector<T, Alloc>& v, std::size_t run) {
        return v.begin() + static_cast<std::ptrdiff_t>(v.size() * run / runs);
    };
    parallelFor(runs, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
            std::sort(at(items, k), at(items, k + 1), less);
        }
    });
    if (runs == 1) {
        return;
    }
    // Each round merges neighbouring runs from one buffer into the other.
    std::vector<T, Alloc> scratch(items.size());
    std::vector<T, Alloc>* from = &items;
    std::vector<T, Alloc>* to = &scratch;
    for (std::size_t width = 1; width < runs; width *= 2) {
        parallelFor(runs / (2 * width), 1, [&](std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k) {
                const std::size_t first = 2 * width * k;
                std::merge(at(*from, first),
                           at(*from, first + width),
                           at(*from, first + width),
                           at(*from, first + 2 * width),
                           at(*to, first),
                           less);
            }
        });
        std::swap(from, to);
    }
    if (from != &items) {
        items.swap(*from);
    }
}

} // namespace qel::paradox
