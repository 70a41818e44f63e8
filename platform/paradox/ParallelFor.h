// ParallelFor: runs fn(begin, end) over [0, count) split across a few threads, for the
// bulk decryption of large tables and memo files (every 256-byte chunk is independent).
// Small jobs run on the calling thread. fn must not throw.
// Usage: parallelFor(blocks, 64, [&](std::size_t b, std::size_t e) { ... });
#pragma once

#include <sched.h>

#include <algorithm>
#include <cstddef>
#include <exception>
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

// The same for work that may throw: [0, count) in the given number of pieces, fn(piece, begin,
// end) once per piece; the exception of the first piece that threw (in order of the pieces,
// so the same whatever the timing) is rethrown once every piece has ended.
template <typename Fn> void parallelPieces(std::size_t count, std::size_t pieces, Fn fn)
{
    pieces = std::max<std::size_t>(pieces, 1);
    std::vector<std::exception_ptr> errors(pieces);
    parallelFor(pieces, 1, [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) {
            try {
                fn(k, count * k / pieces, count * (k + 1) / pieces);
            } catch (...) {
                errors[k] = std::current_exception();
            }
        }
    });
    for (const auto& e : errors) {
        if (e) {
            std::rethrow_exception(e);
        }
    }
}

// How many pieces of at least minPerPiece items a job of count items is worth.
inline std::size_t piecesFor(std::size_t count, std::size_t minPerPiece)
{
    return std::clamp<std::size_t>(count / std::max<std::size_t>(minPerPiece, 1), 1, workerThreads());
}

} // namespace qel::paradox
