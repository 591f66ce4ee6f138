// Feeds arbitrary text to the reader of the preference store's file. A text
// that is not a JSON object gives nothing; otherwise every value read is one
// the store can hold, and the values write out and read back bit for bit.
#include "platform/core/Log.h"
#include "platform/io/PreferenceFile.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{

using Platform::PreferenceFile::Value;
using Platform::PreferenceFile::Values;

bool Held(const std::string& key, const Value& value)
{
    if (!Platform::PreferenceFile::CanHoldText(key))
    {
        return false;
    }
    if (const auto* number = std::get_if<float>(&value))
    {
        return Platform::PreferenceFile::CanHoldFloat(*number);
    }
    if (const auto* text = std::get_if<std::string>(&value))
    {
        return Platform::PreferenceFile::CanHoldText(*text);
    }
    return true;
}

bool Same(const Value& a, const Value& b)
{
    if (a.index() != b.index())
    {
        return false;
    }
    if (const auto* number = std::get_if<float>(&a))
    {
        // Bit for bit, so that -0 and 0 count as different.
        return std::bit_cast<std::uint32_t>(*number) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Refusals are warnings; the search does not need to print them.
    static const bool quiet = []
    {
        Platform::Log::SetSink([](Platform::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto values = Platform::PreferenceFile::Read(text);
    if (!values)
    {
        return 0;
    }
    for (const auto& [key, value] : *values)
    {
        if (!Held(key, value))
        {
            std::abort();
        }
    }
    const auto again = Platform::PreferenceFile::Read(Platform::PreferenceFile::Write(*values));
    if (!again || again->size() != values->size())
    {
        std::abort();
    }
    for (const auto& [key, value] : *values)
    {
        const auto found = again->find(key);
        if (found == again->end() || !Same(value, found->second))
        {
            std::abort();
        }
    }
    return 0;
}
