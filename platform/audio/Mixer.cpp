#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Platform
{
namespace
{

// Adds a voice's frames to the output. The run functions below are only
// called on runs in which every clip frame read and the one after it lie
// inside the clip, so their loops have no test on the clip's end, loop or
// state, and the compiler vectorises them (checked with -fopt-info-vec).

// Pitch 1 at the output's rate from a whole frame: the clip's frames are
// added as they are, no interpolation.
template <int ClipChannels, int OutChannels>
void AddUnitRun(const float* __restrict source, float* __restrict target, std::int64_t frames, float volume)
{
    if constexpr (ClipChannels == OutChannels)
    {
        // Same layout: one flat loop over the interleaved values.
        for (std::int64_t i = 0; i < frames * OutChannels; ++i)
        {
            target[i] += source[i] * volume;
        }
    }
    else
    {
        for (std::int64_t i = 0; i < frames; ++i)
        {
            const float* from = source + i * ClipChannels;
            float* to = target + i * OutChannels;
            if constexpr (ClipChannels == 1)
            {
                const float value = from[0] * volume;
                for (int c = 0; c < OutChannels; ++c)
                {
                    to[c] += value;
                }
            }
            else
            {
                // Stereo folded onto mono.
                to[0] += (from[0] + from[1]) * volume;
            }
        }
    }
}

// Linear interpolation between frame floor(p) and the next, p = position +
// i x step. Within a run p is carried in 32.32 fixed point: the whole frame
// and the fraction come out of one integer without float conversions of the
// position, and a run (at most one block) drifts by less than a millionth
// of a frame; the double position is set again after each run.
template <int ClipChannels, int OutChannels>
void AddResampledRun(const float* __restrict samples, float* __restrict target, std::int64_t frames,
                     double position, double step, float volume)
{
    constexpr double One = 4294967296.0;
    constexpr float FractionScale = 1.0f / 4294967296.0f;
    std::uint64_t at = static_cast<std::uint64_t>(position * One);
    const std::uint64_t advance = static_cast<std::uint64_t>(step * One);
    for (std::int64_t i = 0; i < frames; ++i, at += advance)
    {
        const float fraction = static_cast<float>(at & 0xFFFFFFFFu) * FractionScale;
        const float* now = samples + (at >> 32) * ClipChannels;
        const float* next = now + ClipChannels;
        float* to = target + i * OutChannels;
        if constexpr (ClipChannels == OutChannels)
        {
            for (int c = 0; c < OutChannels; ++c)
            {
                to[c] += (now[c] + (next[c] - now[c]) * fraction) * volume;
            }
        }
        else if constexpr (ClipChannels == 1)
        {
            const float value = (now[0] + (next[0] - now[0]) * fraction) * volume;
            for (int c = 0; c < OutChannels; ++c)
            {
                to[c] += value;
            }
        }
        else
        {
            to[0] += ((now[0] + (next[0] - now[0]) * fraction) + (now[1] + (next[1] - now[1]) * fraction)) *
                     volume;
        }
    }
}

// Any other layout: fewer clip channels repeat in turn (a mono clip feeds
// all), more fold onto the output's in turn. next is null for silence after
// the clip's last frame.
void AddFrameAnyLayout(const float* now, const float* next, float fraction, std::size_t clipChannels,
                       std::size_t outChannels, float volume, float* target)
{
    const auto sampleAt = [&](std::size_t source)
    {
        const float a = now[source];
        const float b = next != nullptr ? next[source] : 0.0f;
        return a + (b - a) * fraction;
    };
    for (std::size_t c = 0, repeated = 0; c < outChannels; ++c)
    {
        float sum = 0.0f;
        if (clipChannels <= outChannels)
        {
            sum = sampleAt(repeated);
            repeated = repeated + 1 == clipChannels ? 0 : repeated + 1;
        }
        else
        {
            for (std::size_t source = c; source < clipChannels; source += outChannels)
            {
                sum += sampleAt(source);
            }
        }
        target[c] += sum * volume;
    }
}

template <int ClipChannels, int OutChannels>
void AddRunOf(const float* samples, float* target, std::int64_t frames, double position, double step,
              float volume)
{
    const std::int64_t index = static_cast<std::int64_t>(position);
    if (step == 1.0 && static_cast<double>(index) == position)
    {
        AddUnitRun<ClipChannels, OutChannels>(samples + index * ClipChannels, target, frames, volume);
    }
    else
    {
        AddResampledRun<ClipChannels, OutChannels>(samples, target, frames, position, step, volume);
    }
}

void AddRunAnyLayout(const float* samples, float* target, std::int64_t frames, double position, double step,
                     float volume, std::size_t clipChannels, std::size_t outChannels)
{
    for (std::int64_t i = 0; i < frames; ++i)
    {
        const double at = position + static_cast<double>(i) * step;
        const std::int64_t index = static_cast<std::int64_t>(at);
        const float* now = samples + static_cast<std::size_t>(index) * clipChannels;
        AddFrameAnyLayout(now, now + clipChannels, static_cast<float>(at - static_cast<double>(index)),
                          clipChannels, outChannels, volume,
                          target + static_cast<std::size_t>(i) * outChannels);
    }
}

// The output frames, at most limit, that read frames strictly before last:
// those with position + i x step < last.
std::int64_t InnerRun(double position, double step, double last, std::int64_t limit)
{
    if (!(position < last))
    {
        return 0;
    }
    if (step <= 0.0)
    {
        return limit;
    }
    const double reach = std::ceil((last - position) / step);
    std::int64_t run = reach < static_cast<double>(limit) ? static_cast<std::int64_t>(reach) : limit;
    // The division may round up by one; the frame it would add belongs to
    // the per-frame path.
    while (run > 0 && !(position + static_cast<double>(run - 1) * step < last))
    {
        --run;
    }
    return run;
}

} // namespace

Mixer::Mixer(int sampleRate, int channels) : rate(sampleRate), outputChannels(channels)
{
    if (sampleRate < 1 || channels < 1)
    {
        throw std::invalid_argument("Mixer needs a positive rate and at least one channel");
    }
}

bool Mixer::Push(const VoiceCommand& command)
{
    if (command.voice < 0 || command.voice >= MaxVoices)
    {
        return false;
    }
    const std::uint32_t write = head.load(std::memory_order_relaxed);
    const std::uint32_t read = tail.load(std::memory_order_acquire);
    if (write - read >= static_cast<std::uint32_t>(CommandCapacity))
    {
        return false;
    }
    ring[write % CommandCapacity] = command;
    head.store(write + 1, std::memory_order_release);
    return true;
}

VoiceStatus Mixer::Status(int voice) const
{
    if (voice < 0 || voice >= MaxVoices)
    {
        return {};
    }
    const Published& entry = published[static_cast<std::size_t>(voice)];
    VoiceStatus status;
    status.serial = entry.serial.load(std::memory_order_acquire);
    status.dataSerial = entry.dataSerial.load(std::memory_order_acquire);
    status.state = static_cast<VoiceState>(entry.state.load(std::memory_order_acquire));
    status.position = entry.position.load(std::memory_order_acquire);
    return status;
}

void Mixer::Release(Voice& voice)
{
    voice.state = VoiceState::Idle;
    voice.samples = nullptr;
    voice.dataSerial = 0;
    voice.position = 0.0;
}

void Mixer::Apply(const VoiceCommand& command)
{
    Voice& voice = voices[static_cast<std::size_t>(command.voice)];
    voice.serial = command.serial;
    switch (command.kind)
    {
    case VoiceCommand::Kind::Start:
        if (command.samples == nullptr || command.frames <= 0 || command.channels < 1 || command.rate < 1)
        {
            Release(voice);
            break;
        }
        voice.samples = command.samples;
        voice.frames = command.frames;
        voice.channels = command.channels;
        voice.rateRatio = static_cast<double>(command.rate) / static_cast<double>(rate);
        voice.step = voice.rateRatio * std::max(0.0, static_cast<double>(command.pitch));
        voice.position = std::clamp(command.position, 0.0, static_cast<double>(command.frames));
        voice.volume = command.volume;
        voice.loop = command.loop;
        voice.dataSerial = command.serial;
        voice.startFrame = command.startFrame == VoiceCommand::Now ? clock.load(std::memory_order_relaxed)
                                                                   : command.startFrame;
        voice.state = VoiceState::Scheduled;
        break;
    case VoiceCommand::Kind::Stop:
        Release(voice);
        break;
    case VoiceCommand::Kind::Pause:
        if (voice.state == VoiceState::Playing || voice.state == VoiceState::Scheduled)
        {
            voice.state = VoiceState::Paused;
        }
        break;
    case VoiceCommand::Kind::Resume:
        if (voice.state == VoiceState::Paused)
        {
            voice.state = VoiceState::Playing;
        }
        break;
    case VoiceCommand::Kind::Volume:
        voice.volume = command.volume;
        break;
    case VoiceCommand::Kind::Pitch:
        voice.step = voice.rateRatio * std::max(0.0, static_cast<double>(command.pitch));
        break;
    case VoiceCommand::Kind::Loop:
        voice.loop = command.loop;
        break;
    case VoiceCommand::Kind::Seek:
        if (voice.state != VoiceState::Idle)
        {
            voice.position = std::clamp(command.position, 0.0, static_cast<double>(voice.frames));
        }
        break;
    }
}

void Mixer::Render(Voice& voice, std::span<float> out, std::int64_t blockStart, std::int64_t frames)
{
    std::int64_t first = 0;
    if (voice.state == VoiceState::Scheduled)
    {
        if (voice.startFrame >= blockStart + frames)
        {
            return;
        }
        first = std::max<std::int64_t>(0, voice.startFrame - blockStart);
        voice.state = VoiceState::Playing;
    }
    if (voice.state != VoiceState::Playing)
    {
        return;
    }
    const std::size_t outChannels = static_cast<std::size_t>(outputChannels);
    const std::size_t clipChannels = static_cast<std::size_t>(voice.channels);
    const double end = static_cast<double>(voice.frames);
    const double last = end - 1.0;
    // The block splits into runs that stay before the clip's last frame,
    // each mixed by one loop, and the single frames at the last frame, where
    // the clip ends or wraps.
    for (std::int64_t i = first; i < frames;)
    {
        if (voice.position >= end)
        {
            if (!voice.loop)
            {
                Release(voice);
                return;
            }
            voice.position = std::fmod(voice.position, end);
        }
        float* target = out.data() + static_cast<std::size_t>(i) * outChannels;
        const std::int64_t run = InnerRun(voice.position, voice.step, last, frames - i);
        if (run > 0)
        {
            const double position = voice.position;
            const double step = voice.step;
            const float volume = voice.volume;
            if (clipChannels == 2 && outChannels == 2)
            {
                AddRunOf<2, 2>(voice.samples, target, run, position, step, volume);
            }
            else if (clipChannels == 1 && outChannels == 2)
            {
                AddRunOf<1, 2>(voice.samples, target, run, position, step, volume);
            }
            else if (clipChannels == 1 && outChannels == 1)
            {
                AddRunOf<1, 1>(voice.samples, target, run, position, step, volume);
            }
            else if (clipChannels == 2 && outChannels == 1)
            {
                AddRunOf<2, 1>(voice.samples, target, run, position, step, volume);
            }
            else
            {
                AddRunAnyLayout(voice.samples, target, run, position, step, volume, clipChannels,
                                outChannels);
            }
            voice.position = position + static_cast<double>(run) * step;
            i += run;
            continue;
        }
        // The clip's last frame: the frame after it is the first again when
        // looping, silence otherwise.
        const std::int64_t index = static_cast<std::int64_t>(voice.position);
        const float* now = voice.samples + static_cast<std::size_t>(index) * clipChannels;
        AddFrameAnyLayout(now, voice.loop ? voice.samples : nullptr,
                          static_cast<float>(voice.position - static_cast<double>(index)), clipChannels,
                          outChannels, voice.volume, target);
        voice.position += voice.step;
        ++i;
    }
}

void Mixer::Mix(std::span<float> out)
{
    const std::uint32_t write = head.load(std::memory_order_acquire);
    std::uint32_t read = tail.load(std::memory_order_relaxed);
    for (; read != write; ++read)
    {
        Apply(ring[read % CommandCapacity]);
    }
    tail.store(read, std::memory_order_release);

    std::fill(out.begin(), out.end(), 0.0f);
    const std::int64_t frames =
        static_cast<std::int64_t>(out.size() / static_cast<std::size_t>(outputChannels));
    const std::int64_t blockStart = clock.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < voices.size(); ++i)
    {
        Voice& voice = voices[i];
        if (voice.state == VoiceState::Scheduled || voice.state == VoiceState::Playing)
        {
            Render(voice, out, blockStart, frames);
        }
        Published& entry = published[i];
        entry.position.store(voice.position, std::memory_order_relaxed);
        entry.state.store(static_cast<int>(voice.state), std::memory_order_relaxed);
        entry.dataSerial.store(voice.dataSerial, std::memory_order_relaxed);
        entry.serial.store(voice.serial, std::memory_order_release);
    }
    clock.store(blockStart + frames, std::memory_order_release);
}

} // namespace Platform
