#include "platform/audio/AudioDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mpg123.h>
#include <sndfile.h>
#include <vector>

namespace Platform
{
namespace
{

using Bytes = std::span<const std::uint8_t>;

AudioDecodeResult Failure(std::string error)
{
    return AudioDecodeResult{nullptr, std::move(error)};
}

AudioDecodeResult Success(std::string name, int channels, int frequency, std::vector<float> data)
{
    // Float formats hold any value; a clip holds full scale at most, and
    // nothing that is not a number for the analysis to choke on.
    for (float& value : data)
    {
        value = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
    }
    return AudioDecodeResult{
        std::make_shared<AudioClip>(std::move(name), channels, frequency, std::move(data)), ""};
}

bool StartsWith(Bytes bytes, std::size_t offset, std::string_view text)
{
    return bytes.size() >= offset + text.size() &&
           std::memcmp(bytes.data() + offset, text.data(), text.size()) == 0;
}

std::uint32_t ReadLittle32(Bytes bytes, std::size_t offset)
{
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

bool IsMpegFrameHeader(Bytes bytes)
{
    if (bytes.size() < 4 || bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0)
    {
        return false;
    }
    const int version = (bytes[1] >> 3) & 0x3;
    const int layer = (bytes[1] >> 1) & 0x3;
    const int bitrate = bytes[2] >> 4;
    const int rate = (bytes[2] >> 2) & 0x3;
    // Each of these values is reserved, so a header using one is not audio.
    return version != 1 && layer != 0 && bitrate != 15 && rate != 3;
}

std::string_view LimitText()
{
    return "audio is longer than 30 minutes of 48 kHz stereo";
}

// libsndfile reads a WAV whose data chunk runs past the end as if the chunk
// ended there, so a cut-off download would decode as a shorter song. Walk the
// chunks to catch that. A data size of 0xFFFFFFFF is the "length unknown"
// mark of streaming writers and is left to libsndfile.
std::string CheckWavComplete(Bytes bytes)
{
    std::size_t offset = 12;
    while (offset + 8 <= bytes.size())
    {
        const std::uint64_t size = ReadLittle32(bytes, offset + 4);
        const std::uint64_t end = offset + 8 + size;
        if (StartsWith(bytes, offset, "data"))
        {
            return size == 0xFFFFFFFFu || end <= bytes.size() ? "" : "truncated WAV data";
        }
        // Chunks are padded to an even length.
        offset = static_cast<std::size_t>(std::min<std::uint64_t>(end + (size & 1u), bytes.size() + 1));
    }
    return "truncated WAV data";
}

// A read-only libsndfile stream over a memory buffer.
struct MemoryStream
{
    Bytes bytes;
    sf_count_t position = 0;

    static sf_count_t Length(void* user) { return static_cast<sf_count_t>(Self(user).bytes.size()); }

    static sf_count_t Seek(sf_count_t offset, int whence, void* user)
    {
        MemoryStream& self = Self(user);
        const sf_count_t size = static_cast<sf_count_t>(self.bytes.size());
        sf_count_t base = 0;
        if (whence == SEEK_CUR)
        {
            base = self.position;
        }
        else if (whence == SEEK_END)
        {
            base = size;
        }
        const sf_count_t target = base + offset;
        if (target < 0)
        {
            return -1;
        }
        self.position = std::min(target, size);
        return self.position;
    }

    static sf_count_t Read(void* destination, sf_count_t count, void* user)
    {
        MemoryStream& self = Self(user);
        const sf_count_t available = static_cast<sf_count_t>(self.bytes.size()) - self.position;
        const sf_count_t taken = std::clamp<sf_count_t>(count, 0, available);
        std::memcpy(destination, self.bytes.data() + self.position, static_cast<std::size_t>(taken));
        self.position += taken;
        return taken;
    }

    static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }

    static sf_count_t Tell(void* user) { return Self(user).position; }

    static MemoryStream& Self(void* user) { return *static_cast<MemoryStream*>(user); }
};

int SndfileContainer(AudioFormat format)
{
    switch (format)
    {
    case AudioFormat::Wav:
        return SF_FORMAT_WAV;
    case AudioFormat::Ogg:
        return SF_FORMAT_OGG;
    case AudioFormat::Flac:
        return SF_FORMAT_FLAC;
    default:
        return 0;
    }
}

AudioDecodeResult DecodeWithSndfile(Bytes bytes, std::string name, AudioFormat format)
{
    if (format == AudioFormat::Wav)
    {
        if (std::string error = CheckWavComplete(bytes); !error.empty())
        {
            return Failure(error);
        }
    }
    const std::string formatName(AudioFormatName(format));
    MemoryStream stream{bytes, 0};
    SF_VIRTUAL_IO io{&MemoryStream::Length, &MemoryStream::Seek, &MemoryStream::Read, &MemoryStream::Write,
                     &MemoryStream::Tell};
    SF_INFO info{};
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open_virtual(&io, SFM_READ, &info, &stream),
                                                     &sf_close);
    if (!file)
    {
        return Failure("unreadable " + formatName +
                       " data (truncated, damaged or not supported): " + sf_strerror(nullptr));
    }
    if ((info.format & SF_FORMAT_TYPEMASK) != SndfileContainer(format))
    {
        return Failure("not " + formatName + " data");
    }
    if (info.channels < 1 || info.samplerate < 1)
    {
        return Failure("bad " + formatName + " header: " + std::to_string(info.channels) + " channels at " +
                       std::to_string(info.samplerate) + " Hz");
    }
    if (info.frames <= 0)
    {
        return Failure("no audio frames in " + formatName + " data");
    }
    // libsndfile reports an unknown length as the largest count: for an Ogg
    // stream that means no page with a position was found behind the headers,
    // so the file was cut or its pages are damaged. Any other count above the
    // bound is a length the file really claims.
    if (info.frames == SF_COUNT_MAX)
    {
        return Failure("truncated or damaged " + formatName + " data: the stream's length cannot be found");
    }
    if (info.frames > AudioDecoder::MaxDecodedValues / info.channels)
    {
        return Failure(std::string(LimitText()));
    }

    // Read in blocks rather than trusting the header with one big allocation.
    constexpr sf_count_t BlockFrames = 16384;
    std::vector<float> block(static_cast<std::size_t>(BlockFrames * info.channels));
    std::vector<float> data;
    sf_count_t framesRead = 0;
    while (framesRead < info.frames)
    {
        const sf_count_t got = sf_readf_float(file.get(), block.data(), BlockFrames);
        if (got <= 0)
        {
            break;
        }
        data.insert(data.end(), block.begin(),
                    block.begin() + static_cast<std::ptrdiff_t>(got * info.channels));
        framesRead += got;
    }
    if (framesRead < info.frames)
    {
        return Failure("truncated or corrupt " + formatName + " data: " + std::to_string(framesRead) +
                       " of " + std::to_string(info.frames) + " frames decoded");
    }
    data.resize(static_cast<std::size_t>(info.frames * info.channels));
    return Success(std::move(name), info.channels, info.samplerate, std::move(data));
}

// Allows every rate and both channel layouts in one sample encoding.
bool AllowEncoding(mpg123_handle* handle, int encoding)
{
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    if (mpg123_format_none(handle) != MPG123_OK)
    {
        return false;
    }
    bool any = false;
    for (std::size_t i = 0; i < count; ++i)
    {
        any = mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, encoding) == MPG123_OK || any;
    }
    return any;
}

void AppendSamples(std::vector<float>& data, const unsigned char* bytes, std::size_t size, int encoding)
{
    if (encoding == MPG123_ENC_FLOAT_32)
    {
        const std::size_t count = size / sizeof(float);
        const std::size_t start = data.size();
        data.resize(start + count);
        std::memcpy(data.data() + start, bytes, count * sizeof(float));
        return;
    }
    for (std::size_t i = 0; i + 1 < size; i += 2)
    {
        std::int16_t value = 0;
        std::memcpy(&value, bytes + i, sizeof(value));
        data.push_back(static_cast<float>(value) / 32768.0f);
    }
}

AudioDecodeResult DecodeWithMpg123(Bytes bytes, std::string name)
{
    // A no-op in current libmpg123, required by older ones; run once.
    static const int initialised = mpg123_init();
    if (initialised != MPG123_OK)
    {
        return Failure("MP3 decoder unavailable");
    }
    int error = MPG123_OK;
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> handle(mpg123_new(nullptr, &error),
                                                                    &mpg123_delete);
    if (!handle)
    {
        return Failure(std::string("MP3 decoder unavailable: ") + mpg123_plain_strerror(error));
    }
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Float output keeps full precision; 16-bit is the fallback every build has.
    if (!AllowEncoding(handle.get(), MPG123_ENC_FLOAT_32) &&
        !AllowEncoding(handle.get(), MPG123_ENC_SIGNED_16))
    {
        return Failure("MP3 decoder has no usable output format");
    }
    if (mpg123_open_feed(handle.get()) != MPG123_OK ||
        mpg123_feed(handle.get(), bytes.data(), bytes.size()) != MPG123_OK)
    {
        return Failure(std::string("MP3 decoder rejected the data: ") + mpg123_strerror(handle.get()));
    }

    std::vector<unsigned char> block(64 * 1024);
    std::vector<float> data;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    while (true)
    {
        std::size_t done = 0;
        const int status = mpg123_read(handle.get(), block.data(), block.size(), &done);
        if (status == MPG123_NEW_FORMAT)
        {
            long newRate = 0;
            int newChannels = 0;
            int newEncoding = 0;
            mpg123_getformat(handle.get(), &newRate, &newChannels, &newEncoding);
            // One clip has one layout; a stream that switches it mid-way is
            // not something the clip could represent.
            if (channels != 0 && (newRate != rate || newChannels != channels || newEncoding != encoding))
            {
                return Failure("MP3 stream changes its format mid-way");
            }
            rate = newRate;
            channels = newChannels;
            encoding = newEncoding;
        }
        if (done > 0)
        {
            AppendSamples(data, block.data(), done, encoding);
            if (static_cast<std::int64_t>(data.size()) > AudioDecoder::MaxDecodedValues)
            {
                return Failure(std::string(LimitText()));
            }
        }
        if (status == MPG123_NEED_MORE || status == MPG123_DONE)
        {
            break;
        }
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT)
        {
            return Failure(std::string("corrupt MP3 data: ") + mpg123_strerror(handle.get()));
        }
    }
    if (channels < 1 || rate < 1 || data.size() < static_cast<std::size_t>(channels))
    {
        return Failure("no audio frames in MP3 data");
    }
    // With a length tag (written by most encoders) a cut-off file is caught
    // here; without one, whatever frames were complete make the clip.
    const off_t expected = mpg123_length(handle.get());
    const std::int64_t frames = static_cast<std::int64_t>(data.size()) / channels;
    if (expected > 0 && frames < static_cast<std::int64_t>(expected))
    {
        return Failure("truncated MP3 data: " + std::to_string(frames) + " of " + std::to_string(expected) +
                       " frames decoded");
    }
    return Success(std::move(name), channels, static_cast<int>(rate), std::move(data));
}

} // namespace

std::string_view AudioFormatName(AudioFormat format)
{
    switch (format)
    {
    case AudioFormat::Wav:
        return "WAV";
    case AudioFormat::Ogg:
        return "Ogg";
    case AudioFormat::Flac:
        return "FLAC";
    case AudioFormat::Mp3:
        return "MP3";
    case AudioFormat::Unknown:
        break;
    }
    return "unknown";
}

AudioFormat AudioDecoder::DetectFormat(Bytes bytes)
{
    if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WAVE"))
    {
        return AudioFormat::Wav;
    }
    if (StartsWith(bytes, 0, "OggS"))
    {
        return AudioFormat::Ogg;
    }
    if (StartsWith(bytes, 0, "fLaC"))
    {
        return AudioFormat::Flac;
    }
    if (StartsWith(bytes, 0, "ID3") || IsMpegFrameHeader(bytes))
    {
        return AudioFormat::Mp3;
    }
    return AudioFormat::Unknown;
}

AudioDecodeResult AudioDecoder::Decode(Bytes bytes, std::string name, AudioFormat format)
{
    if (format == AudioFormat::Unknown)
    {
        format = DetectFormat(bytes);
    }
    switch (format)
    {
    case AudioFormat::Mp3:
        return DecodeWithMpg123(bytes, std::move(name));
    case AudioFormat::Wav:
    case AudioFormat::Ogg:
    case AudioFormat::Flac:
        return DecodeWithSndfile(bytes, std::move(name), format);
    case AudioFormat::Unknown:
        break;
    }
    return Failure(bytes.empty() ? "no audio data" : "unknown audio format");
}

AudioDecodeResult AudioDecoder::DecodeFile(const std::filesystem::path& path, AudioFormat format)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
    {
        return Failure("cannot read " + path.string() + ": " + error.message());
    }
    if (size > MaxFileBytes)
    {
        return Failure("audio file too large: " + path.string());
    }
    std::ifstream input(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!input ||
        !input.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    {
        return Failure("cannot read " + path.string());
    }
    return Decode(bytes, path.stem().string(), format);
}

} // namespace Platform
