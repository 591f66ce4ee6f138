/*
 * Tests AudioDecoder with files made on the spot by libsndfile and one stored MP3. MakeTone
 * computes a sine per channel and passes it to MakeFile, which writes a temporary file and returns
 * its bytes; the tests decode these whole or after cutting, patching or replacing them. Good input
 * must match the tone or the written values, and bad input must end in an error text. The last
 * tests set StreamFile beside DecodeFile and show where the two report damage at different times.
 */
#include "platform/audio/AudioDecoder.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <random>
#include <sndfile.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

// libvorbis does not free its header state when libsndfile gives up on a cut
// Ogg stream (a few KB per failed open). The leak is the library's; keep the
// leak checker of sanitised builds quiet about it and about nothing else.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer looks this hook up by name, hence the C linkage. The pattern suppresses leaks
    // whose allocation stack contains that function.
    return "leak:vorbis_info_init\n";
}

namespace
{

using Platform::AudioDecoder;
using Platform::AudioFormat;
using Bytes = std::vector<std::uint8_t>;

// Half of full scale leaves a lossy codec room to overshoot without being clipped.
constexpr float ToneAmplitude = 0.5f;

float Tone(int frame, int channel, int rate)
{
    // Each channel gets its own pitch so swapped channels would show.
    const double hz = 440.0 * (channel + 1);
    return ToneAmplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * frame / rate));
}

// Must be called from inside a running test, since current_test_info is null elsewhere. The
// process id keeps parallel runs apart, but the same name within one test gives the same path
// again.
std::filesystem::path TempPath(const std::string& name)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    return std::filesystem::temp_directory_path() /
           (std::string(test->name()) + "-" + std::to_string(getpid()) + "-" + name);
}

// A file that cannot be opened gives an empty result and no error, so callers that depend on the
// contents have to check for that.
Bytes ReadAll(const std::filesystem::path& path)
{
    std::ifstream input(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

// Interleaved values written by libsndfile in the given format.
Bytes MakeFile(int sfFormat, int channels, int rate, const std::vector<float>& data)
{
    const std::filesystem::path path = TempPath("tone");
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = sfFormat;
    // When writing, libsndfile takes the layout from info, so its fields must be filled in before
    // this call.
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    // EXPECT_NE records the failure but does not leave the function, so the null handle must be
    // kept from the calls below.
    if (file == nullptr)
    {
        return {};
    }
    // sf_writef_float counts frames, not values: 8 values in 2 channels are 4 frames. The data
    // should therefore hold whole frames.
    sf_writef_float(file, data.data(), static_cast<sf_count_t>(data.size()) / channels);
    // Closing completes the header and flushes what is buffered; bytes read earlier could be an
    // unfinished file.
    sf_close(file);
    Bytes bytes = ReadAll(path);
    std::filesystem::remove(path);
    return bytes;
}

// A sine tone written by libsndfile in the given format.
Bytes MakeTone(int sfFormat, int channels, int rate, int frames)
{
    std::vector<float> data;
    for (int frame = 0; frame < frames; ++frame)
    {
        for (int channel = 0; channel < channels; ++channel)
        {
            // The channel loop is the inner one, which gives the interleaved order that libsndfile
            // expects.
            data.push_back(Tone(frame, channel, rate));
        }
    }
    return MakeFile(sfFormat, channels, rate, data);
}

// 64 mono frames of 16 bits make 128 bytes of samples, small enough for a test to try each
// possible cut.
Bytes SmallWav()
{
    return MakeTone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 64);
}

Bytes SmallFlac()
{
    return MakeTone(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, 256);
}

Bytes Mp3Fixture()
{
    // Made from a generated 0.5 s stereo tone (440 Hz left, 660 Hz right,
    // 16-bit, 44.1 kHz) with: lame --quiet -b 64 --resample 44.1 tone.wav tone-stereo-44100.mp3
    return ReadAll(std::filesystem::path(TT_AUDIO_FIXTURES) / "tone-stereo-44100.mp3");
}

// Sign changes of one channel: twice the tone's frequency per second.
int ZeroCrossings(const Platform::AudioClip& clip, int channel)
{
    // GetData fills the buffer it is given, so the size has to be frames times channels to fetch
    // the whole clip.
    std::vector<float> data(static_cast<std::size_t>(clip.samples * clip.channels));
    EXPECT_TRUE(clip.GetData(data, 0));
    int crossings = 0;
    for (int frame = 1; frame < clip.samples; ++frame)
    {
        const float before = data[static_cast<std::size_t>((frame - 1) * clip.channels + channel)];
        const float now = data[static_cast<std::size_t>(frame * clip.channels + channel)];
        // Zero counts as positive here, so a curve that touches zero between two positive values
        // adds nothing.
        crossings += (before < 0.0f) != (now < 0.0f) ? 1 : 0;
    }
    return crossings;
}

TEST(AudioDecoder, DecodesToneWrittenInEachSndfileFormat)
{
    struct Case
    {
        const char* label;
        int sfFormat;
        AudioFormat format;
        int channels;
        int rate;
        int frames;
        float tolerance;
    };
    // The tolerance follows the encoding. Float is stored almost exactly, 16-bit samples are
    // rounded in steps of about 0.00003, and Vorbis is lossy and gets 0.05. Frames are a tenth of
    // the rate in each row, which is why one length check of 0.1 s serves them all.
    const std::vector<Case> cases = {
        {"wav pcm16 mono", SF_FORMAT_WAV | SF_FORMAT_PCM_16, AudioFormat::Wav, 1, 22050, 2205, 1e-3f},
        {"wav float stereo", SF_FORMAT_WAV | SF_FORMAT_FLOAT, AudioFormat::Wav, 2, 48000, 4800, 1e-6f},
        {"ogg vorbis stereo", SF_FORMAT_OGG | SF_FORMAT_VORBIS, AudioFormat::Ogg, 2, 44100, 4410, 0.05f},
        {"flac pcm16 stereo", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, AudioFormat::Flac, 2, 32000, 3200, 1e-3f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const Bytes bytes = MakeTone(c.sfFormat, c.channels, c.rate, c.frames);
        EXPECT_EQ(AudioDecoder::DetectFormat(bytes), c.format);
        // The same bytes must decode alike whether the format is found from the contents or named
        // by the caller.
        for (AudioFormat given : {AudioFormat::Unknown, c.format})
        {
            const Platform::AudioDecodeResult result = AudioDecoder::Decode(bytes, "tone", given);
            ASSERT_TRUE(result.Ok()) << result.error;
            const Platform::AudioClip& clip = *result.clip;
            EXPECT_EQ(clip.name, "tone");
            EXPECT_EQ(clip.channels, c.channels);
            EXPECT_EQ(clip.frequency, c.rate);
            EXPECT_EQ(clip.samples, c.frames);
            EXPECT_NEAR(clip.length, 0.1f, 1e-4f);
            // The middle of the file is 0.05 s, where 440 Hz has run 22 whole cycles and 880 Hz
            // 44, so both channels are near zero there. Seven frames further on they differ, and
            // swapped channels or silence would be noticed.
            const int frame = c.frames / 2 + 7;
            std::vector<float> value(static_cast<std::size_t>(c.channels));
            ASSERT_TRUE(clip.GetData(value, frame));
            for (int channel = 0; channel < c.channels; ++channel)
            {
                EXPECT_NEAR(value[static_cast<std::size_t>(channel)], Tone(frame, channel, c.rate),
                            c.tolerance)
                    << "channel " << channel;
            }
        }
    }
}

TEST(AudioDecoder, FloatSamplesBeyondFullScaleAreClippedAndNotANumberIsSilence)
{
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> written = {3.0f, -7.5f, std::nanf(""), 0.25f, inf, -inf, 1.0f, -1.0f};
    // 3 and infinity become 1, -7.5 and minus infinity become -1, and the value that is not a
    // number becomes 0. 0.25 and the two full-scale values must come through unchanged.
    const std::vector<float> expected = {1.0f, -1.0f, 0.0f, 0.25f, 1.0f, -1.0f, 1.0f, -1.0f};
    // Both sample widths are tried because doubles are narrowed to float on the way, and the
    // limits must hold there too.
    for (const int sfFormat : {SF_FORMAT_WAV | SF_FORMAT_FLOAT, SF_FORMAT_WAV | SF_FORMAT_DOUBLE})
    {
        const Platform::AudioDecodeResult result =
            AudioDecoder::Decode(MakeFile(sfFormat, 2, 8000, written), "loud");
        ASSERT_TRUE(result.Ok()) << result.error;
        std::vector<float> decoded(written.size());
        ASSERT_TRUE(result.clip->GetData(decoded, 0));
        // Exact comparison works because the expected numbers are exact in float, and a NaN that
        // slipped through would never compare equal.
        EXPECT_EQ(decoded, expected) << sfFormat;
    }
}

TEST(AudioDecoder, DecodesMp3FixtureDetectedOrForced)
{
    const Bytes bytes = Mp3Fixture();
    // An unreadable fixture would give empty bytes; stopping here makes that clear before the
    // decoder is blamed.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(AudioDecoder::DetectFormat(bytes), AudioFormat::Mp3);
    for (AudioFormat given : {AudioFormat::Unknown, AudioFormat::Mp3})
    {
        const Platform::AudioDecodeResult result = AudioDecoder::Decode(bytes, "tone", given);
        ASSERT_TRUE(result.Ok()) << result.error;
        const Platform::AudioClip& clip = *result.clip;
        EXPECT_EQ(clip.channels, 2);
        EXPECT_EQ(clip.frequency, 44100);
        // MP3 works in frames of 1152 samples, about 0.026 s at 44.1 kHz, so encoder delay and
        // padding can change the length by roughly one frame.
        EXPECT_NEAR(clip.length, 0.5f, 0.03f);
        // 440 Hz and 660 Hz for half a second.
        EXPECT_NEAR(ZeroCrossings(clip, 0), 440, 12);
        // A tone crosses zero twice per cycle: 2 x 660 x 0.5 s = 660. The margin of 12 allows for
        // the uncertain edges, yet is far too small to confuse the two channels.
        EXPECT_NEAR(ZeroCrossings(clip, 1), 660, 12);
    }
}

TEST(AudioDecoder, DecodeFileNamesTheClipAfterTheFile)
{
    const std::filesystem::path path = TempPath("Song_A.wav");
    {
        const Bytes bytes = SmallWav();
        // The unnamed stream is closed at the end of the statement, so the file is complete before
        // it is decoded.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const Platform::AudioDecodeResult result = AudioDecoder::DecodeFile(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(result.Ok()) << result.error;
    // The stem loses the .wav ending but keeps the test name and process id that TempPath put in
    // front.
    EXPECT_EQ(result.clip->name, path.stem().string());
    EXPECT_EQ(result.clip->samples, 64);

    const Platform::AudioDecodeResult mp3 = AudioDecoder::DecodeFile(
        std::filesystem::path(TT_AUDIO_FIXTURES) / "tone-stereo-44100.mp3", AudioFormat::Mp3);
    ASSERT_TRUE(mp3.Ok()) << mp3.error;
    EXPECT_EQ(mp3.clip->name, "tone-stereo-44100");

    // A file that is not there must come back as a result with an error text, not as an exception.
    const Platform::AudioDecodeResult missing = AudioDecoder::DecodeFile(TempPath("missing.mp3"));
    EXPECT_FALSE(missing.Ok());
    EXPECT_NE(missing.error.find("cannot read"), std::string::npos) << missing.error;
}

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The bytes are taken by value, so the caller's original stays intact for other cases. The length
// does not change, and offset plus patch must fit inside the data.
Bytes Patched(Bytes bytes, std::size_t offset, const Bytes& patch)
{
    std::copy(patch.begin(), patch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return bytes;
}

TEST(AudioDecoder, BadInputGivesAnErrorText)
{
    struct Case
    {
        const char* label;
        Bytes bytes;
        AudioFormat given;
        std::string error;
    };
    const Bytes wav = SmallWav();
    const Bytes flac = SmallFlac();
    // A WAV header with an empty data chunk.
    Bytes emptyWav(wav.begin(), wav.begin() + 44);
    // Bytes 40 to 43 are the size of the data chunk. Left alone they would still promise 128
    // bytes, and the case would test a cut file and not an empty one.
    emptyWav = Patched(emptyWav, 40, {0, 0, 0, 0});
    // STREAMINFO's 36-bit total sample count sits in the low nibble of byte
    // 21 and bytes 22 to 25; the high nibble of byte 21 (0xF0) holds the
    // bits per sample of the 16-bit file.
    const Bytes endlessFlac = Patched(flac, 21, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    // The new count is 0x200, or 512 samples, while the file has 256. The line above sets all 36
    // bits instead, which at 8000 Hz is more than 99 days of sound.
    const Bytes overstatedFlac = Patched(flac, 21, {0xF0, 0x00, 0x00, 0x02, 0x00});
    // Several pages of Vorbis, cut in the middle of the stream.
    const Bytes ogg = MakeTone(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 44100 * 2);
    const Bytes halfOgg(ogg.begin(), ogg.begin() + static_cast<std::ptrdiff_t>(ogg.size() / 2));
    // Detection and decoding fail with different texts. The HTML page is an unknown format when
    // left to detection, but lacks audio frames when the caller insists on MP3. Likewise a good
    // WAV is refused when it is declared to be FLAC.
    const std::vector<Case> cases = {
        {"empty", {}, AudioFormat::Unknown, "no audio data"},
        {"text", Text("<html>404 Not Found</html>"), AudioFormat::Unknown, "unknown audio format"},
        {"riff but not wave", Text("RIFF\x04\0\0\0AVI LIST"), AudioFormat::Unknown, "unknown audio format"},
        {"text forced mp3", Text("<html>404 Not Found</html>"), AudioFormat::Mp3, "no audio frames"},
        {"zeros forced mp3", Bytes(4096, 0), AudioFormat::Mp3, "no audio frames"},
        {"id3 tag only", Text("ID3\x04\0\0\0\0\0\x10"), AudioFormat::Unknown, "no audio frames"},
        {"frame header then zeros", Patched(Bytes(2048, 0), 0, {0xFF, 0xFB, 0x50, 0x64}),
         AudioFormat::Unknown, "no audio frames"},
        {"ogg magic then junk", Text("OggS junk that is not a page"), AudioFormat::Unknown, "unreadable Ogg"},
        {"flac magic then junk", Text("fLaC junk that is no metadata"), AudioFormat::Unknown,
         "unreadable FLAC"},
        {"empty data chunk", emptyWav, AudioFormat::Unknown, "no audio frames"},
        {"wav forced flac", wav, AudioFormat::Flac, "not FLAC data"},
        {"flac claiming endless samples", endlessFlac, AudioFormat::Unknown, "longer than 30 minutes"},
        {"flac claiming more samples than it has", overstatedFlac, AudioFormat::Unknown,
         "truncated or corrupt"},
        {"ogg cut in half", halfOgg, AudioFormat::Unknown, "truncated or damaged Ogg"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const Platform::AudioDecodeResult result = AudioDecoder::Decode(c.bytes, "bad", c.given);
        EXPECT_FALSE(result.Ok());
        // The expected text need only occur somewhere in the message, so the decoder may add
        // details around it.
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    }
}

// The cuts run from no bytes at all to one byte short, so they fall inside headers as well as
// inside samples. Neither format may return the part that is still readable as a success.
TEST(AudioDecoder, EveryTruncationOfAWavOrFlacIsAnError)
{
    for (const Bytes& whole : {SmallWav(), SmallFlac()})
    {
        // The uncut file has to decode first; otherwise the failures below would prove nothing
        // about the cuts.
        ASSERT_TRUE(AudioDecoder::Decode(whole, "whole").Ok());
        for (std::size_t size = 0; size < whole.size(); ++size)
        {
            const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            const Platform::AudioDecodeResult result = AudioDecoder::Decode(prefix, "cut");
            EXPECT_FALSE(result.Ok()) << size << " of " << whole.size() << " bytes";
            EXPECT_FALSE(result.error.empty());
        }
    }
}

TEST(AudioDecoder, TruncatedMp3IsAnError)
{
    const Bytes whole = Mp3Fixture();
    // A large loss, a small one and a single missing byte must all be reported with the same kind
    // of message.
    for (std::size_t size : {whole.size() / 2, whole.size() - 100, whole.size() - 1})
    {
        const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        const Platform::AudioDecodeResult result = AudioDecoder::Decode(prefix, "cut");
        EXPECT_FALSE(result.Ok()) << size << " of " << whole.size() << " bytes";
        EXPECT_NE(result.error.find("truncated MP3"), std::string::npos) << result.error;
    }
}

TEST(AudioDecoder, CutOggOrRandomBytesNeverGiveMoreThanThereIs)
{
    // A cut Ogg may end on a page boundary and so be a valid shorter stream;
    // it must decode to no more than the whole, or fail.
    const Bytes ogg = MakeTone(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 8000, 800);
    // Each prefix is tried, from the empty one up to one byte less than the whole stream.
    for (std::size_t size = 0; size < ogg.size(); ++size)
    {
        const Bytes prefix(ogg.begin(), ogg.begin() + static_cast<std::ptrdiff_t>(size));
        const Platform::AudioDecodeResult result = AudioDecoder::Decode(prefix, "cut");
        // The two sides differ just when the result is either a clip without error text or an
        // error text without a clip. Having both, or neither, fails.
        EXPECT_NE(result.Ok(), !result.error.empty());
        if (result.Ok())
        {
            // At least the final page is incomplete in each prefix, so a stream that does decode
            // has to come out shorter than 800 frames.
            EXPECT_LT(result.clip->samples, 800);
        }
    }
    // The fixed seed gives the same bytes on each run, so a failing round can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 200; ++round)
    {
        // Sizes run from 64 to 2111 bytes.
        Bytes bytes(64 + random() % 2048);
        for (std::uint8_t& byte : bytes)
        {
            byte = static_cast<std::uint8_t>(random());
        }
        // Random bytes seldom begin like a known format, so detection alone would mostly stop at
        // the first check. Naming MP3 or WAV sends the noise on into those decoders.
        for (AudioFormat given : {AudioFormat::Unknown, AudioFormat::Mp3, AudioFormat::Wav})
        {
            const Platform::AudioDecodeResult result = AudioDecoder::Decode(bytes, "noise", given);
            // Noise may happen to decode, so either outcome is accepted as long as clip and error
            // text exclude each other.
            EXPECT_NE(result.Ok(), !result.error.empty());
        }
    }
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    // Writing and closing both happen within this one statement, so callers can open the path
    // straight away.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(AudioDecoder, StreamedFileReadsTheSameValuesAsTheDecodedFile)
{
    const std::vector<std::pair<const char*, int>> formats = {
        {"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {"tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
    };
    for (const auto& [name, sfFormat] : formats)
    {
        SCOPED_TRACE(name);
        const std::filesystem::path path = TempPath(name);
        WriteFile(path, MakeTone(sfFormat, 2, 44100, 30000));
        const Platform::AudioDecodeResult decoded = AudioDecoder::DecodeFile(path);
        const Platform::AudioDecodeResult streamed = AudioDecoder::StreamFile(path);
        // The streamed clip has not been read yet when its file is removed. POSIX keeps the data
        // of an open file until it is closed, so the reads below can still succeed.
        std::filesystem::remove(path);
        ASSERT_TRUE(decoded.Ok()) << decoded.error;
        ASSERT_TRUE(streamed.Ok()) << streamed.error;
        EXPECT_EQ(streamed.clip->name, decoded.clip->name);
        EXPECT_EQ(streamed.clip->samples, decoded.clip->samples);
        EXPECT_EQ(streamed.clip->frequency, 44100);
        // A null pointer shows that the streamed clip does not offer all its samples in memory, so
        // the comparison below really tests reading in pieces.
        EXPECT_EQ(streamed.clip->SampleData(), nullptr);
        // Blocks that overlap, as the analysis reads them.
        std::vector<float> expected(2 * 5000);
        std::vector<float> got(expected.size());
        // With 30000 frames the offsets go from 0 to 28672, and neighbouring blocks share 904
        // frames. The last block holds 1328 real frames and 3672 silent ones, so the end is
        // compared too.
        for (int offset = 0; offset <= decoded.clip->samples; offset += 4096)
        {
            ASSERT_TRUE(decoded.clip->GetData(expected, offset));
            ASSERT_TRUE(streamed.clip->GetData(got, offset));
            // Exact equality is expected even for Vorbis, because both clips decode the same file.
            // A frame lost or repeated between blocks would show at once.
            ASSERT_EQ(got, expected) << offset;
        }
        EXPECT_TRUE(streamed.clip->StreamError().empty());
    }
}

TEST(AudioDecoder, StreamedFileRefusesWhatDecodingRefusesAndFindsLaterDamage)
{
    const Bytes ogg = MakeTone(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 44100 * 2);
    const std::filesystem::path cut = TempPath("cut.ogg");
    WriteFile(cut, Bytes(ogg.begin(), ogg.begin() + static_cast<std::ptrdiff_t>(ogg.size() / 2)));
    // Half an Ogg file is refused when it is opened, before any samples are asked for, just as
    // full decoding refuses it.
    const Platform::AudioDecodeResult refused = AudioDecoder::StreamFile(cut);
    std::filesystem::remove(cut);
    EXPECT_FALSE(refused.Ok());
    EXPECT_NE(refused.error.find("truncated or damaged Ogg"), std::string::npos) << refused.error;

    // A FLAC header that claims more frames than the file holds opens, and
    // the stream says so when it runs dry.
    const std::filesystem::path overstated = TempPath("overstated.flac");
    const Bytes flac = MakeTone(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, 256);
    Bytes patched = flac;
    const Bytes count = {0xF0, 0x00, 0x00, 0x02, 0x00};
    // The count again becomes 512 against 256 real samples. Full decoding rejects such a file
    // outright, whereas streaming can find out only by reading.
    std::copy(count.begin(), count.end(), patched.begin() + 21);
    WriteFile(overstated, patched);
    const Platform::AudioDecodeResult streamed = AudioDecoder::StreamFile(overstated);
    std::filesystem::remove(overstated);
    ASSERT_TRUE(streamed.Ok()) << streamed.error;
    // The buffer is sized by the claimed count, so one read goes past the real end. The file is
    // mono, so frames and values are the same number.
    std::vector<float> block(static_cast<std::size_t>(streamed.clip->samples));
    // The read itself succeeds; the damage it met is seen afterwards, when the clip no longer
    // counts as loaded and gives a reason.
    ASSERT_TRUE(streamed.clip->GetData(block, 0));
    EXPECT_FALSE(streamed.clip->IsLoaded());
    EXPECT_NE(streamed.clip->StreamError().find("truncated or corrupt FLAC"), std::string::npos)
        << streamed.clip->StreamError();
    // The last value lies beyond the 256 real samples and must be silence, not something left over
    // from decoding.
    EXPECT_FLOAT_EQ(block.back(), 0.0f);
}

} // namespace
