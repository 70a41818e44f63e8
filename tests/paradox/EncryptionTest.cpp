// Checks the cipher against the published vectors and the real protected samples.
#include "platform/paradox/cipher/Encryption.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

using namespace qel::paradox;

namespace {

std::vector<std::uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

std::string hex(std::span<const std::uint8_t> bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (auto b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

} // namespace

TEST(Encryption, PasswordChecksumMatchesVectors)
{
    const struct
    {
        const char* password;
        std::uint32_t checksum;
    } cases[] = {
        { "a", 0x35FFEEAB },      { "A", 0x2B0496B0 },       { "secret", 0x6E25449A },
        { "Secret", 0xAF2EC438 }, { "paradox", 0x844024BA }, { "123", 0x0A25E09A },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(passwordChecksum(c.password), c.checksum) << c.password;
    }
}

TEST(Encryption, DecryptsRealDataBlockAndMemoHeader)
{
    const auto key = EncryptionKey::fromChecksum(0x0A25E09A);
    auto db = readFile(QEL_SAMPLES_DIR "/encrypt/encrypted.db");
    ASSERT_GE(db.size(), 4096u);
    const unsigned headerSize = db[2] | (db[3] << 8);
    const unsigned blockSize = db[5] * 1024u;
    ASSERT_LE(headerSize + blockSize, db.size());
    std::span<std::uint8_t> block(db.data() + headerSize, blockSize);
    EXPECT_EQ(hex(block.first(16)), "480d53722b897cda2be2e774002af3f4");
    decryptDataBlock(key, 1, block);
    EXPECT_EQ(hex(block.first(16)), "0000000066008000000156616c756520");

    auto mb = readFile(QEL_SAMPLES_DIR "/encrypt/encryptedmemo.mb");
    ASSERT_GE(mb.size(), 256u);
    std::span<std::uint8_t> chunk(mb.data(), 256);
    decryptMemo(key, chunk);
    EXPECT_EQ(hex(chunk.first(16)), "00010001008273020029000010001000");
}

TEST(Encryption, EncryptionInvertsDecryption)
{
    std::vector<std::uint8_t> plain(2048);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        plain[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    const auto key = EncryptionKey::fromChecksum(passwordChecksum("amber5"));
    for (std::uint32_t blockNumber : { 1u, 2u, 255u, 256u, 4000u }) {
        auto bytes = plain;
        encryptDataBlock(key, blockNumber, bytes);
        EXPECT_NE(bytes, plain);
        decryptDataBlock(key, blockNumber, bytes);
        EXPECT_EQ(bytes, plain) << blockNumber;
    }
    auto memo = plain;
    encryptMemo(key, memo);
    decryptMemo(key, memo);
    EXPECT_EQ(memo, plain);
}
