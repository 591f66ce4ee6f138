/*
 * Serves interleaved samples from one of two sources: a shared block that is complete from the
 * start, or a stream decoded on demand. The constructor used decides which, and the presence of
 * the streamed state steers the later calls. Both paths accept the same offsets and pad with
 * silence. A stream's first failure is remembered: later reads still succeed but decode nothing
 * more, so callers must ask IsLoaded or StreamError.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace Platform
{
namespace
{

// Runs inside the initialiser lists, so a bad count throws before anything divides by it.
int CheckedChannels(int channels)
{
    if (channels < 1)
    {
        throw std::invalid_argument("AudioClip needs at least one channel");
    }
    return channels;
}

int CheckedFrequency(int frequency)
{
    if (frequency < 1)
    {
        throw std::invalid_argument("AudioClip needs a positive frequency");
    }
    return frequency;
}

// Counts whole frames only: 7 values in 2 channels give 3 frames.
int FrameCount(std::size_t values, int channels)
{
    const std::size_t frames = values / static_cast<std::size_t>(channels);
    if (frames > static_cast<std::size_t>(INT_MAX))
    {
        throw std::length_error("AudioClip has too many samples");
    }
    return static_cast<int>(frames);
}

} // namespace

// Members are initialised in the order the class declares them, so channels and frequency are
// checked before samples and length are computed from them.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> values)
    : name(std::move(name)), channels(CheckedChannels(channels)), frequency(CheckedFrequency(frequency)),
      samples(FrameCount(values.size(), channels)),
      length(static_cast<float>(static_cast<double>(samples) / static_cast<double>(frequency))), data()
{
    // Drops the partial frame: 7 stereo values become 3 * 2 = 6, which GetData relies on for its
    // bounds.
    values.resize(static_cast<std::size_t>(samples) * static_cast<std::size_t>(this->channels));
    data = std::make_shared<const std::vector<float>>(std::move(values));
}

// The stream and the last range handed out, [windowStart, windowStart +
// window frames): the analysis's blocks overlap by part of a frame, which
// comes from here rather than from decoding again.
struct AudioClip::Streamed
{
    std::unique_ptr<AudioClipStream> stream;
    std::vector<float> window;
    std::int64_t windowStart = 0;
    // The frame the stream reads next.
    std::int64_t next = 0;
    // The first failure. Once set, it stops further decoding and makes IsLoaded false.
    std::string error;
};

// A negative frame count is taken as 0.
AudioClip::AudioClip(std::string name, int channels, int frequency, int frames,
                     std::unique_ptr<AudioClipStream> stream)
    : name(std::move(name)), channels(CheckedChannels(channels)), frequency(CheckedFrequency(frequency)),
      samples(std::max(frames, 0)),
      length(static_cast<float>(static_cast<double>(samples) / static_cast<double>(frequency))), data(),
      streamed(std::make_unique<Streamed>())
{
    if (!stream)
    {
        throw std::invalid_argument("AudioClip needs a stream");
    }
    streamed->stream = std::move(stream);
}

// Defined here because destroying the unique_ptr needs the complete Streamed type, which the
// header only declares.
AudioClip::~AudioClip() = default;

// Fills the buffer in three parts: frames kept from the last call, newly decoded frames, then
// zeros. With frames 0 to 1023 kept, a request for 1024 frames at 512 copies 512, then decodes 512
// from frame 1024 without a seek.
bool AudioClip::GetStreamedData(std::span<float> buffer, int offsetSamples) const
{
    Streamed& state = *streamed;
    if (!state.stream || offsetSamples < 0 || offsetSamples > samples)
    {
        return false;
    }
    const auto c = static_cast<std::size_t>(channels);
    const std::int64_t offset = offsetSamples;
    const std::int64_t wanted = static_cast<std::int64_t>(buffer.size() / c);
    const std::int64_t windowFrames = static_cast<std::int64_t>(state.window.size() / c);
    std::int64_t done = 0;
    // The part already handed out last time.
    if (offset >= state.windowStart && offset < state.windowStart + windowFrames)
    {
        done = std::min(wanted, state.windowStart + windowFrames - offset);
        const auto from =
            static_cast<std::ptrdiff_t>(static_cast<std::size_t>(offset - state.windowStart) * c);
        std::copy_n(state.window.begin() + from, static_cast<std::size_t>(done) * c, buffer.begin());
    }
    const std::int64_t resume = offset + done;
    // Stops at the clip's end: with 1000 samples, resuming at 900 with 512 frames still wanted
    // decodes 100.
    const std::int64_t toDecode = std::clamp<std::int64_t>(samples - resume, 0, wanted - done);
    if (toDecode > 0 && state.error.empty())
    {
        // Seeks only when the read does not continue where the last one stopped.
        if (resume != state.next && !state.stream->Seek(resume))
        {
            state.error = "the stream cannot seek to frame " + std::to_string(resume);
        }
        else
        {
            const std::span<float> target =
                buffer.subspan(static_cast<std::size_t>(done) * c, static_cast<std::size_t>(toDecode) * c);
            const std::int64_t got = std::max<std::int64_t>(0, state.stream->Read(target));
            state.next = resume + got;
            // The request never passes the clip's end, so a short read counts as a failure, even
            // when the stream itself gives no reason.
            if (got < toDecode)
            {
                state.error = state.stream->error();
                if (state.error.empty())
                {
                    state.error = "the stream ended at frame " + std::to_string(state.next) + " of " +
                                  std::to_string(samples);
                }
            }
            done += got;
        }
    }
    // Past the clip's end, or past a failed stream: silence.
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(done) * c), buffer.end(),
              0.0f);
    // Leaves out the padding past the clip's end, so the kept range never reaches beyond samples.
    const std::int64_t kept = std::min(wanted, samples - offset);
    state.window.assign(buffer.begin(),
                        buffer.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(kept) * c));
    state.windowStart = offset;
    return true;
}

bool AudioClip::GetData(std::span<float> buffer, int offsetSamples) const
{
    if (streamed)
    {
        return GetStreamedData(buffer, offsetSamples);
    }
    // An offset equal to samples is valid and yields only zeros.
    if (!data || offsetSamples < 0 || offsetSamples > samples)
    {
        return false;
    }
    const std::size_t start = static_cast<std::size_t>(offsetSamples) * static_cast<std::size_t>(channels);
    // Cannot underflow, since the offset is at most samples and the block holds samples * channels
    // values.
    const std::size_t count = std::min(buffer.size(), data->size() - start);
    std::copy_n(data->begin() + static_cast<std::ptrdiff_t>(start), count, buffer.begin());
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(count), buffer.end(), 0.0f);
    return true;
}

void AudioClip::UnloadAudioData()
{
    // The memory goes with the last holder: this clip, or a voice still
    // playing it.
    data.reset();
    // The streamed state itself stays, so GetData still takes the streamed path and returns false
    // there, and StreamError keeps its text.
    if (streamed)
    {
        streamed->stream.reset();
        streamed->window = {};
    }
}

bool AudioClip::IsLoaded() const
{
    return streamed ? streamed->stream != nullptr && streamed->error.empty() : data != nullptr;
}

std::string AudioClip::StreamError() const
{
    return streamed ? streamed->error : std::string();
}

} // namespace Platform
