// Encryption: the Paradox table and memo cipher and the password checksum.
// A 256-byte chunk transform driven by three fixed tables and four parameters; data blocks
// use (key, chunk index, block number), memo files a fixed pair derived from the key.
// Usage: TableCipher cipher(EncryptionKey::fromChecksum(passwordChecksum("secret")));
//        cipher.decryptDataBlock(blockNumber, span);   // or decryptDataBlock(key, blockNumber, span)
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace qel::paradox {

// The value stored at header 0x25 (v3, PX, Y) or 0x5C (v4+ DB, X) of a protected file.
std::uint32_t passwordChecksum(std::string_view password);

struct EncryptionKey
{
    std::uint8_t a = 0; // low byte of the stored value
    std::uint8_t b = 0; // next byte
    static EncryptionKey fromChecksum(std::uint32_t stored)
    {
        return { static_cast<std::uint8_t>(stored & 0xFF), static_cast<std::uint8_t>((stored >> 8) & 0xFF) };
    }
};

// The terms of the chunk transform that depend only on the key: TableA and TableB turned by
// its two bytes.
struct ChunkCipher
{
    explicit ChunkCipher(EncryptionKey key);
    std::array<std::uint8_t, 256> a; // TableA[(x + key.a) & 0xFF]
    std::array<std::uint8_t, 256> b; // TableB[(y + key.b) & 0xFF]
};

// The transforms below for one key, with its terms worked out once; for the many blocks of
// one table. Read-only once made, so several threads may share one.
class TableCipher
{
public:
    explicit TableCipher(EncryptionKey key);
    void decryptDataBlock(std::uint32_t blockNumber, std::span<std::uint8_t> block) const;
    void encryptDataBlock(std::uint32_t blockNumber, std::span<std::uint8_t> block) const;
    void decryptMemo(std::span<std::uint8_t> bytes) const;
    void encryptMemo(std::span<std::uint8_t> bytes) const;

private:
    EncryptionKey m_key;
    ChunkCipher m_chunk;
};

// In-place transforms of whole data blocks; the size must be a multiple of 256.
// blockNumber is the 1-based block number of the table file.
void decryptDataBlock(EncryptionKey key, std::uint32_t blockNumber, std::span<std::uint8_t> block);
void encryptDataBlock(EncryptionKey key, std::uint32_t blockNumber, std::span<std::uint8_t> block);

// In-place transforms of memo-file bytes; the size must be a multiple of 256 and start on a chunk.
void decryptMemo(EncryptionKey key, std::span<std::uint8_t> bytes);
void encryptMemo(EncryptionKey key, std::span<std::uint8_t> bytes);

} // namespace qel::paradox
