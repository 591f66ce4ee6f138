/*
 * Decrypts note content in three stages: the pass phrase is hashed, the digest is stretched into a
 * key and an IV, and the cipher then runs over the whole input at once. The shorter overloads only
 * fill in settings from GlobalKey and forward, so the work ends up in the AES_Decrypt that takes a
 * salt. A failed step goes through Fail and leaves as a CryptoError, while unusable settings
 * surface as SettingsError before any decryption starts.
 */
#include "music/zorvane/CryptoHelper.h"

#include <array>
#include <climits>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

namespace Zorvane::Content
{

namespace
{

// Must equal the count used at encryption; another value derives another key and existing content
// no longer decrypts.
constexpr int Iterations = 1000;
constexpr std::size_t KeySize = 32;
constexpr std::size_t IvSize = 16;
constexpr std::size_t BlockSize = 16;

// Clearing the queue also drops the library's own reason, so the message is all a caller learns.
[[noreturn]] void Fail(const char* message)
{
    // Leave no stale entries in the library's error queue for later callers.
    ERR_clear_error();
    throw CryptoError(message);
}

// Wipes the derived key and IV when decryption ends, however it ends.
struct KeyMaterial
{
    std::array<unsigned char, KeySize + IvSize> bytes{};
    ~KeyMaterial() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// Lets unique_ptr free the context on the throwing paths too.
struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

} // namespace

std::vector<std::uint8_t> CryptoHelper::DeCryptContentFile(std::span<const std::uint8_t> bytesToBeDecrypted)
{
    return DeCryptContentFile(bytesToBeDecrypted, GlobalKey::GetSettings());
}

std::vector<std::uint8_t> CryptoHelper::DeCryptContentFile(std::span<const std::uint8_t> bytesToBeDecrypted,
                                                           const ContentKeySettings& settings)
{
    // 32 bytes is exactly the SHA-256 digest size, so the reported length needs no further use.
    std::array<std::uint8_t, 32> password{};
    unsigned int passwordLength = 0;
    if (EVP_Digest(settings.passPhrase.data(), settings.passPhrase.size(), password.data(), &passwordLength,
                   EVP_sha256(), nullptr) != 1)
    {
        Fail("Content pass phrase could not be hashed");
    }
    auto plain = AES_Decrypt(bytesToBeDecrypted, password, settings.salt);
    OPENSSL_cleanse(password.data(), password.size());
    return plain;
}

std::vector<std::uint8_t> CryptoHelper::AES_Decrypt(std::span<const std::uint8_t> bytesToBeDecrypted,
                                                    std::span<const std::uint8_t> passwordBytes)
{
    return AES_Decrypt(bytesToBeDecrypted, passwordBytes, GlobalKey::GetSettings().salt);
}

std::vector<std::uint8_t> CryptoHelper::AES_Decrypt(std::span<const std::uint8_t> bytesToBeDecrypted,
                                                    std::span<const std::uint8_t> passwordBytes,
                                                    std::span<const std::uint8_t> salt)
{
    // Padding adds at least one byte, so even empty content encrypts to one block: 16 and 32 bytes
    // pass, 0 and 20 are refused.
    if (bytesToBeDecrypted.empty() || bytesToBeDecrypted.size() % BlockSize != 0)
    {
        Fail("Encrypted content is not one or more whole 16-byte blocks");
    }
    // OpenSSL takes these lengths as int; the check keeps the casts below from changing a value.
    if (bytesToBeDecrypted.size() > static_cast<std::size_t>(INT_MAX) || passwordBytes.size() > INT_MAX ||
        salt.size() > INT_MAX)
    {
        Fail("Encrypted content is too large");
    }

    // One 48-byte derivation: the key is its first 32 bytes, the IV the next 16.
    KeyMaterial material;
    if (PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(passwordBytes.data()),
                          static_cast<int>(passwordBytes.size()), salt.data(), static_cast<int>(salt.size()),
                          Iterations, EVP_sha1(), static_cast<int>(material.bytes.size()),
                          material.bytes.data()) != 1)
    {
        Fail("Content key could not be derived");
    }

    const std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, material.bytes.data(),
                                       material.bytes.data() + KeySize) != 1)
    {
        Fail("Content decryption could not start");
    }

    // The spare block is there because the library may write up to one block more than it is
    // given.
    std::vector<std::uint8_t> plain(bytesToBeDecrypted.size() + BlockSize);
    int written = 0;
    // With padding on, the last block is held back for the final call: 32 bytes in give 16 here.
    if (EVP_DecryptUpdate(context.get(), plain.data(), &written, bytesToBeDecrypted.data(),
                          static_cast<int>(bytesToBeDecrypted.size())) != 1)
    {
        Fail("Content decryption failed");
    }
    int finalWritten = 0;
    // Checks and strips the padding of the held-back block, adding 0 to 15 bytes. On failure the
    // blocks already written are wiped before the throw.
    if (EVP_DecryptFinal_ex(context.get(), plain.data() + written, &finalWritten) != 1)
    {
        OPENSSL_cleanse(plain.data(), plain.size());
        Fail("Encrypted content has bad padding: wrong key settings or a damaged file");
    }
    // Cuts the buffer to the real length: 32 bytes in with 5 bytes of padding leave 16 + 11 = 27.
    plain.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(finalWritten));
    return plain;
}

} // namespace Zorvane::Content
