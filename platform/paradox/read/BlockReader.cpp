// BlockReader: one parallel read-and-decrypt pass over the blocks of a file.
#include "platform/paradox/read/BlockReader.h"

#include "platform/paradox/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace qel::paradox {

// Splits the blocks among parallelFor workers, each of which reads its range into its final place
// in the shared buffer, zeroes what lies past the end of the file and then decrypts block by
// block. The ranges do not overlap, so the workers share just the two atomics. A worker that meets
// an error or a short read returns early and leaves its range undecrypted, so the buffer is
// complete only when the result reports neither.
BlocksRead readBlocks(const ReadAt& read,
                      const BlockLayout& layout,
                      const TableCipher* cipher,
                      bool zeroTailAfterDecrypt,
                      std::uint8_t* into)
{
    // About 256 KB a worker, so that small files stay on the calling thread.
    const std::size_t blocksPerWorker = std::max<std::size_t>(1, (std::size_t { 256 } << 10) / layout.blockSize);
    std::atomic<int> readError { 0 };
    std::atomic<bool> shrank { false };
    std::uint8_t* data = into + layout.headerSize;
    const std::size_t blockSize = layout.blockSize;
    parallelFor(layout.blocks, blocksPerWorker, [&](std::size_t begin, std::size_t end) {
        const std::uint64_t from = layout.headerSize + std::uint64_t { begin } * blockSize;
        // With a 2048-byte header, 4096-byte blocks and a 12288-byte file, block 3 would end at
        // 14336; the read stops at 12288 and cutShort becomes 2048.
        const std::uint64_t to
            = std::min<std::uint64_t>(layout.fileSize, layout.headerSize + std::uint64_t { end } * blockSize);
        const std::size_t want = static_cast<std::size_t>(to - from);
        int error = 0;
        const std::size_t got = read(from, data + begin * blockSize, want, &error);
        if (error != 0) {
            readError = error;
            return;
        }
        if (got < want) {
            shrank = true;
            return;
        }
        const std::size_t cutShort = (end - begin) * blockSize - want;
        std::memset(data + begin * blockSize + want, 0, cutShort);
        if (cipher) {
            for (std::size_t i = begin; i < end; ++i) {
                // The cipher takes block numbers counted from 1, while i counts from 0.
                cipher->decryptDataBlock(static_cast<std::uint32_t>(i + 1), { data + i * blockSize, blockSize });
            }
            if (zeroTailAfterDecrypt) {
                std::memset(data + begin * blockSize + want, 0, cutShort);
            }
        }
    });
    return { readError.load(), shrank.load() };
}

} // namespace qel::paradox
