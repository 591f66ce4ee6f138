#pragma once
// A seekable byte stream, the one kind of stream the MIDI library reads and
// writes, and the in-memory stream that files are parsed from and built in.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Midora
{

class Stream
{
public:
    virtual ~Stream() = default;

    // Copies up to count bytes into buffer and returns how many arrived; fewer
    // than asked only at the end of the stream.
    virtual std::size_t Read(std::uint8_t* buffer, std::size_t count) = 0;
    // Writes every byte or throws.
    virtual void Write(const std::uint8_t* data, std::size_t count) = 0;
    virtual std::int64_t Position() const = 0;
    // Moves to an absolute position; a position before 0 or past the end throws.
    virtual void SetPosition(std::int64_t position) = 0;
    virtual std::int64_t Length() const = 0;

    // Bytes from the position to the end.
    std::int64_t Remaining() const { return Length() - Position(); }
};

// A growable byte array with a position; writes overwrite or extend it.
class MemoryStream final : public Stream
{
public:
    MemoryStream() = default;
    explicit MemoryStream(std::span<const std::uint8_t> bytes);
    explicit MemoryStream(std::vector<std::uint8_t> bytes);

    std::size_t Read(std::uint8_t* buffer, std::size_t count) override;
    void Write(const std::uint8_t* data, std::size_t count) override;
    std::int64_t Position() const override { return static_cast<std::int64_t>(position); }
    void SetPosition(std::int64_t position) override;
    std::int64_t Length() const override { return static_cast<std::int64_t>(bytes.size()); }

    void Reserve(std::size_t capacity) { bytes.reserve(capacity); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes; }
    std::vector<std::uint8_t> ToArray() const { return bytes; }

private:
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
};

} // namespace Midora
