// Feeds arbitrary bytes to the audio decoder, the first byte choosing the
// format it is told (Unknown detects it from the content). A result is either
// an error text or a clip that keeps the clip's rules; a crash or a throw is
// a bug.
#include "platform/audio/AudioDecoder.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

// libvorbis does not free its header state when libsndfile gives up on a
// malformed Ogg stream (a few KB per failed open). The leak is the system
// library's, not ours; keep the leak checker quiet about it and nothing else.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:vorbis_info_init\n";
}

namespace
{

using Platform::AudioDecoder;
using Platform::AudioFormat;

constexpr AudioFormat Formats[] = {AudioFormat::Unknown, AudioFormat::Wav, AudioFormat::Ogg,
                                   AudioFormat::Flac, AudioFormat::Mp3};

bool KeepsTheRules(const Platform::AudioClip& clip)
{
    if (clip.channels < 1 || clip.frequency < 1 || clip.samples < 1 ||
        static_cast<std::int64_t>(clip.samples) * clip.channels > AudioDecoder::MaxDecodedValues)
    {
        return false;
    }
    std::vector<float> values(static_cast<std::size_t>(clip.samples) *
                              static_cast<std::size_t>(clip.channels));
    if (!clip.GetData(values, 0))
    {
        return false;
    }
    for (const float value : values)
    {
        if (!(value >= -1.0f && value <= 1.0f))
        {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    const AudioFormat format = Formats[data[0] % std::size(Formats)];
    const auto decoded =
        AudioDecoder::Decode(std::span<const std::uint8_t>(data + 1, size - 1), "fuzz", format);
    if (decoded.Ok() == !decoded.error.empty())
    {
        std::abort();
    }
    if (decoded.Ok() && !KeepsTheRules(*decoded.clip))
    {
        std::abort();
    }
    return 0;
}
