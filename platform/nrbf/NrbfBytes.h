#pragma once
// Little-endian byte streams of the record format: fixed-size integers and
// floats, and strings prefixed with their UTF-8 byte length in 7-bit groups
// (one byte below 128, two below 16384, up to five).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform::Nrbf
{

class ByteWriter
{
public:
    void U8(std::uint8_t value);
    void I32(std::int32_t value);
    // Writes the low `size` bytes of `value`, least significant first.
    void Raw(std::uint64_t value, std::size_t size);
    void F32(float value);
    void F64(double value);
    void String(std::string_view text);

    const std::vector<std::uint8_t>& Bytes() const { return bytes; }
    std::vector<std::uint8_t> Take() { return std::move(bytes); }

private:
    std::vector<std::uint8_t> bytes;
};

// Reads from untrusted bytes; every read past the end throws Error
// "truncated input at offset N".
class ByteReader
{
public:
    explicit ByteReader(std::span<const std::uint8_t> input) : input(input) {}

    std::uint8_t U8();
    std::int32_t I32();
    // Reads `size` bytes, least significant first.
    std::uint64_t Raw(std::size_t size);
    float F32();
    double F64();
    std::string String();
    // The 7-bit length prefix alone: at most five bytes and below 2^31.
    std::int32_t Length();
    // One UTF-8 encoded character, as its code point.
    std::uint32_t Char();

    std::size_t Offset() const { return offset; }
    std::size_t Remaining() const { return input.size() - offset; }

    // Throws Error with the message and " at offset N" of `at`.
    [[noreturn]] void Fail(const std::string& message, std::size_t at) const;
    [[noreturn]] void Fail(const std::string& message) const { Fail(message, offset); }

private:
    void Need(std::size_t count) const;

    std::span<const std::uint8_t> input;
    std::size_t offset = 0;
};

} // namespace Platform::Nrbf
