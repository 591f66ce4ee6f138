/*
 * Checks decryption against three sources of cipher text: a fixture made outside this program,
 * content encrypted on the spot, and deliberately spoiled input. The first two must give back the
 * exact plain bytes. Spoiled input must raise CryptoError, whose text DecryptFailure hands to a
 * table of expected messages.
 */
#include "ContentTestSupport.h"
#include "music/zorvane/CryptoHelper.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using namespace ContentTest;
using Zorvane::Content::ContentKeySettings;
using Zorvane::Content::CryptoError;
using Zorvane::Content::CryptoHelper;

const std::string BadPadding = "Encrypted content has bad padding: wrong key settings or a damaged file";
const std::string NotBlocks = "Encrypted content is not one or more whole 16-byte blocks";

// An empty result means that nothing was thrown. Exceptions of other types are not caught, so they
// fail the calling test.
std::string DecryptFailure(const Bytes& cipher, const ContentKeySettings& settings)
{
    try
    {
        CryptoHelper::DeCryptContentFile(cipher, settings);
    }
    catch (const CryptoError& error)
    {
        return error.what();
    }
    return "";
}

// The fixture was made by the openssl command (fixtures/make_content_fixture.sh).
TEST(CryptoHelper, DecryptsContentMadeByTheOpensslCommand)
{
    const Bytes cipher = ReadFixture("content_fixture.bin");
    const Bytes plain = ReadFixture("content_fixture.mid");

    EXPECT_EQ(CryptoHelper::DeCryptContentFile(cipher, TestSettings()), plain);
    // The derivation starts afresh on every call.
    EXPECT_EQ(CryptoHelper::DeCryptContentFile(cipher, TestSettings()), plain);

    // The SHA-256 of the test phrase, as the openssl command computes it.
    const Bytes password{0x73, 0xd8, 0xe5, 0xc3, 0x42, 0x82, 0xcd, 0x80, 0xf6, 0x1e, 0xb6,
                         0x6f, 0x39, 0x1c, 0x92, 0xae, 0x76, 0xbe, 0x5b, 0x2c, 0xac, 0xfe,
                         0xb1, 0x46, 0x9c, 0x15, 0x15, 0x14, 0xfb, 0xf1, 0xf5, 0x4d};
    // AES_Decrypt takes the hashed phrase directly, so a mismatch here but not above would point
    // to the hashing step.
    EXPECT_EQ(CryptoHelper::AES_Decrypt(cipher, password, TestSettings().salt), plain);
}

TEST(CryptoHelper, RoundTripsEveryPaddingLength)
{
    // The sizes lie around the 16-byte block borders. 15 bytes need one byte of padding, while 0,
    // 16 and 32 need a whole extra block.
    for (const std::size_t size : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 1000u})
    {
        SCOPED_TRACE(size);
        Bytes plain(size);
        for (std::size_t i = 0; i < size; ++i)
        {
            plain[i] = static_cast<std::uint8_t>(i * 7 + 3);
        }
        EXPECT_EQ(CryptoHelper::DeCryptContentFile(Encrypt(plain, TestSettings()), TestSettings()), plain);
    }
}

TEST(CryptoHelper, WrongSettingsOrDamagedInputFailWithCryptoError)
{
    const Bytes cipher = ReadFixture("content_fixture.bin");
    ContentKeySettings otherPhrase = TestSettings();
    otherPhrase.passPhrase += "!";
    ContentKeySettings otherSalt = TestSettings();
    // One bit in the last salt byte, 0x18 to 0x19, must be enough to spoil the derived key.
    otherSalt.salt[7] ^= 0x01;
    // The plain text ends in one padding byte 0x01; flipping the matching
    // bit of the block before turns it into 0x00, which no padding allows.
    Bytes badPadding = cipher;
    // Index size - 17 is the last byte of the block before the final one; in a 48-byte cipher that
    // is byte 31.
    badPadding[cipher.size() - 17] ^= 0x01;

    struct Case
    {
        const char* name;
        Bytes input;
        ContentKeySettings settings;
        std::string message;
    };
    // A wrong key leaves garbage that could by chance end in valid padding. The fixed fixture and
    // settings make the outcome the same on each run, so check these rows again if either changes.
    const std::vector<Case> cases{
        {"other pass phrase", cipher, otherPhrase, BadPadding},
        {"other salt", cipher, otherSalt, BadPadding},
        {"bad padding", badPadding, TestSettings(), BadPadding},
        {"empty", {}, TestSettings(), NotBlocks},
        {"one byte short", Bytes(cipher.begin(), cipher.end() - 1), TestSettings(), NotBlocks},
        {"one byte over", Join({cipher, {0x00}}), TestSettings(), NotBlocks},
        {"fifteen bytes", Bytes(15, 0xAB), TestSettings(), NotBlocks},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecryptFailure(c.input, c.settings), c.message);
    }
}

} // namespace
