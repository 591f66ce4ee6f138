/*
 * Keeps a byte vector and one position that reads and writes share and advance.
 */
#include "music/midora/Stream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace Midora
{

MemoryStream::MemoryStream(std::span<const std::uint8_t> bytes) : bytes(bytes.begin(), bytes.end())
{
}

MemoryStream::MemoryStream(std::vector<std::uint8_t> bytes) : bytes(std::move(bytes))
{
}

std::size_t MemoryStream::Read(std::uint8_t* buffer, std::size_t count)
{
    // The subtraction cannot wrap, because position never exceeds the size.
    const std::size_t available = std::min(count, bytes.size() - position);
    if (available > 0)
    {
        std::memcpy(buffer, bytes.data() + position, available);
    }
    position += available;
    return available;
}

void MemoryStream::Write(const std::uint8_t* data, std::size_t count)
{
    // Grows only by the part past the end: 4 bytes written at position 2 of 3 make 6.
    if (position + count > bytes.size())
    {
        bytes.resize(position + count);
    }
    if (count > 0)
    {
        std::memcpy(bytes.data() + position, data, count);
    }
    position += count;
}

void MemoryStream::SetPosition(std::int64_t newPosition)
{
    // The end itself is allowed; a write there appends.
    if (newPosition < 0 || newPosition > Length())
    {
        throw std::out_of_range("Stream position " + std::to_string(newPosition) + " is outside the stream.");
    }
    position = static_cast<std::size_t>(newPosition);
}

} // namespace Midora
