// Checks the cipher against the published vectors and the real protected samples.
#include "platform/paradox/cipher/Encryption.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

using namespace qel::paradox;

namespace {

// Compares the cipher with fixed expected bytes, with its own inverse, and with a plain
// byte-by-byte implementation. A password is reduced to a checksum, the checksum becomes an
// EncryptionKey, and the key drives the data block and memo functions, which change the caller's
// buffer in place. The sample test loads files through readFile and compares them as hex text. The
// last test takes its expected bytes from ReferenceCipher and holds both the free functions and
// TableCipher to them.
std::vector<std::uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

// Writes two digits per byte, high half first, so 0x4D becomes "4d". The digits are lowercase, and
// the expected strings must be too, because they are compared as text.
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
    // The pairs "a"/"A" and "secret"/"Secret" pin down that letter case changes the checksum.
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
    // This is the checksum listed above for "123". Giving it as a number keeps this test
    // independent of passwordChecksum.
    const auto key = EncryptionKey::fromChecksum(0x0A25E09A);
    auto db = readFile(QEL_SAMPLES_DIR "/encrypt/encrypted.db");
    // A file that cannot be opened reads as empty, so this check has to come before the header
    // bytes are indexed.
    ASSERT_GE(db.size(), 4096u);
    // The size is stored low byte first: bytes 00 08 give 0x0800, or 2048.
    const unsigned headerSize = db[2] | (db[3] << 8);
    // Byte 5 counts units of 1024 bytes, so 4 means a 4096-byte block.
    const unsigned blockSize = db[5] * 1024u;
    ASSERT_LE(headerSize + blockSize, db.size());
    // The span is a view into db, not a copy, so the second hex comparison sees what
    // decryptDataBlock wrote.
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
        // The step 7 is odd, so each run of 256 bytes holds every byte value once: 3, 10, 17 and
        // so on.
        plain[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    const auto key = EncryptionKey::fromChecksum(passwordChecksum("amber5"));
    // 255 and 256 straddle the point where the low byte of the block number wraps from 0xFF to 0.
    for (std::uint32_t blockNumber : { 1u, 2u, 255u, 256u, 4000u }) {
        auto bytes = plain;
        encryptDataBlock(key, blockNumber, bytes);
        // Without this check, a pair of functions that did nothing would pass the round trip.
        EXPECT_NE(bytes, plain);
        decryptDataBlock(key, blockNumber, bytes);
        EXPECT_EQ(bytes, plain) << blockNumber;
    }
    auto memo = plain;
    encryptMemo(key, memo);
    decryptMemo(key, memo);
    EXPECT_EQ(memo, plain);
}

namespace {

// The chunk transform written out straight from its definition, one byte at a time, with its
// own copy of the three tables.
struct ReferenceCipher
{
    // chunk masks its indexes to 0..255 and does no other bounds check, so each table has to
    // supply 256 bytes.
    std::vector<std::uint8_t> a = fromHex("B2A50CDD38FECB5B0C23EC6A953ED52D2CF72D30EA1598B45F82D3AFF44C841674170511ACDB"
                                          "43919C77A038BED68F25B1EE6D803714A97A57386C2FA64F7C38"
                                          "71D40B51F6B945211D6C4D876EA7E7210D85F4CE3A816A3ED732A423ACE90191B0EDC74612AC"
                                          "153DFF1B7B3BBAEE2C2C68A66260ED5B843361623979D4D2EB60"
                                          "B8251DDBFF3A219AB0C3F76352F52294F9B4B7BE9F543BCEE13C73CBEA2D45009DC278E7960F"
                                          "143AA4DC01648DD6594E390F157DF08C8AC578034AE8FBEF18B4"
                                          "523179D08EAAC3C6CEEDE9425AD62D06C79AB13862D97E6174D246DECB2B0C590B649D1C4FB2"
                                          "06919B63B5B2A9FDAD5A38F9136E9D2D4B02F9136F50CB2109FA");
    std::vector<std::uint8_t> b = fromHex("61A7790237346F8101C2B2B3D64D3E030660984446681CEB104A5BAE224824429F5590C17D2F"
                                          "6C414E8256D81E3228C6EDBC3C3AE9873B8F8608A3FBA46299FF"
                                          "59B9DE2D58931BB1762BAAD92AACCAF9E0B7051177A98EEFB5BB26EA8D189BFEC7F85A83FD2E"
                                          "6B8433FA69D474BFCBC419963FE525F2A5D595F3A039DCE4A17F"
                                          "7B497AF1EEF7750991679738D38947311F2C0ECE20CC9C2317920FF4136471C8CD3DB4CFE150"
                                          "52AF6D27B69430048C534BD24F21296A1AEC5C7E519A0D85E61D"
                                          "C588A8DD9EF65FDABD6E9D54DB5EC0805DB840631512A20C07AD70147216D0A66535BAE7ABFC"
                                          "C3C9BE0BB0F545E24C730A3678438B8AF066D100DF7CE3E857D7");
    std::vector<std::uint8_t> c = fromHex("F908030FAD5210D83987F0E9D7BC929A1853D59CDBD4DD985D70B64616BF2C9094B31C971E74"
                                          "5AA92EB44C4991436525AC8F2D6805E1F1048B7B333632A10E72"
                                          "D2271FF313EC148E1D8119B0EE0D28B2A5BAA6AFCB212AFE4440621AB8D0CDC611003DD39DE0"
                                          "F789156AB56626A8C906DA9EDCEF6C864854F2028280FB24B97F"
                                          "CF07296367BD3835C18DF5F4AE5C563722889945AB78718A123EBB5E96CAC4207A7ED63A3C76"
                                          "DF01C2554AE44DD91BA7EA470A0BA258AA51D141E25931C8E86D"
                                          "CE2309E66FC02F609FE74E6E95A093A3DEF8B18C6B770CFF2B4BC7CC7CC342FA50A4EDFC7D73"
                                          "BEE3FD345B17B7308457F68375799BEBC585614F693BE5645F3F");

    // Takes two digits at a time, so "0A25" gives 10 and 37. A lone last digit would be dropped.
    static std::vector<std::uint8_t> fromHex(std::string_view h)
    {
        std::vector<std::uint8_t> out;
        for (std::size_t i = 0; i + 1 < h.size(); i += 2) {
            out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(h.substr(i, 2)), nullptr, 16)));
        }
        return out;
    }

    // Transforms 256 bytes in place. Both directions compute the same x, y and mask and differ
    // only in which of the two positions is read and which is written. As XOR undoes itself, one
    // direction reverses the other, provided that c holds each byte value once, so that y reaches
    // each position.
    void chunk(bool decrypt, unsigned pa, unsigned pb, unsigned pc, unsigned pd, std::uint8_t* bytes) const
    {
        // The result is collected apart because positions are shuffled: writing straight into
        // bytes would overwrite input that a later x still has to read.
        std::uint8_t out[256];
        for (unsigned x = 0; x < 256; ++x) {
            // The subtraction wraps around: a table value of 3 with pd 5 gives 0xFE, position 254.
            const unsigned y = (c[x] - pd) & 0xFF;
            const std::uint8_t mask = a[(x + pa) & 0xFF] ^ b[(y + pb) & 0xFF] ^ c[(y + pc) & 0xFF];
            if (decrypt) {
                out[x] = bytes[y] ^ mask;
            } else {
                out[y] = bytes[x] ^ mask;
            }
        }
        std::copy(out, out + 256, bytes);
    }
};

} // namespace

TEST(Encryption, BlocksAndMemosMatchTheTransformAsDefined)
{
    const ReferenceCipher reference;
    std::vector<std::uint8_t> plain(4096);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // The (i >> 8) term makes the 256-byte chunks differ: the first starts with 5, the second
        // with 22. Mixed-up chunks would therefore show.
        plain[i] = static_cast<std::uint8_t>(i * 131 + (i >> 8) * 17 + 5);
    }
    for (const char* password : { "a", "123", "amber5", "paradox" }) {
        const auto key = EncryptionKey::fromChecksum(passwordChecksum(password));
        const TableCipher cipher(key);
        for (std::uint32_t blockNumber : { 1u, 2u, 200u, 255u, 256u, 4000u }) {
            auto expected = plain;
            for (std::size_t k = 0; k < expected.size() / 256; ++k) {
                // Data blocks use the chunk's position in the block and the low byte of the block
                // number, so 256 acts as 0 and 4000 as 160.
                reference.chunk(true, key.a, key.b, k & 0xFF, blockNumber & 0xFF, expected.data() + k * 256);
            }
            auto bytes = plain;
            cipher.decryptDataBlock(blockNumber, bytes);
            EXPECT_EQ(bytes, expected) << password << " block " << blockNumber;
            // The assignment in the argument restores the input, which the call before had
            // decrypted in place.
            decryptDataBlock(key, blockNumber, bytes = plain);
            EXPECT_EQ(bytes, expected) << password << " block " << blockNumber;

            // expected and bytes both hold decrypted data here, so encrypting each has to lead
            // back to plain.
            for (std::size_t k = 0; k < expected.size() / 256; ++k) {
                reference.chunk(false, key.a, key.b, k & 0xFF, blockNumber & 0xFF, expected.data() + k * 256);
            }
            cipher.encryptDataBlock(blockNumber, bytes);
            EXPECT_EQ(bytes, expected) << password << " block " << blockNumber;
            EXPECT_EQ(bytes, plain) << password << " block " << blockNumber;
        }
        auto expected = plain;
        for (std::size_t k = 0; k < expected.size() / 256; ++k) {
            // Memo chunks take both values from the key instead of from a position, so each chunk
            // of a memo is transformed with the same parameters.
            reference.chunk(true, key.a, key.b, (key.a + 1) & 0xFF, (key.b + 1) & 0xFF, expected.data() + k * 256);
        }
        auto memo = plain;
        cipher.decryptMemo(memo);
        EXPECT_EQ(memo, expected) << password;
        cipher.encryptMemo(memo);
        EXPECT_EQ(memo, plain) << password;
    }
}
