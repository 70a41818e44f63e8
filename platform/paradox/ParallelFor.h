// ParallelFor: runs fn(begin, end) over [0, count) split across a few threads, for the
// bulk decryption of large tables and memo files (every 256-byte chunk is independent).
// Small jobs run on the calling thread. fn must not throw.
// Usage: parallelFor(blocks, 64, [&](std::size_t b, std::size_t e) { ... });
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace qel::paradox {

// minPerThread: the least number of items worth a thread of their own.
template <typename Fn> void parallelFor(std::size_t count, std::size_t minPerThread, Fn fn)
{
    const std::size_t hardware = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min<std::size_t>({ hardware, 8, count / std::max<std::size_t>(minPerThread, 1) });
    if (threads <= 1) {
        fn(std::size_t { 0 }, count);
        return;
    }
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    const std::size_t step = (count + threads - 1) / threads;
    for (std::size_t t = 1; t < threads; ++t) {
        const std::size_t begin = std::min(count, t * step);
        const std::size_t end = std::min(count, begin + step);
        workers.emplace_back([fn, begin, end] { fn(begin, end); });
    }
    fn(std::size_t { 0 }, std::min(count, step));
    for (auto& w : workers) {
        w.join();
    }
}

} // namespace qel::paradox
