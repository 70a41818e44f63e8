// BlockReader: the data blocks of a DB-format file (a table, or an .Xnn/.XGn index) read into
// one buffer and decrypted there in one pass spread over threads: each worker reads its own
// range of blocks straight into place and decrypts it, so that the copy, the first touch of
// fresh pages and the decryption all run in parallel.
// Usage: auto got = readBlocks(file.reader(), layout, &cipher, true, buffer.data());
#pragma once

#include "platform/paradox/cipher/Encryption.h"
#include "platform/paradox/read/FileBytes.h"

#include <cstddef>
#include <cstdint>

namespace qel::paradox {

struct BlockLayout
{
    std::uint64_t fileSize = 0;
    std::uint32_t headerSize = 0;
    std::uint32_t blockSize = 0;
    std::size_t blocks = 0; // the blocks the file starts (the last one may be cut short)
};

struct BlocksRead
{
    int error = 0; // errno of a failed read, else 0
    bool shrank = false; // the file ended before fileSize
};

// Reads blocks 1..layout.blocks into `into` at their file offsets (`into` holds headerSize +
// blocks * blockSize bytes; the header part is left alone). Bytes past the end of the file
// read as zero before decryption, and again after it when zeroTailAfterDecrypt. cipher: null
// for a file that is not protected.
BlocksRead readBlocks(const ReadAt& read,
                      const BlockLayout& layout,
                      const TableCipher* cipher,
                      bool zeroTailAfterDecrypt,
                      std::uint8_t* into);

} // namespace qel::paradox
