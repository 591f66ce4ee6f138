#pragma once
// Decryption of the publisher's ".bin" note content back into MIDI bytes.
//
// password = SHA-256 of the UTF-8 pass phrase; 48 bytes of PBKDF2 with
// HMAC-SHA1, the 8-byte salt and 1000 iterations give the AES-256 key (the
// first 32) and the CBC initialisation vector (the next 16); PKCS7 padding is
// removed. Nothing is kept between calls, and no key material is logged.
#include "music/zorvane/GlobalKey.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace Zorvane::Content
{

// Input that is not whole 16-byte blocks, bad padding (a wrong pass phrase
// or salt, or a damaged file) or a failure inside the crypto library.
class CryptoError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class CryptoHelper
{
public:
    // Decrypts with the deployment's key settings.
    static std::vector<std::uint8_t> DeCryptContentFile(std::span<const std::uint8_t> bytesToBeDecrypted);
    static std::vector<std::uint8_t> DeCryptContentFile(std::span<const std::uint8_t> bytesToBeDecrypted,
                                                        const ContentKeySettings& settings);

    // Decrypts with a given 32-byte password and the deployment's salt.
    static std::vector<std::uint8_t> AES_Decrypt(std::span<const std::uint8_t> bytesToBeDecrypted,
                                                 std::span<const std::uint8_t> passwordBytes);
    static std::vector<std::uint8_t> AES_Decrypt(std::span<const std::uint8_t> bytesToBeDecrypted,
                                                 std::span<const std::uint8_t> passwordBytes,
                                                 std::span<const std::uint8_t> salt);
};

} // namespace Zorvane::Content
