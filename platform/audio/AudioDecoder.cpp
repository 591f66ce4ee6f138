/*
 * Turns the bytes of an audio file into an AudioClip, or into a result with a null clip and an
 * error text. The format is given or detected from the leading bytes; WAV, Ogg and FLAC go through
 * libsndfile by way of MemoryStream, MP3 through libmpg123. Decode and DecodeFile produce all
 * samples at once, while StreamFile gives the clip a stream that owns the file's bytes and decodes
 * on request. Both libsndfile routes open through OpenSndfile and so share its checks, and samples
 * from every route pass through Sanitise.
 */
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

// Float formats hold any value; a clip holds full scale at most, and
// nothing that is not a number for the analysis to choke on.
void Sanitise(std::span<float> values)
{
    // NaN needs its own test because clamp would return it unchanged; infinities become -1 or 1.
    for (float& value : values)
    {
        value = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
    }
}

// Sanitises before the clip is built, since the clip keeps its samples in a const block.
AudioDecodeResult Success(std::string name, int channels, int frequency, std::vector<float> data)
{
    Sanitise(data);
    return AudioDecodeResult{
        std::make_shared<AudioClip>(std::move(name), channels, frequency, std::move(data)), ""};
}

// The length test comes first so that memcmp never reads past the end; "WAVE" at offset 8 needs 12
// bytes.
bool StartsWith(Bytes bytes, std::size_t offset, std::string_view text)
{
    return bytes.size() >= offset + text.size() &&
           std::memcmp(bytes.data() + offset, text.data(), text.size()) == 0;
}

// The caller must make sure that four bytes exist at offset. The bytes 10 02 00 00 (hex) give 16 +
// 2 * 256 = 528. Widening before the shift keeps a high top byte out of a sign bit.
std::uint32_t ReadLittle32(Bytes bytes, std::size_t offset)
{
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// Needs the 11 sync bits set and no reserved field. FF FB 90 passes: version 3, layer 1, bitrate
// 9, rate 0.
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

// Shared by both decoders for a breach of MaxDecodedValues. The limit is spelled out in words, so
// text and constant have to change together.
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
    // Skips "RIFF", the file size and "WAVE", 12 bytes in all, to reach the first chunk.
    std::size_t offset = 12;
    while (offset + 8 <= bytes.size())
    {
        const std::uint64_t size = ReadLittle32(bytes, offset + 4);
        // Summed in 64 bits so that a huge claimed size does not wrap. A 5-byte chunk at 12 ends
        // at 25, and its padding puts the next at 26. An end beyond the buffer becomes size + 1
        // below, which stops the loop.
        const std::uint64_t end = offset + 8 + size;
        if (StartsWith(bytes, offset, "data"))
        {
            return size == 0xFFFFFFFFu || end <= bytes.size() ? "" : "truncated WAV data";
        }
        // Chunks are padded to an even length.
        offset = static_cast<std::size_t>(std::min<std::uint64_t>(end + (size & 1u), bytes.size() + 1));
    }
    // Reached when the chunks run out before a data chunk was found.
    return "truncated WAV data";
}

// A read-only libsndfile stream over a memory buffer.
struct MemoryStream
{
    // Only a view: the buffer belongs to the caller and must outlive the stream.
    Bytes bytes;
    sf_count_t position = 0;

    static sf_count_t Length(void* user) { return static_cast<sf_count_t>(Self(user).bytes.size()); }

    // A target past the end stops at the end; one before the start returns -1 and leaves the
    // position alone. With 100 bytes, SEEK_END and -10 lead to 90.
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
        // Never negative, because Seek and Read both keep the position within the buffer.
        const sf_count_t available = static_cast<sf_count_t>(self.bytes.size()) - self.position;
        const sf_count_t taken = std::clamp<sf_count_t>(count, 0, available);
        std::memcpy(destination, self.bytes.data() + self.position, static_cast<std::size_t>(taken));
        self.position += taken;
        return taken;
    }

    // The stream is opened for reading only; this fills the write slot of the callback table.
    static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }

    static sf_count_t Tell(void* user) { return Self(user).position; }

    static MemoryStream& Self(void* user) { return *static_cast<MemoryStream*>(user); }
};

// Maps to libsndfile's container codes; 0 stands for a format that does not go through libsndfile.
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

using SndfileHandle = std::unique_ptr<SNDFILE, int (*)(SNDFILE*)>;

// Opens bytes with libsndfile through stream (which must outlive the
// handle) and checks what the header says; error is set on failure.
SndfileHandle OpenSndfile(Bytes bytes, AudioFormat format, MemoryStream& stream, SF_INFO& info,
                          std::string& error)
{
    // Returned on each failure. It holds null, so sf_close is not called for it.
    SndfileHandle none(nullptr, &sf_close);
    if (format == AudioFormat::Wav)
    {
        if (error = CheckWavComplete(bytes); !error.empty())
        {
            return none;
        }
    }
    const std::string formatName(AudioFormatName(format));
    // Filled in place because libsndfile keeps the address of this object and passes it to every
    // callback.
    stream = MemoryStream{bytes, 0};
    // One table can serve all open files: it holds only function pointers, and the state travels
    // through the user pointer.
    static SF_VIRTUAL_IO io{&MemoryStream::Length, &MemoryStream::Seek, &MemoryStream::Read,
                            &MemoryStream::Write, &MemoryStream::Tell};
    info = SF_INFO{};
    SndfileHandle file(sf_open_virtual(&io, SFM_READ, &info, &stream), &sf_close);
    if (!file)
    {
        // Without a handle, sf_strerror(nullptr) is the way to ask why the open failed.
        error = "unreadable " + formatName +
                " data (truncated, damaged or not supported): " + sf_strerror(nullptr);
        return none;
    }
    // libsndfile detects the container itself, so data of another kind than the requested format
    // can open and has to be turned away here.
    if ((info.format & SF_FORMAT_TYPEMASK) != SndfileContainer(format))
    {
        error = "not " + formatName + " data";
        return none;
    }
    if (info.channels < 1 || info.samplerate < 1)
    {
        error = "bad " + formatName + " header: " + std::to_string(info.channels) + " channels at " +
                std::to_string(info.samplerate) + " Hz";
        return none;
    }
    if (info.frames <= 0)
    {
        error = "no audio frames in " + formatName + " data";
        return none;
    }
    // libsndfile reports an unknown length as the largest count: for an Ogg
    // stream that means no page with a position was found behind the headers,
    // so the file was cut or its pages are damaged. Any other count above the
    // bound is a length the file really claims.
    if (info.frames == SF_COUNT_MAX)
    {
        error = "truncated or damaged " + formatName + " data: the stream's length cannot be found";
        return none;
    }
    // Dividing the limit avoids overflow in frames * channels; channels is at least 1 by now.
    if (info.frames > AudioDecoder::MaxDecodedValues / info.channels)
    {
        error = std::string(LimitText());
        return none;
    }
    return file;
}

std::string ShortReadText(AudioFormat format, std::int64_t framesRead, std::int64_t frames)
{
    return "truncated or corrupt " + std::string(AudioFormatName(format)) +
           " data: " + std::to_string(framesRead) + " of " + std::to_string(frames) + " frames decoded";
}

// Decodes the whole file. A read that ends before the header's frame count is an error, not a
// shorter clip.
AudioDecodeResult DecodeWithSndfile(Bytes bytes, std::string name, AudioFormat format)
{
    // Declared before the handle and so destroyed after it, since closing may still use the
    // stream.
    MemoryStream stream;
    SF_INFO info{};
    std::string error;
    const SndfileHandle file = OpenSndfile(bytes, format, stream, info, error);
    if (!file)
    {
        return Failure(error);
    }

    // Read in blocks rather than trusting the header with one big allocation.
    constexpr sf_count_t BlockFrames = 16384;
    std::vector<float> block(static_cast<std::size_t>(BlockFrames * info.channels));
    std::vector<float> data;
    sf_count_t framesRead = 0;
    while (framesRead < info.frames)
    {
        // Counts are in frames, so they are multiplied by the channels wherever values are meant.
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
        return Failure(ShortReadText(format, framesRead, info.frames));
    }
    // Trims to the header's count in case the last block delivered more.
    data.resize(static_cast<std::size_t>(info.frames * info.channels));
    return Success(std::move(name), info.channels, info.samplerate, std::move(data));
}

// A streamed clip's decoder: the file's bytes (compressed, for Ogg and FLAC)
// stay in memory, the samples are decoded block by block as they are read.
class SndfileClipStream : public AudioClipStream
{
public:
    // Takes the bytes over because the open file keeps reading from them. Open must succeed before
    // Read or Seek, as there is no file handle until then.
    SndfileClipStream(std::vector<std::uint8_t> fileBytes, AudioFormat format)
        : bytes(std::move(fileBytes)), format(format)
    {
    }

    // The header's facts; error is set and false returned on failure.
    bool Open(SF_INFO& info, std::string& error)
    {
        file = OpenSndfile(bytes, format, stream, info, error);
        frames = info.frames;
        channels = info.channels;
        return file != nullptr;
    }

    std::int64_t Read(std::span<float> values) override
    {
        // Whole frames only: 7 values in stereo ask for 3 frames.
        const sf_count_t wanted = static_cast<sf_count_t>(values.size()) / channels;
        sf_count_t done = 0;
        // Repeats after partial reads until the request is met, the header's frame count is
        // reached or the library gives nothing.
        while (done < wanted && position < frames)
        {
            const sf_count_t got = sf_readf_float(file.get(), values.data() + done * channels, wanted - done);
            if (got <= 0)
            {
                break;
            }
            done += got;
            position += got;
        }
        // Only the part just written is cleaned; the rest of the buffer holds no samples of this
        // read.
        Sanitise(values.first(static_cast<std::size_t>(done * channels)));
        // Running short at the header's end is normal; before it, the stream has failed. The first
        // text is kept.
        if (done < wanted && position < frames && failure.empty())
        {
            failure = ShortReadText(format, position, frames);
        }
        return done;
    }

    bool Seek(std::int64_t frame) override
    {
        // sf_seek returns the frame it reached, so anything else is a failure. The position
        // changes only on success, because Read measures the remaining frames by it.
        if (sf_seek(file.get(), frame, SEEK_SET) != frame)
        {
            return false;
        }
        position = frame;
        return true;
    }

    std::string error() const override { return failure; }

private:
    // The order of members matters: they are destroyed from last to first, so the file closes
    // while the stream and the bytes it reads still exist.
    std::vector<std::uint8_t> bytes;
    AudioFormat format;
    MemoryStream stream;
    SndfileHandle file{nullptr, &sf_close};
    sf_count_t frames = 0;
    int channels = 1;
    sf_count_t position = 0;
    std::string failure;
};

// Allows every rate and both channel layouts in one sample encoding.
bool AllowEncoding(mpg123_handle* handle, int encoding)
{
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    // Clears the accepted formats first, so a second call with another encoding does not add to
    // what the first one left.
    if (mpg123_format_none(handle) != MPG123_OK)
    {
        return false;
    }
    bool any = false;
    for (std::size_t i = 0; i < count; ++i)
    {
        // The call stands left of the || so that it runs for every rate; the other way round, the
        // first success would skip the rest.
        any = mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, encoding) == MPG123_OK || any;
    }
    return any;
}

// Appends decoder output as floats, copying through memcpy because the byte buffer is not typed as
// samples.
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
    // The bound leaves out a lone last byte, which cannot form a 16-bit value.
    for (std::size_t i = 0; i + 1 < size; i += 2)
    {
        std::int16_t value = 0;
        std::memcpy(&value, bytes + i, sizeof(value));
        // Dividing by 32768 maps -32768 to -1 and 16384 to 0.5; the largest value, 32767, stays
        // just below 1.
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
    // The entire file is fed in one go, which is why a request for more input later on means the
    // end of the data.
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
        // Handled before the samples are converted, so AppendSamples works with the current
        // encoding. The first report is accepted because channels is still 0.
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
            // Checked after each block, so an overlong file stops at most one block past the limit
            // instead of being decoded in full.
            if (static_cast<std::int64_t>(data.size()) > AudioDecoder::MaxDecodedValues)
            {
                return Failure(std::string(LimitText()));
            }
        }
        if (status == MPG123_NEED_MORE || status == MPG123_DONE)
        {
            break;
        }
        // A format report is no error; the loop goes on and reads the samples that follow.
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT)
        {
            return Failure(std::string("corrupt MP3 data: ") + mpg123_strerror(handle.get()));
        }
    }
    // If no format was reported, channels is still 0; returning here protects the division below.
    if (channels < 1 || rate < 1 || data.size() < static_cast<std::size_t>(channels))
    {
        return Failure("no audio frames in MP3 data");
    }
    // With a length tag (written by most encoders) a cut-off file is caught
    // here; without one, whatever frames were complete make the clip.
    const off_t expected = mpg123_length(handle.get());
    const std::int64_t frames = static_cast<std::int64_t>(data.size()) / channels;
    // An unknown length comes back as zero or below and skips the comparison.
    if (expected > 0 && frames < static_cast<std::int64_t>(expected))
    {
        return Failure("truncated MP3 data: " + std::to_string(frames) + " of " + std::to_string(expected) +
                       " frames decoded");
    }
    return Success(std::move(name), channels, static_cast<int>(rate), std::move(data));
}

} // namespace

// The names go into error texts; a value outside the listed formats also ends up as "unknown".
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

// The signatures with fixed letters are tried first and the much looser MPEG bit pattern last. An
// "ID3" tag can precede the first MP3 frame, so it counts as MP3 as well. Empty or very short
// input matches nothing and gives Unknown.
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

// Detection runs only for Unknown; a format named by the caller goes straight to its decoder,
// which reports data that does not fit.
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

namespace
{

// The file's bytes, or an error text.
std::string ReadFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes)
{
    std::error_code error;
    // The overload with an error code reports a missing file as text instead of throwing.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
    {
        return "cannot read " + path.string() + ": " + error.message();
    }
    // Tested before the buffer is sized, so an oversized file costs no allocation.
    if (size > AudioDecoder::MaxFileBytes)
    {
        return "audio file too large: " + path.string();
    }
    std::ifstream input(path, std::ios::binary);
    bytes.resize(static_cast<std::size_t>(size));
    // The read also fails when the file delivers fewer bytes than its size promised, so a partly
    // filled buffer is never passed on.
    if (!input ||
        !input.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    {
        return "cannot read " + path.string();
    }
    return "";
}

} // namespace

// Opens the file for decoding on demand. Header problems are reported here; damage further in
// shows only while the clip is read, through its StreamError.
AudioDecodeResult AudioDecoder::StreamFile(const std::filesystem::path& path, AudioFormat format)
{
    std::vector<std::uint8_t> bytes;
    if (std::string error = ReadFileBytes(path, bytes); !error.empty())
    {
        return Failure(error);
    }
    if (format == AudioFormat::Unknown)
    {
        format = DetectFormat(bytes);
    }
    // MP3 has no stream class here and is decoded in full. Unknown goes the same way, so that
    // Decode words the error.
    if (format != AudioFormat::Wav && format != AudioFormat::Ogg && format != AudioFormat::Flac)
    {
        return Decode(bytes, path.stem().string(), format);
    }
    // The bytes move into the stream before Open, because the file handle will refer to the
    // stream's own copy.
    auto stream = std::make_unique<SndfileClipStream>(std::move(bytes), format);
    SF_INFO info{};
    std::string error;
    if (!stream->Open(info, error))
    {
        return Failure(error);
    }
    // The clip takes over the stream, and with it the file's bytes and the open handle, until it
    // is unloaded or destroyed.
    return AudioDecodeResult{std::make_shared<AudioClip>(path.stem().string(), info.channels, info.samplerate,
                                                         static_cast<int>(info.frames), std::move(stream)),
                             ""};
}

// Decodes everything before returning, so the file's bytes are released here and only the samples
// remain.
AudioDecodeResult AudioDecoder::DecodeFile(const std::filesystem::path& path, AudioFormat format)
{
    std::vector<std::uint8_t> bytes;
    if (std::string error = ReadFileBytes(path, bytes); !error.empty())
    {
        return Failure(error);
    }
    return Decode(bytes, path.stem().string(), format);
}

} // namespace Platform
