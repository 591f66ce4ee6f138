#pragma once
// Mixer: sums the playing voices into interleaved float frames.
//
// Two threads meet here, and neither ever waits for the other:
// - The main thread (through AudioDevice) pushes VoiceCommands into a
//   single-producer, single-consumer ring and reads each voice's published
//   VoiceStatus.
// - The audio thread calls Mix for each block the output wants. Mix first
//   applies every queued command, then renders, then publishes the statuses.
//   It never allocates, frees or locks: clip samples arrive as raw pointers
//   whose blocks the main thread keeps alive (AudioDevice), and a finished
//   voice only lets go of its pointer.
//
// The clock is the count of frames mixed so far. A start names the clock
// frame it begins on, so a scheduled start lands on that exact frame
// whatever the block size; a start for "now" begins on the first frame of
// the next block. A voice whose clip rate differs from the output's, or whose
// pitch is not 1, is resampled by linear interpolation (pitch 2 plays an
// octave up in half the time). Mono clips feed every output channel; a clip
// with more channels than the output folds them in turn.
//
// Cost. Mixing is the voices' loops and nothing else. Commands land between
// blocks, so a voice's volume, pitch, loop and pause hold for the whole
// block; each block splits into runs that end before the clip's last frame,
// mixed by one loop without tests, and the frames at the last frame, where
// the voice ends or wraps. A run at pitch 1 and the output's rate from a
// whole frame adds the clip's samples without interpolating.
#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <span>

namespace Platform
{

enum class VoiceState : int
{
    Idle,
    // Started, waiting for its start frame.
    Scheduled,
    Playing,
    Paused,
};

struct VoiceCommand
{
    enum class Kind : std::uint8_t
    {
        Start,
        Stop,
        Pause,
        Resume,
        Volume,
        Pitch,
        Loop,
        Seek,
    };

    static constexpr std::int64_t Now = -1;
    static constexpr std::int64_t Never = std::numeric_limits<std::int64_t>::max();

    Kind kind = Kind::Stop;
    int voice = 0;
    // Set by the device: increases with every command sent.
    std::uint64_t serial = 0;
    // Start: the clip's interleaved samples, frames, channels and rate.
    const float* samples = nullptr;
    std::int64_t frames = 0;
    int channels = 1;
    int rate = 1;
    // Start: the clock frame to begin on (Now, or Never for a start that
    // never comes).
    std::int64_t startFrame = Now;
    // Start and Seek: the clip frame to play from.
    double position = 0.0;
    // Volume, Pitch; and the Start's volume and pitch.
    float volume = 1.0f;
    float pitch = 1.0f;
    // Start and Loop.
    bool loop = false;
};

struct VoiceStatus
{
    // The serial of the last command the audio thread applied to the voice.
    std::uint64_t serial = 0;
    // The serial of the Start whose samples the voice still reads; 0 when it
    // reads none.
    std::uint64_t dataSerial = 0;
    VoiceState state = VoiceState::Idle;
    // The clip frame the voice has reached.
    double position = 0.0;
};

class Mixer
{
public:
    static constexpr int MaxVoices = 128;
    static constexpr int CommandCapacity = 4096;

    Mixer(int sampleRate, int channels);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int sampleRate() const { return rate; }
    int channels() const { return outputChannels; }

    // Main thread. False when the ring is full (the command is dropped).
    bool Push(const VoiceCommand& command);
    VoiceStatus Status(int voice) const;
    // Frames mixed so far: the audio clock.
    std::int64_t framesMixed() const { return clock.load(std::memory_order_acquire); }

    // Audio thread: fills out (a whole number of frames) with the mix and
    // moves the clock on by its frames.
    void Mix(std::span<float> out);

private:
    struct Voice
    {
        const float* samples = nullptr;
        std::int64_t frames = 0;
        int channels = 1;
        double step = 1.0;
        double rateRatio = 1.0;
        double position = 0.0;
        float volume = 1.0f;
        bool loop = false;
        VoiceState state = VoiceState::Idle;
        std::int64_t startFrame = 0;
        std::uint64_t serial = 0;
        std::uint64_t dataSerial = 0;
    };

    // The audio thread must never take a hidden lock to publish.
    static_assert(std::atomic<double>::is_always_lock_free &&
                  std::atomic<std::uint64_t>::is_always_lock_free);

    struct Published
    {
        std::atomic<std::uint64_t> serial{0};
        std::atomic<std::uint64_t> dataSerial{0};
        std::atomic<int> state{0};
        std::atomic<double> position{0.0};
    };

    void Apply(const VoiceCommand& command);
    void Render(Voice& voice, std::span<float> out, std::int64_t blockStart, std::int64_t frames);
    static void Release(Voice& voice);

    const int rate;
    const int outputChannels;
    std::array<Voice, MaxVoices> voices{};
    std::array<Published, MaxVoices> published{};
    std::array<VoiceCommand, CommandCapacity> ring{};
    std::atomic<std::uint32_t> head{0};
    std::atomic<std::uint32_t> tail{0};
    std::atomic<std::int64_t> clock{0};
};

} // namespace Platform
