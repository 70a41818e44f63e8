// ParallelFor: runs fn(begin, end) over [0, count) split across a few threads, for the
// bulk decryption of large tables and memo files (every 256-byte chunk is independent).
// Small jobs run on the calling thread. fn must not throw.
// Usage: parallelFor(blocks, 64, [&](std::size_t b, std::size_t e) { ... });
#pragma once

#include <sched.h>

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace qel::paradox {

// The most threads a bulk job uses: the processors this process may run on, at most eight.
inline std::size_t workerThreads()
{
    std::size_t processors = std::max(1U, std::thread::hardware_concurrency());
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        processors = std::min<std::size_t>(processors, static_cast<std::size_t>(std::max(1, CPU_COUNT(&allowed))));
    }
    return std::min<std::size_t>(processors, 8);
}

// minPerThread: the least number of items worth a thread of their own.
template <typename Fn> void parallelFor(std::size_t count, std::size_t minPerThread, Fn fn)
{
    const std::size_t threads = std::min<std::size_t>(workerThreads(), count / std::max<std::size_t>(minPerThread, 1));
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
